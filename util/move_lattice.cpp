#include "util/move_lattice.hpp"

#include <algorithm>
#include <utility>

#include "util/floor_lines.hpp"

namespace tolvane {

namespace {

// A cell of one family, with how many of the family's moves up to the top it holds.
struct counted_cell {
  floor_cell cell;
  wide_int count;
};

}  // namespace

move_lattice::move_lattice(point m) {
  const wide_int x = m.x, y = m.y;
  sign_x_ = x < 0 ? -1 : 1;
  sign_y_ = y < 0 ? -1 : 1;
  const wide_int size_x = x * sign_x_, size_y = y * sign_y_;
  swapped_ = size_y > size_x;
  long_ = std::max(size_x, size_y);
  short_ = std::min(size_x, size_y);
}

lattice_vec move_lattice::to_frame(lattice_vec v) const {
  const wide_int x = v.x * sign_x_, y = v.y * sign_y_;
  return swapped_ ? lattice_vec{y, x} : lattice_vec{x, y};
}

lattice_vec move_lattice::from_frame(lattice_vec v) const {
  if (swapped_) std::swap(v.x, v.y);
  return {v.x * sign_x_, v.y * sign_y_};
}

linear_form move_lattice::form_in_frame(const linear_form& form) const {
  const wide_int x = form.x * sign_x_, y = form.y * sign_y_;
  return swapped_ ? linear_form{y, x, form.offset} : linear_form{x, y, form.offset};
}

lattice_vec move_lattice::rounded(wide_int distance, wide_int along) const {
  return from_frame({distance * long_ / along, distance * short_ / along});
}

lattice_vec move_lattice::whole() const { return from_frame({long_, short_}); }

lattice_vec move_lattice::previous(lattice_vec v) const {
  const lattice_vec at = to_frame(v);
  // The last move of each family strictly below v: each family's move at v's own x (or y) when
  // that is lower than v, else the one before.
  lattice_vec best{0, 0};
  if (at.x > 0) {
    const wide_int i = floor_div(at.x * short_, long_) < at.y ? at.x : at.x - 1;
    best = {i, floor_div(i * short_, long_)};
  }
  if (short_ > 0 && at.y > 0) {
    const wide_int j = floor_div(at.y * long_, short_) < at.x ? at.y : at.y - 1;
    const lattice_vec other{floor_div(j * long_, short_), j};
    if (other.x > best.x || (other.x == best.x && other.y > best.y)) best = other;
  }
  return from_frame(best);
}

template <typename Last>
bool move_lattice::last_where(lattice_vec v, const linear_form& form, Last last,
                              lattice_vec& found) const {
  const lattice_vec at = to_frame(v);
  const linear_form f = form_in_frame(form);
  bool any = false;
  lattice_vec best;
  const auto consider = [&](lattice_vec candidate) {
    if (!any || candidate.x > best.x || (candidate.x == best.x && candidate.y > best.y)) {
      best = candidate;
    }
    any = true;
  };
  if (long_ == 0) {
    if (last(floor_line{0, 0, 0, 1, f.offset}, 0) == 0) consider({0, 0});
  } else {
    // The moves (i, floor(i * short / long)) for i up to v's x ...
    const wide_int i = last(floor_line{f.x, f.y, short_, long_, f.offset}, at.x);
    if (i >= 0) consider({i, floor_div(i * short_, long_)});
    // ... and (floor(j * long / short), j) for j up to v's y.
    if (short_ > 0) {
      const wide_int j = last(floor_line{f.y, f.x, long_, short_, f.offset}, at.y);
      if (j >= 0) consider({floor_div(j * long_, short_), j});
    }
  }
  if (any) found = from_frame(best);
  return any;
}

bool move_lattice::last_where_nonnegative(lattice_vec v, const linear_form& form,
                                          lattice_vec& found) const {
  return last_where(
      v, form, [](const floor_line& line, wide_int top) { return last_holding(line, top); },
      found);
}

bool move_lattice::last_where_zero(lattice_vec v, const linear_form& form,
                                   lattice_vec& found) const {
  // Zero is at least 0 and not at least 1.
  return last_where(
      v, form,
      [](const floor_line& line, wide_int top) {
        floor_line above = line;
        above.s -= 1;
        return last_holding(
            0, top, [&](wide_int k) { return line.holds(k) && !above.holds(k); },
            [&](wide_int first, wide_int last) {
              return line.count(first, last) - above.count(first, last);
            });
      },
      found);
}

move_lattice::search move_lattice::last_in_every(
    lattice_vec v, const std::vector<std::vector<convex_cell>>& choices, std::size_t cell_limit,
    lattice_vec& found) const {
  joint_cells joint(*this);
  for (const std::vector<convex_cell>& entry : choices) {
    if (!joint.join(v, entry, cell_limit)) return search::too_many_cells;
  }
  return joint.last(v, found) ? search::found : search::none;
}

// One family of moves, by k up to `top`: the moves (k, floor(k * short / long)), or
// (floor(k * long / short), k). An m of (0, 0) has one family holding the zero move alone.
struct joint_cells::family {
  bool by_x;
  std::vector<counted_cell> cells;
};

joint_cells::joint_cells(const move_lattice& lattice) : lattice_(lattice) {
  for (const bool by_x : {true, false}) {
    if (!by_x && lattice.short_ == 0) continue;
    families_.push_back(std::make_unique<family>(family{by_x, {{floor_cell(), 0}}}));
  }
}

joint_cells::~joint_cells() = default;

bool joint_cells::join(lattice_vec v, const std::vector<convex_cell>& entry,
                       std::size_t cell_limit) {
  const lattice_vec at = lattice_.to_frame(v);
  const move_lattice& lattice = lattice_;
  for (const std::unique_ptr<family>& each : families_) {
    const bool by_x = each->by_x;
    const wide_int top = by_x ? at.x : at.y;
    const auto family_line = [&](const linear_form& form) {
      const linear_form f = lattice.form_in_frame(form);
      // With m = (0, 0) the zero move alone: floor(0 * k / 1) is 0.
      if (lattice.long_ == 0) return floor_line{f.x, f.y, 0, 1, f.offset};
      return by_x ? floor_line{f.x, f.y, lattice.short_, lattice.long_, f.offset}
                  : floor_line{f.y, f.x, lattice.long_, lattice.short_, f.offset};
    };
    std::vector<counted_cell> next;
    for (counted_cell& start : each->cells) {
      // Counted anew, as v may have shrunk since the last entry; a cell that held no move
      // then holds none now, and a form that every move of a cell met still does.
      start.count = start.cell.count(0, top);
      if (start.count == 0) continue;
      for (const convex_cell& piece : entry) {
        counted_cell cell = start;
        for (const linear_form& form : piece) {
          cell.cell.add(family_line(form));
          const wide_int count = cell.cell.count(0, top);
          // A form every move of the cell meets narrows nothing.
          if (count == cell.count) cell.cell.remove_last();
          cell.count = count;
          if (count == 0) break;
        }
        if (cell.count > 0) next.push_back(std::move(cell));
      }
    }
    if (next.size() > cell_limit) return false;
    each->cells = std::move(next);
  }
  return true;
}

bool joint_cells::last(lattice_vec v, lattice_vec& found) const {
  const lattice_vec at = lattice_.to_frame(v);
  const move_lattice& lattice = lattice_;
  bool any = false;
  lattice_vec best{0, 0};
  for (const std::unique_ptr<family>& each : families_) {
    const bool by_x = each->by_x;
    const wide_int top = lattice.long_ == 0 ? 0 : by_x ? at.x : at.y;
    for (const counted_cell& cell : each->cells) {
      const wide_int k = last_holding(cell.cell, top);
      if (k < 0) continue;
      const lattice_vec move =
          lattice.long_ == 0 ? lattice_vec{0, 0}
          : by_x             ? lattice_vec{k, floor_div(k * lattice.short_, lattice.long_)}
                             : lattice_vec{floor_div(k * lattice.long_, lattice.short_), k};
      if (!any || move.x > best.x || (move.x == best.x && move.y > best.y)) best = move;
      any = true;
    }
  }
  if (any) found = lattice.from_frame(best);
  return any;
}

}  // namespace tolvane
