// A game played with scripted input and rand's choices is recorded through the demo stream and
// replayed from the file; the replay must match it tick by tick.
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <typeinfo>
#include <vector>

#include "game/demo.hpp"
#include "game/effects.hpp"
#include "game/geometry.hpp"
#include "game/level_grid.hpp"
#include "game/levels.hpp"
#include "game/monsters.hpp"
#include "game/path_finding.hpp"
#include "game/play.hpp"
#include "game/player.hpp"
#include "game/world.hpp"
#include "tests/game/world_fixture.hpp"

namespace tolvane::vexo {
namespace {

namespace fs = std::filesystem;

struct object_state {
  int slot;
  std::string kind;
  int32_t x, y, dir;
  bool dead;
  int32_t detail;  // death timer, effect timer, charge or variant

  bool operator==(const object_state& o) const {
    return slot == o.slot && kind == o.kind && x == o.x && y == o.y && dir == o.dir &&
           dead == o.dead && detail == o.detail;
  }
};

struct world_state {
  std::vector<object_state> objects;
  std::vector<uint8_t> grid;
  int32_t score, lives, power, bonus, monsters, level;
  bool running, cleared;

  bool operator==(const world_state& o) const {
    return objects == o.objects && grid == o.grid && score == o.score && lives == o.lives &&
           power == o.power && bonus == o.bonus && monsters == o.monsters && level == o.level &&
           running == o.running && cleared == o.cleared;
  }
};

int32_t detail_of(const Object& obj) {
  if (auto* p = dynamic_cast<const Player*>(&obj)) return p->death_timer;
  if (auto* s = dynamic_cast<const Spark*>(&obj)) return s->timer;
  if (auto* d = dynamic_cast<const DotExplode*>(&obj)) return d->timer;
  if (auto* r = dynamic_cast<const RedStar*>(&obj)) return r->charging;
  if (auto* c = dynamic_cast<const CyanTriangle*>(&obj)) return c->variant;
  if (auto* r = dynamic_cast<const RedSlider*>(&obj)) return r->variant;
  return 0;
}

world_state capture() {
  world_state s;
  int monsters = 0;
  for (int slot = 0; slot < object_slot_count; ++slot) {
    const Object* obj = object_table[slot].get();
    if (!obj) continue;
    s.objects.push_back(
        {slot, typeid(*obj).name(), obj->x, obj->y, obj->dir, obj->dead, detail_of(*obj)});
    if (dynamic_cast<const Monster*>(obj)) ++monsters;
  }
  s.grid.assign(level_grid.get(), level_grid.get() + grid_width * grid_height);
  s.score = score;
  s.lives = lives;
  s.power = power_timer;
  s.bonus = kill_bonus;
  s.monsters = monsters;
  s.level = current_level;
  s.running = game_flags.running;
  s.cleared = is_level_cleared();
  return s;
}

// A player that goes for the power star, hunts monsters while the power lasts and otherwise
// roams toward dots, with a little noise: enough to take stars, kill, eat, die and clear.
class scripted_player {
 public:
  explicit scripted_player(uint32_t seed) : lcg_(seed) {}

  uint8_t input() {
    const Object& player = *object_table[0];
    int px = (player.x + 24) / 48;
    int py = (player.y + 24) / 48;
    wrap_cell(px, py);
    if (next() % 24 == 0) return static_cast<uint8_t>(1 << (next() % 4));
    int tx = -1;
    int ty = -1;
    for (int slot = 1; slot < object_slot_count && tx < 0; ++slot) {
      const Object* obj = object_table[slot].get();
      const bool wanted = power_timer > 60 ? dynamic_cast<const Monster*>(obj) != nullptr
                                           : dynamic_cast<const BonusStar*>(obj) != nullptr;
      if (wanted) {
        tx = obj->x / 48;
        ty = obj->y / 48;
      }
    }
    if (power_timer <= 60) {
      if (const int away = dodge(player); away >= 0) return bits_[away];
    }
    if (tx < 0) {
      if (get_cell(dot_x_, dot_y_) != cell_dot || --patience_ <= 0) pick_dot();
      tx = dot_x_;
      ty = dot_y_;
    }
    const int d = find_path(px, py, tx, ty);
    if (d < 0) return static_cast<uint8_t>(1 << (next() % 4));
    return bits_[d];
  }

 private:
  static constexpr uint8_t bits_[4] = {input_up, input_right, input_down, input_left};

  static int wrapped_distance(int a, int b, int size) {
    const int d = std::abs(a - b) % size;
    return std::min(d, size - d);
  }

  // With a monster close by, the open way that leads furthest from it, or -1.
  int dodge(const Object& player) {
    const int px = player.x + 24;
    const int py = player.y + 24;
    const int width = grid_width * 48;
    const int height = grid_height * 48;
    const Object* threat = nullptr;
    int nearest = 0;
    for (int slot = 1; slot < object_slot_count; ++slot) {
      const Object* obj = object_table[slot].get();
      if (!dynamic_cast<const Monster*>(obj)) continue;
      const int d =
          wrapped_distance(obj->x + 24, px, width) + wrapped_distance(obj->y + 24, py, height);
      if (!threat || d < nearest) {
        threat = obj;
        nearest = d;
      }
    }
    if (!threat || nearest > 120 || next() % 4 == 0) return -1;
    int best = -1;
    int best_distance = -1;
    for (int d = 0; d < 4; ++d) {
      const int cx = (px / 48) + direction_dx(d);
      const int cy = (py / 48) + direction_dy(d);
      if (get_cell(cx, cy) & cell_wall) continue;
      const int dist = wrapped_distance(threat->x + 24, cx * 48 + 24, width) +
                       wrapped_distance(threat->y + 24, cy * 48 + 24, height);
      if (dist > best_distance) {
        best = d;
        best_distance = dist;
      }
    }
    return best;
  }

