#!/usr/bin/env bash
# The committed seeds of the library's fuzz harnesses must be exactly what
# tools/make_util_fuzz_seeds.sh makes, so that every seed can be traced to the tool that
# wrote it. Regression inputs, which come from fuzzing runs, are not generated.
set -euo pipefail

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

tools/make_util_fuzz_seeds.sh "$VEXO_BINARY_DIR" "$work" >/dev/null

status=0
for folder in "$work"/*/; do
  name=$(basename "$folder")
  committed=tests/fuzz/corpus/$name
  for file in "$folder"*; do
    if ! cmp -s "$file" "$committed/$(basename "$file")"; then
      echo "$committed/$(basename "$file") differs from what the generator makes" >&2
      status=1
    fi
  done
  for file in "$committed"/*; do
    base=$(basename "$file")
    if [[ $base != regression-* && ! -e $folder$base ]]; then
      echo "$file is neither generated nor a regression input" >&2
      status=1
    fi
  done
done
[ $status -eq 0 ] || echo "run tools/make_util_fuzz_seeds.sh and commit" >&2
exit $status
