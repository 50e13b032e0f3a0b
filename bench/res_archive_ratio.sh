#!/usr/bin/env bash
# Prints how much longer a resource archive of 100,000 entries takes to load when its index is
# in reverse name order than when it is in name order (1 means no difference; at most 2 is the
# aim, since the order of the index is the writing tool's choice).
#   bench/res_archive_ratio.sh [path/to/vexo_bench]
set -euo pipefail
bench=${1:-build/bench/vexo_bench}

"$bench" --benchmark_filter=ResArchiveLoad --benchmark_format=json --benchmark_repetitions=5 \
    --benchmark_report_aggregates_only=true 2>/dev/null | python3 -c '
import json, sys
times = {b["run_name"].split("/")[-1]: b["real_time"]
         for b in json.load(sys.stdin)["benchmarks"] if b.get("aggregate_name") == "median"}
name, reverse = times["name_order"], times["reverse_order"]
print(f"name order {name:.1f} ms, reverse order {reverse:.1f} ms, ratio {reverse / name:.2f}")
'
