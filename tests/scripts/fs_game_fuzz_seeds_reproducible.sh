#!/usr/bin/env bash
# The committed fuzz seeds must be exactly what tools/make_fs_game_fuzz_seeds.py writes, so that a
# reader can see where each came from and remake them after a format change.
set -euo pipefail

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

python3 tools/make_fs_game_fuzz_seeds.py --out "$work"

status=0
for made in "$work"/*/seed-*; do
  committed=tests/fuzz/corpus/${made#"$work"/}
  if ! cmp -s "$made" "$committed"; then
    echo "$committed differs from what tools/make_fs_game_fuzz_seeds.py writes; run it and commit" >&2
    status=1
  fi
done
exit $status
