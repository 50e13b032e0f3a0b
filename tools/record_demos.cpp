// Records the six demos the menus replay behind them (data/vexo/demo0 to demo5).
//
// Each demo is a real game played headlessly through the ordinary play code: the level is
// built and spawned, and every tick is a world step, so the monsters' creation values, their
// random decisions, the power star's cell and the tick inputs all go through the demo stream
// into the recording exactly as when a person plays. The input comes from a small automatic
// player of our own: it walks to the nearest dot by breadth-first search, keeps out of the way
// of monsters that come near, runs for the power star when monsters close in, and hunts
// monsters while it is powered.
//
// Each demo has a level and a goal: clear the level, or take the star and kill a monster (the
// player then makes for the star at once), and in any case last at least 1250 ticks unless the
// level is cleared sooner. Games are tried with the seeds 1, 2, 3, ... until one meets the goal,
// or else lasts long enough, so running the tool again writes the same files. The tool fails
// when no demo clears its level or none kills a monster with the power star.
//
// Usage: record_demos [output folder]   (default: data/vexo)
#include <SDL.h>
#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "game/config.hpp"
#include "game/demo.hpp"
#include "game/effects.hpp"
#include "game/geometry.hpp"
#include "game/level_grid.hpp"
#include "game/levels.hpp"
#include "game/monster.hpp"
#include "game/object.hpp"
#include "game/player.hpp"
#include "game/world.hpp"

