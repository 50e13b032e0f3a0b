// The moves that carry one edge of a moving shape into or through an edge of the world.
//
// Moving self by v puts it on world at the moves in the parallelogram world - self (a segment
// when the edges are parallel). Self passes into or through world on the way to v when the path
// from 0 to v meets the inside of that parallelogram, or crosses the segment. Ending on its
// border, touching, and sliding along it are allowed. The moves that pass form a convex set: the
// intersection of at most five half-planes (the parallelogram's near sides, the two rays from 0
// that graze it, and, for a world edge that does not face the whole move, the moves it faces).
// Edges lying along each other, facing each other, are the one exception: there every move that
// leaves their common line passes.
//
// Kept as half-planes, the set answers both questions of the collision search exactly and with
// one rule: whether a move passes, and the longest move along the lattice below it that does
// not.
#pragma once

#include <vector>

#include "util/collision.hpp"
#include "util/move_lattice.hpp"

namespace tolvane {

class edge_passage {
 public:
  // The passage of self into world for moves along a move m; `world_faces_m` says whether world
  // faces m. A world edge that faces m is passed by any move that enters it; one that does not
  // only by the moves it faces. A pair that crosses where it lies passes nothing: a shape lying
  // across a world edge is left to move as its contacts allow.
  edge_passage(const edge& self, const edge& world, bool world_faces_m);

  bool passes(lattice_vec v) const;
  // The same answer without keeping the passage: each side is tested as it is found, and the
  // first that v lies outside ends the work. Most pairs are ruled out by their first side.
  static bool passes(const edge& self, const edge& world, bool world_faces_m, lattice_vec v);
  // The longest move of `lattice` at or below v that does not pass: v itself when it does not.
  // v must be one of the lattice's moves.
  lattice_vec last_clear(const move_lattice& lattice, lattice_vec v) const;
  // The moves that do not pass, as convex cells that do not overlap: outside the first side,
  // inside it and outside the second, and so on; on the line for edges lying along each other.
  std::vector<convex_cell> clear_cells() const;

  enum class kind { none, convex, off_line };

 private:
  kind kind_ = kind::none;
  // convex: a move passes when every side is >= 0 at it; off_line: when line_ is not 0.
  linear_form sides_[5];
  int side_count_ = 0;
  linear_form line_;
};

}  // namespace tolvane
