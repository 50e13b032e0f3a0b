#!/usr/bin/env bash
# Prints how the codecs compare with the command-line tools (tool time / our time, above 1
# means we are faster), from one run of the codec benchmarks. Run it twice in one go: once
# with the default allocator, where every call's result lands on fresh pages (the page faults
# of a 64-90 MiB result are a large share of the time on a virtual machine), and once with
# glibc tuned to keep freed memory, which shows the steady state of a program that encodes
# or decompresses repeatedly.
#   bench/codecs_ratios.sh [path/to/vexo_bench]
set -euo pipefail
bench=${1:-build/bench/vexo_bench}
warm='glibc.malloc.mmap_threshold=1073741824:glibc.malloc.trim_threshold=4294967296'

run() {
  env ${1:+GLIBC_TUNABLES=$1} "$bench" --benchmark_filter=Codecs --benchmark_format=json \
    2>/dev/null
}

fresh=$(run "")
reused=$(run "$warm")
python3 - "$fresh" "$reused" <<'PY'
import json, sys
fresh, reused = (json.loads(text)["benchmarks"] for text in sys.argv[1:3])
tools = {"Base64Encode": "base64 -w 64", "Base64Decode": "base64 -d", "HexEncode": "xxd -p",
         "LzmaCompress": "xz -3 -T1", "LzmaDecompress": "xz -d -T1", "Sha512": "sha512sum"}
print(f"{'codec':16} {'tool':14} {'MiB/s':>8} {'tool MiB/s':>10} {'ratio':>6} {'ratio (memory reused)':>22}")
for a, b in zip(fresh, reused):
    name = a["name"].split("/")[0].removeprefix("Codecs_")
    print(f"{name:16} {tools.get(name, '?'):14} {a['bytes_per_second'] / 2**20:8.0f} "
          f"{a['tool_MiB/s']:10.0f} {a['vs_tool']:6.2f} {b['vs_tool']:22.2f}")
PY
