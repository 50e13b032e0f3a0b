#!/usr/bin/env bash
# Runs the game binary from a scratch working directory holding a copy of the game's data:
# with a sound missing, start-up must fail with one line and status 1; with everything there
# it must come up and end with status 0 when asked to quit (the platform layer turns SIGTERM
# into a quit request).
set -euo pipefail

: "${VEXO:?path of the vexo binary}"
export SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-dummy} SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
repo=$(pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export XDG_DATA_HOME="$work/user"

mkdir -p "$work/data/vexo/sounds"
if [ -d "$repo/data/vexo" ]; then cp -r "$repo/data/vexo/." "$work/data/vexo/"; fi
for name in blink crystal ghost boomx1 bang fanfar1; do
  wav="$work/data/vexo/sounds/$name.wav"
  [ -f "$wav" ] || sox -n -r 22050 -b 16 -c 1 "$wav" synth 0.05 square 440 vol 0.2
done
cd "$work"

fail() { echo "FAIL: $*" >&2; exit 1; }
# Standard error without the log lines' colour sequences.
plain_errors() { sed 's/\x1b\[[0-9;]*m//g' err.txt; }

# A missing sound.
mv data/vexo/sounds/crystal.wav crystal.wav.away
status=0
"$VEXO" 2>err.txt || status=$?
[ "$status" -eq 1 ] || fail "missing sound: status $status, expected 1"
expected="Error loading sound 'crystal.wav': Couldn't open data/vexo/sounds/crystal.wav"
plain_errors | grep -qxF "$expected" || { cat err.txt >&2; fail "missing sound: no line '$expected'"; }
[ "$(plain_errors | grep -c '^Error')" -eq 1 ] || { cat err.txt >&2; fail "more than one error line"; }
# The only log line, written before the game's entry, comes first.
plain_errors | head -1 | grep -q 'nfo\] Initializing static strings\.\.\.$' ||
  { cat err.txt >&2; fail "the first line is not the string pool's log line"; }
mv crystal.wav.away data/vexo/sounds/crystal.wav

# Everything there: it runs until asked to quit.
status=0
timeout --preserve-status -s TERM 3 "$VEXO" 2>err.txt || status=$?
[ "$status" -eq 0 ] || { cat err.txt >&2; fail "normal run: status $status, expected 0"; }
! plain_errors | grep -q '^Error' || { cat err.txt >&2; fail "normal run printed an error"; }
echo "ok"