namespace tolvane::vexo {
namespace {

constexpr int min_ticks = 1250;  // 20 seconds of play
constexpr int max_ticks = 3000;  // a recording is cut here when nothing ended it sooner
constexpr int max_seeds = 400;

enum class goal { clear_level, kill_with_power, survive };

struct demo_plan {
  int level;
  goal aim;
};

// Different levels and monster kinds: random walkers, a seeker, wall followers, sliders,
// ambushers, path-search chasers, green and gold stars.
const demo_plan plans[] = {
    {1, goal::clear_level},       // four blue triangles: the first level played
    {13, goal::kill_with_power},  // a red triangle and four purple wall followers
    {17, goal::survive},          // north-south and east-west sliders
    {22, goal::kill_with_power},  // blue and red triangles with a cyan ambusher
    {30, goal::survive},          // the two red sliders
    {43, goal::survive},          // a green star and a gold star
};

struct outcome {
  int ticks = 0;
  bool cleared = false;
  bool died = false;
  bool took_star = false;
  int kills = 0;
};

// ---- The automatic player ----

int cell_index(int cx, int cy) {
  wrap_cell(cx, cy);
  return cx + cy * grid_width;
}
bool open_cell(int cx, int cy) { return (get_cell(cx, cy) & cell_wall) == 0; }

void nearest_cell(const Object& o, int& cx, int& cy) {
  cx = (o.x + cell_size / 2) / cell_size;
  cy = (o.y + cell_size / 2) / cell_size;
  wrap_cell(cx, cy);
}

bool is_monster(const Object* o) { return o && !o->dead && dynamic_cast<const Monster*>(o); }

// Steps from the given sources over open cells; -1 where unreachable.
std::vector<int> distances_from(const std::vector<int>& sources) {
  std::vector<int> dist(static_cast<size_t>(grid_width * grid_height), -1);
  std::deque<int> queue;
  for (int s : sources) {
    if (dist[s] == 0) continue;
    dist[s] = 0;
    queue.push_back(s);
  }
  while (!queue.empty()) {
    const int at = queue.front();
    queue.pop_front();
    const int cx = at % grid_width;
    const int cy = at / grid_width;
    for (int d = 0; d < 4; ++d) {
      const int nx = cx + direction_dx(d);
      const int ny = cy + direction_dy(d);
      const int n = cell_index(nx, ny);
      if (dist[n] >= 0 || !open_cell(nx, ny)) continue;
      dist[n] = dist[at] + 1;
      queue.push_back(n);
    }
  }
  return dist;
}

std::vector<int> monster_cells() {
  std::vector<int> cells;
  for (const auto& slot : object_table) {
    if (!is_monster(slot.get())) continue;
    int cx, cy;
    nearest_cell(*slot, cx, cy);
    cells.push_back(cell_index(cx, cy));
    // The cell it is heading into counts as taken too.
    const int ax = cx + direction_dx(slot->dir);
    const int ay = cy + direction_dy(slot->dir);
    if (open_cell(ax, ay)) cells.push_back(cell_index(ax, ay));
  }
  return cells;
}

const Object* power_star() {
  for (const auto& slot : object_table)
    if (slot && !slot->dead && dynamic_cast<const BonusStar*>(slot.get())) return slot.get();
  return nullptr;
}

// The first step of a shortest way from (cx, cy) to a cell for which is_target holds, never
// through a cell marked in blocked; -1 when there is none.
template <typename Target>
int first_step_to(int cx, int cy, const std::vector<bool>& blocked, Target is_target) {
  const int start = cell_index(cx, cy);
  std::vector<int> first(static_cast<size_t>(grid_width * grid_height), -2);
  std::deque<int> queue;
  first[start] = -1;
  queue.push_back(start);
  while (!queue.empty()) {
    const int at = queue.front();
    queue.pop_front();
    if (at != start && is_target(at)) return first[at];
    const int ax = at % grid_width;
    const int ay = at / grid_width;
    for (int d = 0; d < 4; ++d) {
      const int nx = ax + direction_dx(d);
      const int ny = ay + direction_dy(d);
      const int n = cell_index(nx, ny);
      if (first[n] != -2 || !open_cell(nx, ny) || blocked[n]) continue;
      first[n] = at == start ? d : first[at];
      queue.push_back(n);
    }
  }
  return -1;
}

// The open neighbour farthest from every monster.
int flee_step(int cx, int cy, const std::vector<int>& monster_distance) {
  int best = -1;
  int best_distance = -1;
  for (int d = 0; d < 4; ++d) {
    const int nx = cx + direction_dx(d);
    const int ny = cy + direction_dy(d);
    if (!open_cell(nx, ny)) continue;
    const int m = monster_distance[cell_index(nx, ny)];
    const int score_of = m < 0 ? 1000 : m;
    if (score_of > best_distance) {
      best_distance = score_of;
      best = d;
    }
  }
  return best;
}

uint8_t input_for(int d) {
  static constexpr uint8_t bits[4] = {input_up, input_right, input_down, input_left};
  return d < 0 ? 0 : bits[d & 3];
}

// The direction the automatic player asks for in this tick. A hunting player makes for the
// power star whenever there is one; the others only when monsters close in.
int choose_direction(const Player& player, bool hunting) {
  const bool powered = power_timer > 90;
  const std::vector<int> monsters = monster_cells();
  const std::vector<int> monster_distance = distances_from(monsters);
  std::vector<bool> danger(static_cast<size_t>(grid_width * grid_height), false);
  if (!powered)
    for (size_t i = 0; i < danger.size(); ++i)
      danger[i] = monster_distance[i] >= 0 && monster_distance[i] <= 1;

  const bool on_cell = player.x % cell_size == 0 && player.y % cell_size == 0;
  if (!on_cell) {
    // Between two cells only a reverse is possible: take it when the cell ahead turned unsafe.
    const int ax = (player.x + (player.dir == 1 ? cell_size - 1 : 0)) / cell_size;
    const int ay = (player.y + (player.dir == 2 ? cell_size - 1 : 0)) / cell_size;
    if (danger[cell_index(ax, ay)]) return (player.dir + 2) & 3;
    return player.dir;
  }

  const int cx = player.x / cell_size;
  const int cy = player.y / cell_size;
  if (powered && !monsters.empty()) {
    const std::vector<bool> nothing(danger.size(), false);
    const int d = first_step_to(cx, cy, nothing, [&](int at) {
      for (int m : monsters)
        if (m == at) return true;
      return false;
    });
    if (d >= 0) return d;
  }
  const int here = cell_index(cx, cy);
  const int threat = monster_distance[here];
  const bool threatened = threat >= 0 && threat <= 5;
  if (const Object* star = power_star(); star && (hunting || threatened)) {
    int sx, sy;
    nearest_cell(*star, sx, sy);
    const int star_cell = cell_index(sx, sy);
    const int d = first_step_to(cx, cy, danger, [&](int at) { return at == star_cell; });
    if (d >= 0) return d;
  }
  const int d = first_step_to(
      cx, cy, danger, [&](int at) { return level_grid[static_cast<size_t>(at)] == cell_dot; });
  if (d >= 0) return d;
  return flee_step(cx, cy, monster_distance);
}

// ---- Recording ----

int count_monsters() {
  int n = 0;
  for (const auto& slot : object_table)
    if (is_monster(slot.get())) ++n;
  return n;
}

outcome play_one(int level, bool hunting, unsigned seed) {
  std::srand(seed);
  score = 0;
  lives = 0;
  kill_bonus = first_kill_bonus;
  current_level = level;
  start_demo_recording(0, level);
  build_level_grid();
  spawn_level();
  outcome result;
  int monsters = count_monsters();
  while (result.ticks < max_ticks) {
    const Player& player = *static_cast<const Player*>(object_table[0].get());
    const uint8_t input =
        player.death_timer == -1 ? input_for(choose_direction(player, hunting)) : 0;
    const bool had_star = power_star() != nullptr;
    step_world(input);
    ++result.ticks;
    if (had_star && !power_star()) result.took_star = true;
    const int now = count_monsters();
    result.kills += monsters - now;
    monsters = now;
    if (is_level_cleared()) {
      result.cleared = true;
      break;
    }
    if (is_game_over()) {
      result.died = true;
      break;
    }
  }
  stop_demo_recording();
  return result;
}

bool meets(const outcome& o, goal aim) {
  const bool long_enough = o.cleared || o.ticks >= min_ticks;
  switch (aim) {
    case goal::clear_level:
      return o.cleared;
    case goal::kill_with_power:
      return long_enough && o.took_star && o.kills > 0;
    case goal::survive:
      return long_enough;
  }
  return false;
}

const char* ending(const outcome& o) { return o.cleared ? "cleared" : o.died ? "died" : "ran out"; }

}  // namespace
}  // namespace tolvane::vexo

