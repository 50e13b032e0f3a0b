#!/usr/bin/env bash
# Prints what checking the rounded move costs: the time of a find_collisions call over the time
# of the plain rounding on the same scenes (1.0 costs nothing extra), once over every facing
# pair and once skipping the pairs find_collisions skips by their boxes ("boxed"), and the long
# shallow move's and the long corridor's times as multiples of a typical call's, from one run of the collision
# benchmarks (the median of three repetitions).
#   bench/collision_ratios.sh [path/to/vexo_bench]
set -euo pipefail
bench=${1:-build/bench/vexo_bench}
json=$("$bench" --benchmark_filter=Collision --benchmark_format=json \
  --benchmark_repetitions=3 --benchmark_report_aggregates_only=true 2>/dev/null)
python3 - "$json" <<'PY'
import json, sys
runs = {b["run_name"]: b for b in json.loads(sys.argv[1])["benchmarks"]
        if b.get("aggregate_name") == "median"}
def per_call(name):
    b = runs[name]
    scale = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3}[b["time_unit"]]
    calls = b["items_per_second"] * b["cpu_time"] * scale if "items_per_second" in b else 1
    return b["cpu_time"] * scale / calls
print(f"{'scenes':28} {'us/call':>8} {'plain us':>9} {'ratio':>6} {'boxed us':>9} {'ratio':>6}")
for name, plain_name, label in [
        ("Collision_Typical/8", "Collision_TypicalPlain{}/8", "typical, moves up to 8"),
        ("Collision_Typical/200", "Collision_TypicalPlain{}/200", "typical, moves up to 200"),
        ("Collision_LongMoves", "Collision_LongMovesPlain{}", "long moves (+-500000)")]:
    ours = per_call(name)
    plain, boxed = per_call(plain_name.format("")), per_call(plain_name.format("Boxed"))
    print(f"{label:28} {ours * 1e6:8.2f} {plain * 1e6:9.2f} {ours / plain:6.2f}"
          f" {boxed * 1e6:9.2f} {ours / boxed:6.2f}")
typical = per_call("Collision_Typical/200")
print(f"\n{'long shallow move':28} {'us/call':>8} {'x typical call':>15}")
for name, label in [("Collision_LongShallowContact", "edge_contact"),
                    ("Collision_LongShallow/16", "find_collisions, 16 copies"),
                    ("Collision_LongShallow/64", "find_collisions, 64 copies"),
                    ("Collision_Corridor", "held in a long corridor")]:
    t = per_call(name)
    print(f"{label:28} {t * 1e6:8.2f} {t / typical:15.1f}")
PY
