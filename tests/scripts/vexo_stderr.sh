#!/usr/bin/env bash
# The game logs exactly one line: the interned-string pool's start-up message, written at
# the info level before main runs. Anything else on standard error is a fault.
#
# The game may run a window until asked to quit: after a short life it gets SIGTERM, which
# the platform layer turns into a quit request, and standard error is checked after it ends.
set -euo pipefail
: "${VEXO:?VEXO must name the game binary}"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Keep the per-user directory out of the real home.
HOME="$work/home" XDG_DATA_HOME="$work/data" SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
  "$VEXO" >"$work/stdout" 2>"$work/stderr" &
pid=$!

for _ in $(seq 30); do
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
if kill -0 "$pid" 2>/dev/null; then
  kill -TERM "$pid"
  for _ in $(seq 50); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  if kill -0 "$pid" 2>/dev/null; then
    kill -KILL "$pid"
    echo "vexo did not end after SIGTERM" >&2
    exit 1
  fi
fi
wait "$pid" || true

python3 - "$work/stderr" <<'PY'
import re, sys
data = open(sys.argv[1], "rb").read()
months = b"Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec"
line = (rb"\x1b\[36m\[\d{4}-(?:" + months + rb")-\d{2} \d{2}:\d{2}:\d{2} nfo\] "
        rb"Initializing static strings\.\.\.\n\x1b\[0m")
if not re.fullmatch(line, data):
    sys.exit("unexpected standard error: %r" % data)
PY
