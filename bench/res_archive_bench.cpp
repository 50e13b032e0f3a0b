// Loading the index of a packed resource file of 100,000 entries, stored in name order and in
// reverse name order. The order is the writing tool's choice, so both should load alike:
// bench/res_archive_ratio.sh prints the reverse-order time over the name-order time.
//   vexo_bench --benchmark_filter=ResArchiveLoad
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <sstream>
#include <string>

#include "util/fs/res_archive.hpp"

namespace {

constexpr int entry_count = 100000;

void put_u32(std::string& out, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

// A version-1 file whose entries all share one stored byte; only the index differs by order.
std::string make_archive(bool reverse_order) {
  std::string out("tolvane archive", 16);
  put_u32(out, 1);
  const std::uint32_t data_position = static_cast<std::uint32_t>(out.size());
  out += 'x';
  const std::uint32_t index_position = static_cast<std::uint32_t>(out.size());
  put_u32(out, entry_count);
  for (int i = 0; i < entry_count; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "textures/t%06d.png", reverse_order ? entry_count - 1 - i : i);
    const std::string text(name);
    put_u32(out, static_cast<std::uint32_t>(text.size()));
    out += text;
    put_u32(out, data_position);
    put_u32(out, 1);  // stored size
    put_u32(out, 1);  // size
    put_u32(out, 0);  // not compressed
    out.append(64, '\0');
  }
  put_u32(out, index_position);
  put_u32(out, 0);
  return out;
}

void BM_ResArchiveLoad(benchmark::State& state, bool reverse_order) {
  const std::string bytes = make_archive(reverse_order);
  for (auto _ : state) {
    tolvane::fs::res_archive archive(new std::stringbuf(bytes, std::ios_base::in));
    if (!archive.exists("textures/t000000.png")) state.SkipWithError("archive not loaded");
  }
  state.SetItemsProcessed(state.iterations() * entry_count);
}
BENCHMARK_CAPTURE(BM_ResArchiveLoad, name_order, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ResArchiveLoad, reverse_order, true)->Unit(benchmark::kMillisecond);

}  // namespace