  uint32_t next() {
    lcg_ = lcg_ * 1664525u + 1013904223u;
    return lcg_ >> 8;
  }
  void pick_dot() {
    patience_ = 300;
    const int cells = grid_width * grid_height;
    const int from = static_cast<int>(next() % cells);
    for (int i = 0; i < cells; ++i) {
      const int c = (from + i) % cells;
      if (level_grid[c] == cell_dot) {
        dot_x_ = c % grid_width;
        dot_y_ = c / grid_width;
        return;
      }
    }
  }

  uint32_t lcg_;
  int dot_x_ = 0;
  int dot_y_ = 0;
  int patience_ = 0;
};

struct replay_case {
  int level;
  unsigned seed;
};

class Replay : public ::testing::TestWithParam<replay_case> {
 protected:
  void SetUp() override {
    test_support::reset_world_globals();
    dir_ = fs::temp_directory_path() /
           ("vexo_replay_" + std::to_string(::getpid()) + "_" + std::to_string(GetParam().level) +
            "_" + std::to_string(GetParam().seed));
    fs::create_directories(dir_ / "data" / "vexo");
    // The recording goes to the per-user directory, which lives under XDG_DATA_HOME.
    setenv("XDG_DATA_HOME", dir_.c_str(), 1);
  }
  void TearDown() override {
    stop_demo_playback();
    stop_demo_recording();
    clear_objects();
    fs::remove_all(dir_);
  }

  fs::path recording_path() {
    char* pref = SDL_GetPrefPath("Tolvane", "Vexo");
    fs::path path = fs::path(pref) / "demo0";
    SDL_free(pref);
    return path;
  }

  // Playback opens "data/vexo/demo0" under the working directory: open it from our folder.
  bool start_replay() {
    fs::copy_file(recording_path(), dir_ / "data" / "vexo" / "demo0");
    const fs::path back = fs::current_path();
    fs::current_path(dir_);
    const bool started = start_demo_playback(0);
    fs::current_path(back);
    return started;
  }

  fs::path dir_;
};

// Moves the game on after a tick as advance_game does, without its screens: the next level
// after a clear, a new life after a loss. Returns false when the game is over. In a replay the
// spawns read their values from the demo, so the recording covers the whole game.
bool move_on_without_screens() {
  if (is_level_cleared()) {
    current_level = next_level(current_level);
    build_level_grid();
    spawn_level();
  }
  if (is_game_over()) {
    if (lives < 1) return false;
    lives -= 1;
    spawn_level();
  }
  return true;
}

TEST_P(Replay, RecordedGameReplaysTickByTick) {
  const replay_case& c = GetParam();
  constexpr size_t max_ticks = 30000;

  std::srand(c.seed);
  score = 0;
  lives = 5;
  current_level = c.level;
  ASSERT_TRUE(start_demo_recording(0, current_level));
  build_level_grid();
  spawn_level();
  std::vector<world_state> played{capture()};
  std::vector<uint8_t> inputs;
  scripted_player script(c.seed);
  int lives_lost = 0;
  int levels_cleared = 0;
  int kills = 0;
  bool going = true;
  while (going && played.size() <= max_ticks) {
    const int monsters_before = played.back().monsters;
    step_world(script.input());
    kills += monsters_before - capture().monsters;
    levels_cleared += is_level_cleared();
    lives_lost += is_game_over();
    going = move_on_without_screens();
    played.push_back(capture());
  }
  stop_demo_recording();
  // The script must have met at least one end of a life or a level.
  EXPECT_GT(lives_lost + levels_cleared, 0);

  // Replaying must not lean on rand: scramble it. The kill bonus and lives are not part of the
  // recording; the game set them before its first spawn (the bonus is read only after a star,
  // which sets it to 10).
  std::srand(c.seed + 12345);
  kill_bonus = 10;
  ASSERT_TRUE(start_replay());
  score = 0;
  lives = 5;
  ASSERT_TRUE(capture() == played[0]) << "after the first spawn";
  for (size_t tick = 1; tick < played.size(); ++tick) {
    ASSERT_TRUE(is_playing_demo()) << "demo ran out at tick " << tick;
    world_tick();
    const bool still_going = move_on_without_screens();
    ASSERT_TRUE(capture() == played[tick]) << "tick " << tick << " of " << played.size() - 1;
    ASSERT_EQ(still_going, tick + 1 < played.size() || going);
  }
  // Every recorded byte was used: the next value would be the end of the file.
  EXPECT_EQ(demo_get(), 0);
  EXPECT_FALSE(is_playing_demo());
  RecordProperty("ticks", static_cast<int>(played.size()) - 1);
  RecordProperty("kills", kills);
  RecordProperty("levels_cleared", levels_cleared);
  RecordProperty("lives_lost", lives_lost);
}

// Levels that together hold every kind of monster placed by the built-in levels.
INSTANTIATE_TEST_SUITE_P(Levels, Replay,
                         ::testing::Values(replay_case{13, 1}, replay_case{17, 2},
                                           replay_case{28, 3}, replay_case{28, 4},
                                           replay_case{34, 5}, replay_case{34, 6},
                                           replay_case{44, 7}, replay_case{44, 8},
                                           replay_case{49, 9}, replay_case{1, 10}),
                         [](const ::testing::TestParamInfo<replay_case>& info) {
                           return "Level" + std::to_string(info.param.level) + "Seed" +
                                  std::to_string(info.param.seed);
                         });

}  // namespace
}  // namespace tolvane::vexo
