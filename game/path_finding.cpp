#include "game/path_finding.hpp"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "game/geometry.hpp"
#include "game/level_grid.hpp"
#include "game/levels.hpp"

namespace tolvane::vexo {

namespace {

// Scratch space of the search, kept between calls so that a search costs only the cells it
// reaches: a cell's distance counts for the current search only when its stamp matches.
struct search_buffer {
  std::vector<uint32_t> stamp;
  std::vector<uint16_t> distance;
  std::vector<int> queue;
  uint32_t generation = 0;

  void start(int cells) {
    if (static_cast<int>(stamp.size()) < cells) {
      stamp.assign(cells, 0);
      distance.assign(cells, 0);
      queue.resize(cells);
    }
    if (++generation == 0) {
      std::fill(stamp.begin(), stamp.end(), 0);
      generation = 1;
    }
  }
  bool reached(int cell) const { return stamp[cell] == generation; }
  void reach(int cell, int d) {
    stamp[cell] = generation;
    distance[cell] = static_cast<uint16_t>(d);
  }
};

search_buffer buffer;

// The neighbour of a cell in direction d (0 up, 1 right, 2 down, 3 left), across the wrap.
int neighbour(int cx, int cy, int d, int width, int height) {
  switch (d) {
    case 0:
      return cx + (cy == 0 ? height - 1 : cy - 1) * width;
    case 1:
      return (cx == width - 1 ? 0 : cx + 1) + cy * width;
    case 2:
      return cx + (cy == height - 1 ? 0 : cy + 1) * width;
    default:
      return (cx == 0 ? width - 1 : cx - 1) + cy * width;
  }
}

// The first direction, in the order up, right, down, left, whose neighbour of the start lies
// one step nearer the target: the neighbour the wave would have found first.
int first_step(int sx, int sy, int start_distance, int width, int height) {
  for (int d = 0; d < 4; ++d) {
    const int n = neighbour(sx, sy, d, width, height);
    if (buffer.reached(n) && buffer.distance[n] == start_distance - 1) return d;
  }
  return -1;
}

}  // namespace

int find_path(int sx, int sy, int tx, int ty) {
  wrap_cell(sx, sy);
  wrap_cell(tx, ty);
  const int width = grid_width;
  const int height = grid_height;
  const uint8_t* grid = level_grid.get();
  const int start = sx + sy * width;
  const int target = tx + ty * width;
  // The target is searched from even when it is a wall; a wall start is never reached.
  if (start == target || (grid[start] & cell_wall)) return -1;

  buffer.start(width * height);
  int head = 0;
  int tail = 0;
  buffer.reach(target, 0);
  buffer.queue[tail++] = target;
  while (head < tail) {
    const int cell = buffer.queue[head++];
    const int d = buffer.distance[cell] + 1;
    if (d > path_search_limit) return -1;
    const int cx = cell % width;
    const int cy = cell / width;
    for (int dir = 0; dir < 4; ++dir) {
      const int n = neighbour(cx, cy, dir, width, height);
      if (buffer.reached(n) || (grid[n] & cell_wall)) continue;
      buffer.reach(n, d);
      // Every cell one step nearer the target has been reached by now, so the start's first
      // step is settled the moment the start itself is reached.
      if (n == start) return first_step(sx, sy, d, width, height);
      buffer.queue[tail++] = n;
    }
  }
  return -1;
}

}  // namespace tolvane::vexo
