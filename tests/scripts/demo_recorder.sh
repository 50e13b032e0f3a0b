#!/usr/bin/env bash
# The demo recorder is deterministic: run again, it writes the shipped demos byte for byte.
set -euo pipefail

: "${VEXO_BINARY_DIR:?build folder}"
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
"$VEXO_BINARY_DIR/record_demos" "$out" >/dev/null
for n in 0 1 2 3 4 5; do
  cmp "$out/demo$n" "data/vexo/demo$n"
done
echo "ok"
