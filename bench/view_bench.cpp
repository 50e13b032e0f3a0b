// The world view on a busy level against the cheapest possible frame: one plain copy of the
// 640x480 back buffer. The ratio says how many buffer copies one world view costs.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "game/canvas.hpp"
#include "game/demo.hpp"
#include "game/level_grid.hpp"
#include "game/sprites.hpp"
#include "game/view.hpp"
#include "game/world.hpp"
#include "tests/game/solid_sprites.hpp"

namespace tolvane::vexo {
namespace {

// The busiest built-in level: 24 x 24 with nine monsters, a star and the player, after a few
// seconds of play so that dots are eaten and effects are under way.
void set_up_busy_level() {
  if (!load_sprites()) testing::load_solid_sprites();
  std::srand(5);
  current_level = 44;
  build_level_grid();
  spawn_level();
  game_flags.paused = false;
  for (int tick = 0; tick < 200; ++tick) step_world(tick / 40 % 2 ? input_down : input_right);
}

template <typename F>
double nanoseconds_per_call(int calls, F f) {
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < calls; ++i) f();
  const auto end = std::chrono::steady_clock::now();
  return std::chrono::duration<double, std::nano>(end - start).count() / calls;
}

void BM_DrawWorldAgainstBufferCopy(benchmark::State& state) {
  set_up_busy_level();
  const surface_ptr screen = testing::make_screen();
  const size_t bytes = static_cast<size_t>(screen->pitch) * static_cast<size_t>(screen->h);
  std::vector<uint8_t> copy(bytes);
  const auto draw = [&] {
    canvas c(screen.get());
    draw_world(c);
    benchmark::DoNotOptimize(screen->pixels);
  };
  const auto copy_buffer = [&] {
    std::memcpy(copy.data(), screen->pixels, bytes);
    benchmark::DoNotOptimize(copy.data());
    benchmark::ClobberMemory();
  };
  for (auto _ : state) draw();

  const int calls = 200;
  const double draw_ns = nanoseconds_per_call(calls, draw);
  const double copy_ns = nanoseconds_per_call(calls, copy_buffer);
  state.counters["draw_us"] = draw_ns / 1000;
  state.counters["copy_us"] = copy_ns / 1000;
  state.counters["copies_per_frame"] = draw_ns / copy_ns;
}
BENCHMARK(BM_DrawWorldAgainstBufferCopy)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tolvane::vexo
