// The first step of a shortest way between two cells of the current level's grid.
//
// The answer is that of a breadth-first wave spreading from the target through every open cell
// (walls stop it, dots do not, the map wraps at its edges), in which a cell reached in wave j
// steps toward a neighbour of wave j - 1, the first of up, right, down, left. It is computed
// with one search from the target that stops as soon as the start is reached, on a buffer kept
// between calls (main thread only).
#pragma once

namespace tolvane::vexo {

// The longest way searched, in steps; a start further from the target is out of reach.
constexpr int path_search_limit = 252;

// The direction (0 up, 1 right, 2 down, 3 left) of the first step from cell (sx, sy) toward cell
// (tx, ty), or -1 when the start is the target, is a wall, or cannot reach the target within
// `path_search_limit` steps. Both cells are wrapped into the map first.
int find_path(int sx, int sy, int tx, int ty);

}  // namespace tolvane::vexo
