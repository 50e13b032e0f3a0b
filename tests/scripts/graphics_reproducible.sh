#!/usr/bin/env bash
# The committed sprite sheet must be exactly what its generator draws, so that the art can be
# changed by editing the generator and nobody ships a hand-patched file. The contact sheet the
# generator writes alongside must be a PNG that a standard tool can read.
set -euo pipefail

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

python3 tools/make_graphics.py --out "$work/graphics" --sheet "$work/contact_sheet.png"

if ! cmp "$work/graphics" data/vexo/graphics; then
  echo "data/vexo/graphics differs from what tools/make_graphics.py draws; run it and commit" >&2
  exit 1
fi

# 134 records of 16-byte headers and 2-byte pixels: the size is even and well above the headers.
size=$(stat -c %s data/vexo/graphics)
[ $((size % 2)) -eq 0 ] && [ "$size" -gt $((134 * 16)) ] || { echo "odd sheet size $size" >&2; exit 1; }

if command -v identify >/dev/null; then
  identify "$work/contact_sheet.png" | grep -q "PNG" || { echo "contact sheet is not a PNG" >&2; exit 1; }
fi
