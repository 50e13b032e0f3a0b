#!/usr/bin/env bash
# The committed sound effects must be exactly what their generator synthesises, and each must be
# a WAV in the mixer's own format (22050 Hz, 16-bit, stereo) as a tool we did not write reads it,
# short enough for its moment in the game.
set -euo pipefail

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

python3 tools/make_sounds.py --out "$work"

status=0
# name and longest allowed length in seconds
while read -r name limit; do
  if ! cmp "$work/$name" "data/vexo/sounds/$name"; then
    echo "data/vexo/sounds/$name differs from what tools/make_sounds.py writes" >&2
    status=1
  fi
  file="data/vexo/sounds/$name"
  rate=$(soxi -r "$file")
  bits=$(soxi -b "$file")
  channels=$(soxi -c "$file")
  encoding=$(soxi -e "$file")
  length=$(soxi -D "$file")
  if [ "$rate" != 22050 ] || [ "$bits" != 16 ] || [ "$channels" != 2 ] || \
     [ "$encoding" != "Signed Integer PCM" ]; then
    echo "$name: $rate Hz, $bits bits, $channels channels, $encoding" >&2
    status=1
  fi
  if ! awk -v l="$length" -v m="$limit" 'BEGIN { exit !(l > 0 && l <= m) }'; then
    echo "$name lasts $length s, limit $limit s" >&2
    status=1
  fi
  # Not silent, and never clipped: the loudest sample stays below full scale.
  peak=$(sox "$file" -n stat 2>&1 | awk '/Maximum amplitude/ { print $3 }')
  if ! awk -v p="$peak" 'BEGIN { exit !(p > 0.2 && p < 0.99) }'; then
    echo "$name peaks at $peak" >&2
    status=1
  fi
done <<'LIST'
blink.wav 0.1
crystal.wav 1.5
ghost.wav 1.0
boomx1.wav 1.0
bang.wav 1.2
fanfar1.wav 2.0
LIST

count=$(find "$work" -name '*.wav' | wc -l)
[ "$count" -eq 6 ] || { echo "the generator wrote $count files, not 6" >&2; status=1; }
exit $status
