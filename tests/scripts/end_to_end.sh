#!/usr/bin/env bash
# The real game under a virtual X server, driven by synthetic key presses: skip the title, open
# the main menu, start a game in section 1, move, end the game with Escape and y, type a name,
# leave the table, choose Quit. The game must end with status 0 and leave the name and score in
# the configuration file of its per-user directory.
set -euo pipefail

for tool in xvfb-run xdotool python3 sox; do
  command -v "$tool" >/dev/null || { echo "missing $tool"; exit 1; }
done

repo=$(pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The game runs from a scratch copy of its data; sounds not made yet are stood in for.
mkdir -p "$work/game/data/vexo/sounds"
if [ -d "$repo/data/vexo" ]; then cp -r "$repo/data/vexo/." "$work/game/data/vexo/"; fi
for name in blink crystal ghost boomx1 bang fanfar1; do
  wav="$work/game/data/vexo/sounds/$name.wav"
  [ -f "$wav" ] || sox -n -r 22050 -b 16 -c 1 "$wav" synth 0.05 square 440 vol 0.2
done
export HOME="$work/home"
mkdir -p "$HOME"
unset XDG_DATA_HOME
config="$HOME/.local/share/Tolvane/Vexo/config"

cat >"$work/drive.sh" <<'DRIVE'
#!/usr/bin/env bash
set -euo pipefail
unset SDL_VIDEODRIVER  # a real X window this time
# Under the sanitizers, the X11 and D-Bus libraries SDL loads for a real display keep
# allocations past exit that the leak checker would report; our own code's leaks are
# checked by the unit tests, which run on the dummy driver.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
"$VEXO" &
game=$!
press() { xdotool key --delay 80 "$@"; sleep 0.6; }
xdotool search --sync --name "Vexo v2.0" >/dev/null
sleep 1.5
# The title runs only when the sprite sheet is there; any key skips it.
[ -f data/vexo/graphics ] && press space
press space                  # title picture -> main menu
press Return                 # Play game -> start-section menu
press Return                 # section 1
press Right                  # the first key unpauses the level
xdotool keydown Right; sleep 1.5; xdotool keyup Right; sleep 0.3
press Escape                 # End game?
press y
sleep 0.5
xdotool type --delay 120 "Tester"
sleep 0.3
press Return                 # name finished, table saved
press space                  # leave the table: back to the title picture
press space                  # main menu
press Up                     # Quit
press Return
for _ in $(seq 50); do
  kill -0 "$game" 2>/dev/null || break
  sleep 0.2
done
if kill -0 "$game" 2>/dev/null; then
  echo "the game did not end"; kill "$game"; exit 1
fi
wait "$game"
DRIVE
chmod +x "$work/drive.sh"

status=0
cd "$work/game"
xvfb-run -a -s "-screen 0 1024x768x24" "$work/drive.sh" || status=$?
if [ "$status" -ne 0 ]; then
  echo "game or driver ended with status $status"
  exit 1
fi

python3 - "$config" <<'CHECK'
import struct, sys
data = open(sys.argv[1], "rb").read()
assert len(data) == 1021 and data[0] == 3, (len(data), data[:1])
rows = [(data[1 + 20 * i:17 + 20 * i].split(b"\0")[0], struct.unpack("<i", data[17 + 20 * i:21 + 20 * i])[0])
        for i in range(20)]
names = [n for n, _ in rows]
assert b"Tester" in names, rows
score = dict(rows)[b"Tester"]
assert score > 0, rows
print("saved", rows[names.index(b"Tester")])
CHECK
