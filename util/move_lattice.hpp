// The whole-unit moves along a move m: m * r for 0 <= r <= 1 with each part rounded toward
// zero, in the order of r. A long m has as many of them as it has units, so the question asked
// of them, the longest one at or below a given one that meets a linear inequality, is answered
// with floor sums (Euclid's steps on sums of floor(a * k / b)), in time that grows with the
// square of the logarithm of m's length rather than with the length.
//
// Each of the moves grows in both parts with r, so of two moves the longer is the later one and
// "at or below v" means every part at most v's. Values are exact for every 32-bit m and for
// linear forms whose coefficients stay within 2^34 and offsets within 2^67, which is what
// edges of 32-bit coordinates give; larger forms are outside the contract.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "util/image.hpp"
#include "util/int_vector.hpp"

namespace tolvane {

// A move, and a linear form over moves: a half-plane is where it is >= 0, a line where it is 0.
using lattice_vec = int_vector<wide_int>;
using linear_form = int_form<wide_int>;

// A convex set of moves: those where every form is >= 0; with no forms, every move.
using convex_cell = std::vector<linear_form>;

class move_lattice {
 public:
  explicit move_lattice(point m);

  // The move m * distance / along, each part rounded toward zero (0 <= distance <= along,
  // along > 0).
  lattice_vec rounded(wide_int distance, wide_int along) const;
  // m itself, the longest of the moves.
  lattice_vec whole() const;
  // The next shorter move than v, which is one of the moves and not zero.
  lattice_vec previous(lattice_vec v) const;
  // The longest move at or below v (one of the moves) where `form` is >= 0, or where it is 0;
  // false when there is none.
  bool last_where_nonnegative(lattice_vec v, const linear_form& form, lattice_vec& found) const;
  bool last_where_zero(lattice_vec v, const linear_form& form, lattice_vec& found) const;

  enum class search { found, none, too_many_cells };
  // The longest move at or below v that lies, for every entry of `choices`, in one of that
  // entry's cells (see joint_cells); past `cell_limit` cells the search gives up.
  search last_in_every(lattice_vec v, const std::vector<std::vector<convex_cell>>& choices,
                       std::size_t cell_limit, lattice_vec& found) const;

 private:
  friend class joint_cells;
  // The moves are worked on in a frame where m = (long_, short_), long_ >= short_ >= 0; each
  // is (i, floor(i * short_ / long_)) for some i, or (floor(j * long_ / short_), j) for some j.
  lattice_vec to_frame(lattice_vec v) const;
  lattice_vec from_frame(lattice_vec v) const;
  linear_form form_in_frame(const linear_form& form) const;
  // `last(line, top)` gives the largest k up to top of a family's floor line that is wanted.
  template <typename Last>
  bool last_where(lattice_vec v, const linear_form& form, Last last, lattice_vec& found) const;

  wide_int long_ = 0;
  wide_int short_ = 0;
  bool swapped_ = false;  // m's y part is the long one
  int sign_x_ = 1;
  int sign_y_ = 1;
};

// The moves of a lattice that lie, for each entry joined so far, in one of that entry's convex
// cells: the entries' cells intersected with one another, dropping those that hold no move at
// or below the move last asked about. Each entry is joined once and the cells are kept, so
// joining entry after entry costs one pass over the cells each, and the work grows with the
// cells that hold moves, not with the number of moves. The move asked about may only shrink
// from one call to the next.
class joint_cells {
 public:
  explicit joint_cells(const move_lattice& lattice);
  ~joint_cells();
  joint_cells(const joint_cells&) = delete;
  joint_cells& operator=(const joint_cells&) = delete;

  // Joins `entry`, among the moves at or below v; false when more than `cell_limit` cells
  // would hold moves, and the cells are then of no further use.
  bool join(lattice_vec v, const std::vector<convex_cell>& entry, std::size_t cell_limit);
  // The longest move at or below v inside the cells; false when there is none.
  bool last(lattice_vec v, lattice_vec& found) const;

 private:
  struct family;
  const move_lattice& lattice_;
  std::vector<std::unique_ptr<family>> families_;
};

}  // namespace tolvane
