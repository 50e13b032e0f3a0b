// Path finding against the plain wave sweep it replaces, and whole world ticks on the busiest
// levels.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <utility>
#include <vector>

#include "game/level_grid.hpp"
#include "game/levels.hpp"
#include "game/path_finding.hpp"
#include "game/play.hpp"
#include "game/world.hpp"
#include "tests/game/wave_sweep.hpp"

namespace tolvane::vexo {
namespace {

using cell_pair = std::pair<int, int>;  // start and target as cell indexes

// The 24 x 24 levels: the largest maps, where a search costs most.
std::vector<int> large_levels() {
  std::vector<int> levels;
  for (int level = 0; level < level_count; ++level) {
    if (level_width(level) == 24 && level_height(level) == 24) levels.push_back(level);
  }
  return levels;
}

// Fixed pseudo-random pairs of open cells of the current level's grid.
std::vector<cell_pair> open_pairs(int count) {
  std::vector<int> open;
  for (int i = 0; i < grid_width * grid_height; ++i) {
    if (!(level_grid[i] & cell_wall)) open.push_back(i);
  }
  std::vector<cell_pair> pairs;
  uint32_t lcg = 12345;
  for (int i = 0; i < count && !open.empty(); ++i) {
    lcg = lcg * 1664525u + 1013904223u;
    const int start = open[(lcg >> 8) % open.size()];
    lcg = lcg * 1664525u + 1013904223u;
    pairs.emplace_back(start, open[(lcg >> 8) % open.size()]);
  }
  return pairs;
}

template <typename Search>
int64_t search_all(const std::vector<cell_pair>& pairs, Search search) {
  int64_t sum = 0;
  for (const auto& [start, target] : pairs) {
    sum += search(start % grid_width, start / grid_width, target % grid_width, target / grid_width);
  }
  return sum;
}

struct level_pairs {
  int level;
  std::vector<cell_pair> pairs;
};

std::vector<level_pairs> large_level_pairs() {
  std::vector<level_pairs> all;
  for (const int level : large_levels()) {
    current_level = level;
    build_level_grid();
    all.push_back({level, open_pairs(200)});
  }
  return all;
}

template <typename Search>
void run_searches(benchmark::State& state, Search search) {
  const std::vector<level_pairs> all = large_level_pairs();
  int64_t searches = 0;
  for (auto _ : state) {
    for (const level_pairs& lp : all) {
      state.PauseTiming();
      current_level = lp.level;
      build_level_grid();
      state.ResumeTiming();
      benchmark::DoNotOptimize(search_all(lp.pairs, search));
      searches += static_cast<int64_t>(lp.pairs.size());
    }
  }
  state.SetItemsProcessed(searches);
}

void BM_FindPath(benchmark::State& state) { run_searches(state, find_path); }
BENCHMARK(BM_FindPath)->Unit(benchmark::kMicrosecond);

void BM_WaveSweep(benchmark::State& state) { run_searches(state, test_support::wave_sweep_path); }
BENCHMARK(BM_WaveSweep)->Unit(benchmark::kMillisecond);

// Both searches over the same pairs of every 24 x 24 level, timed side by side; the counter
// "speedup" is the sweep's time over find_path's.
void BM_FindPathSpeedup(benchmark::State& state) {
  const std::vector<level_pairs> all = large_level_pairs();
  using clock = std::chrono::steady_clock;
  clock::duration fast{};
  clock::duration slow{};
  for (auto _ : state) {
    for (const level_pairs& lp : all) {
      current_level = lp.level;
      build_level_grid();
      const auto t0 = clock::now();
      benchmark::DoNotOptimize(search_all(lp.pairs, find_path));
      const auto t1 = clock::now();
      benchmark::DoNotOptimize(search_all(lp.pairs, test_support::wave_sweep_path));
      const auto t2 = clock::now();
      fast += t1 - t0;
      slow += t2 - t1;
    }
  }
  const double searches = static_cast<double>(state.iterations()) * all.size() * 200;
  state.counters["find_path_ns"] =
      std::chrono::duration<double, std::nano>(fast).count() / searches;
  state.counters["sweep_ns"] = std::chrono::duration<double, std::nano>(slow).count() / searches;
  state.counters["speedup"] =
      std::chrono::duration<double>(slow).count() / std::chrono::duration<double>(fast).count();
}
BENCHMARK(BM_FindPathSpeedup)->Unit(benchmark::kMillisecond);

// Whole ticks with every monster moving by its rule and the player steered at random; a lost
// life or a cleared level starts again as the play loop would, so the world stays busy.
void BM_WorldTicks(benchmark::State& state) {
  std::srand(7);
  current_level = static_cast<int>(state.range(0));
  score = 0;
  lives = 5;
  build_level_grid();
  spawn_level();
  uint32_t lcg = 99;
  uint8_t input = 0;
  int64_t ticks = 0;
  for (auto _ : state) {
    lcg = lcg * 1664525u + 1013904223u;
    if ((lcg >> 24) < 8) input = static_cast<uint8_t>(1u << ((lcg >> 8) & 3));
    step_world(input);
    ++ticks;
    if (is_level_cleared()) {
      build_level_grid();
      spawn_level();
    } else if (is_game_over()) {
      spawn_level();
    }
  }
  state.SetItemsProcessed(ticks);
  state.SetLabel("level " + std::to_string(state.range(0)));
}
// The busiest levels: seven to nine monsters, between them every kind the levels place.
BENCHMARK(BM_WorldTicks)->Arg(28)->Arg(34)->Arg(44)->Arg(45)->Arg(49);

}  // namespace
}  // namespace tolvane::vexo
