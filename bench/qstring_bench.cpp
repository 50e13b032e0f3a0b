#include <benchmark/benchmark.h>

#include <boost/unordered_map.hpp>
#include <string>

#include "util/profiler.hpp"
#include "util/qstring.hpp"

namespace {

using tolvane::qstring;

// Interning a text that is already in the pool: one hash and one byte comparison.
void BM_InternExisting(benchmark::State& state) {
  const std::string text = "find_path_and_walk_to";
  for (auto _ : state) benchmark::DoNotOptimize(qstring(text));
}
BENCHMARK(BM_InternExisting);

// Copying and dropping a handle: two atomic operations.
void BM_CopyHandle(benchmark::State& state) {
  const qstring name("frame");
  for (auto _ : state) {
    qstring copy = name;
    benchmark::DoNotOptimize(copy);
  }
}
BENCHMARK(BM_CopyHandle);

// A lookup keyed by qstring hashes with the stored hash and compares nodes.
void BM_MapLookup(benchmark::State& state) {
  boost::unordered_map<qstring, int> counts;
  for (int i = 0; i < 64; ++i) counts[qstring("key_" + std::to_string(i))] = i;
  const qstring key("key_42");
  for (auto _ : state) benchmark::DoNotOptimize(counts.find(key));
}
BENCHMARK(BM_MapLookup);

// The game counts one frame per drawn picture.
void BM_ProfilerCount(benchmark::State& state) {
  const qstring frame("frame");
  for (auto _ : state) tolvane::profiler_count(frame);
}
BENCHMARK(BM_ProfilerCount);

}  // namespace