int main(int argc, char** argv) {
  using namespace tolvane::vexo;
  namespace fs = std::filesystem;
  const fs::path output = argc > 1 ? argv[1] : "data/vexo";
  // The demo stream records into the per-user directory; give it a scratch one.
  char scratch_pattern[] = "/tmp/vexo_record_XXXXXX";
  if (!mkdtemp(scratch_pattern)) {
    std::perror("mkdtemp");
    return 1;
  }
  const fs::path scratch = scratch_pattern;
  setenv("XDG_DATA_HOME", scratch.c_str(), 1);
  const fs::path recording = per_user_file("demo0");
  if (recording.empty()) {
    std::fprintf(stderr, "no per-user directory: %s\n", SDL_GetError());
    return 1;
  }
  fs::create_directories(output);

  int status = 0;
  bool any_cleared = false;
  bool any_kill = false;
  for (int n = 0; n < static_cast<int>(std::size(plans)); ++n) {
    const demo_plan& plan = plans[n];
    const bool hunting = plan.aim == goal::kill_with_power;
    // The plan's goal first; failing that, any game that lasts long enough.
    bool found = false;
    for (const goal aim : {plan.aim, goal::survive}) {
      for (unsigned seed = 1; seed <= max_seeds && !found; ++seed) {
        const outcome o = play_one(plan.level, hunting, seed);
        if (!meets(o, aim)) continue;
        found = true;
        any_cleared = any_cleared || o.cleared;
        any_kill = any_kill || (o.took_star && o.kills > 0);
        fs::copy_file(recording, output / ("demo" + std::to_string(n)),
                      fs::copy_options::overwrite_existing);
        std::printf("demo%d: level %d, seed %u, %d ticks, %s, score %d, star %s, %d kills\n", n,
                    plan.level, seed, o.ticks, ending(o), score, o.took_star ? "taken" : "left",
                    o.kills);
      }
      if (found) break;
    }
    if (!found) {
      std::fprintf(stderr, "demo%d: no game on level %d lasted long enough\n", n, plan.level);
      status = 1;
    }
  }
  if (!any_cleared || !any_kill) {
    std::fprintf(stderr, "the demos show no cleared level or no kill with the power star\n");
    status = 1;
  }
  fs::remove_all(scratch);
  return status;
}
