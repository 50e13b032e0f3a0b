// Demo playback from a damaged demo file: the start level and the value stream are the input.
// The world runs until the demo is over (at most 2,000 ticks), with the world view drawn into
// a back buffer now and then, and the same demo played a second time must unfold the same way.
//
// What must hold while a demo plays: the player keeps slot 0, every object's heading is one of
// the four directions, the tick counter counts every tick (a demo ignores the pause), no
// per-level statistic changes, and with the whole sprite sheet loaded the view never meets a
// missing sprite.
//
// Seeds: tools/make_fs_game_fuzz_seeds.py cuts the shipped demos (recorded by tools/record_demos) short
// and adds damaged headers.
#include <SDL.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "game/canvas.hpp"
#include "game/config.hpp"
#include "game/demo.hpp"
#include "game/levels.hpp"
#include "game/object.hpp"
#include "game/player.hpp"
#include "game/sprites.hpp"
#include "game/world.hpp"
#include "tests/fuzz/support/fuzz_check.hpp"
#include "tests/fuzz/support/scratch_folder.hpp"

namespace tolvane::vexo {
namespace {

// A demo spends at least one byte per tick, so the tick cap also bounds the useful input.
constexpr int max_ticks = 2000;
constexpr std::size_t max_input = 4 + max_ticks;
constexpr int ticks_between_frames = 64;

struct world_summary {
  int32_t score = 0;
  int32_t lives = 0;
  int32_t tick_counter = 0;
  int32_t power_timer = 0;
  uint64_t objects = 0;  // a hash of every object's slot, position, heading and state
  bool operator==(const world_summary& o) const {
    return score == o.score && lives == o.lives && tick_counter == o.tick_counter &&
           power_timer == o.power_timer && objects == o.objects;
  }
};

world_summary summarise_world() {
  world_summary s{score, lives, tick_counter, power_timer, 1469598103934665603ull};
  for (std::size_t i = 0; i < object_table.size(); ++i) {
    const Object* obj = object_table[i].get();
    const int64_t fields[] = {obj ? 1 : 0, obj ? obj->x : 0, obj ? obj->y : 0,
                              obj ? obj->dir : 0, obj ? obj->dead : 0};
    for (const int64_t f : fields) s.objects = (s.objects ^ static_cast<uint64_t>(f)) * 1099511628211ull;
  }
  return s;
}

void check_world() {
  FUZZ_CHECK(dynamic_cast<const Player*>(object_table[0].get()) != nullptr);
  for (const auto& slot : object_table) {
    if (slot) FUZZ_CHECK(slot->dir >= 0 && slot->dir <= 3);
  }
}

SDL_Surface* back_buffer_for_drawing() {
  static const surface_ptr surface(
      SDL_CreateRGBSurfaceWithFormat(0, 640, 480, 32, SDL_PIXELFORMAT_ARGB8888));
  return surface.get();
}

// The shipped sheet, read once from the source root where the fuzzers and the replay run.
bool whole_sheet_loaded() {
  static const bool loaded = [] {
    if (!load_sprites()) return false;
    for (const auto& sprite : sprites)
      if (!sprite) return false;
    return true;
  }();
  return loaded;
}

void draw_view() {
  const bool whole_sheet = whole_sheet_loaded();
  // A missing sprite stops drawing for the rest of the run; each demo starts afresh.
  drawing_stopped = false;
  canvas c(back_buffer_for_drawing());
  draw_demo_world(c);
  if (whole_sheet) FUZZ_CHECK(!drawing_stopped);
}

// Plays the demo to its end and describes the world it leaves; false when the file was refused.
bool play(const std::string& file, bool draw, world_summary& result) {
  // The values a demo lacks come from rand once it has ended.
  std::srand(1);
  tick_counter = 0;
  if (!start_demo_playback_from(file)) return false;
  FUZZ_CHECK(score == 0 && lives == 0);
  // A demo never starts paused, unless it ran out during the spawn and the rest was live.
  FUZZ_CHECK(!game_flags.paused || !is_playing_demo());
  check_world();

  level_record stats_before[level_record_count];
  std::memcpy(stats_before, level_stats, sizeof level_stats);
  for (int tick = 1; tick <= max_ticks && !demo_finished(); ++tick) {
    demo_tick();
    FUZZ_CHECK(tick_counter == tick);
    check_world();
    if (is_playing_demo()) {
      FUZZ_CHECK(std::memcmp(stats_before, level_stats, sizeof level_stats) == 0);
    }
    if (draw && tick % ticks_between_frames == 0) draw_view();
  }
  if (draw) draw_view();
  stop_demo_playback();
  result = summarise_world();
  return true;
}

}  // namespace
}  // namespace tolvane::vexo

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tolvane::vexo;
  if (size > max_input) return 0;
  const std::string file = fuzz_support::write_scratch_file("demo", data, size);

  world_summary first;
  if (!play(file, true, first)) {
    // Only a file cut inside its header or naming no built-in level is refused.
    const int32_t start =
        size < 4 ? 0
                 : static_cast<int32_t>(uint32_t{data[0]} | uint32_t{data[1]} << 8 |
                                        uint32_t{data[2]} << 16 | uint32_t{data[3]} << 24);
    FUZZ_CHECK(size < 4 || start < 0 || start >= level_count);
    FUZZ_CHECK(!is_playing_demo());
    return 0;
  }
  world_summary second;
  FUZZ_CHECK(play(file, false, second));
  FUZZ_CHECK(first == second);
  return 0;
}
