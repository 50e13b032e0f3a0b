#include "util/floor_lines.hpp"

#include <cstdint>

namespace tolvane {

namespace {

using uwide = unsigned __int128;

// The sum of floor((a * i + b) / m) for i from 0 to n - 1, all four not negative and m > 0:
// each round takes the whole quotients out and swaps the roles of a and m, as Euclid's
// algorithm does, so the rounds grow with the logarithm of m. Unsigned, so that inputs beyond
// the documented range give a wrong sum rather than undefined behaviour.
uwide floor_sum(uwide n, uwide m, uwide a, uwide b) {
  uwide sum = 0;
  while (true) {
    if (a >= m) {
      sum += (n * (n - 1) / 2) * (a / m);
      a %= m;
    }
    if (b >= m) {
      sum += n * (b / m);
      b %= m;
    }
    // Once every number fits 31 bits the rest runs in 64-bit arithmetic, many times faster.
    constexpr uwide small = uwide{1} << 31;
    if (n < small && m < small && a < small && b < small) break;
    const uwide top = a * n + b;
    if (top < m) return sum;
    n = top / m;
    b = top % m;
    std::swap(m, a);
  }
  auto n64 = static_cast<std::uint64_t>(n), m64 = static_cast<std::uint64_t>(m);
  auto a64 = static_cast<std::uint64_t>(a), b64 = static_cast<std::uint64_t>(b);
  while (true) {
    if (a64 >= m64) {
      sum += uwide{n64 * (n64 - 1) / 2} * (a64 / m64);
      a64 %= m64;
    }
    if (b64 >= m64) {
      sum += uwide{n64} * (b64 / m64);
      b64 %= m64;
    }
    const std::uint64_t top = a64 * n64 + b64;
    if (top < m64) return sum;
    n64 = top / m64;
    b64 = top % m64;
    std::swap(m64, a64);
  }
}

// The sum of floor((a * k + b) / m) for k from first to last, m > 0, any signs otherwise.
wide_int floor_sum_between(wide_int first, wide_int last, wide_int m, wide_int a, wide_int b) {
  if (last < first) return 0;
  const wide_int n = last - first + 1;
  const wide_int start = a * first + b;
  const wide_int a_whole = floor_div(a, m), b_whole = floor_div(start, m);
  const auto rest = static_cast<wide_int>(
      floor_sum(static_cast<uwide>(n), static_cast<uwide>(m), static_cast<uwide>(a - a_whole * m),
                static_cast<uwide>(start - b_whole * m)));
  return a_whole * (n * (n - 1) / 2) + b_whole * n + rest;
}

// The k from first to last with lambda * k >= bound, a stretch (empty when first > last).
std::pair<wide_int, wide_int> solutions(wide_int lambda, wide_int bound, wide_int first,
                                        wide_int last) {
  if (lambda == 0) return bound <= 0 ? std::pair{first, last} : std::pair{last + 1, last};
  if (lambda > 0) return {std::max(first, ceil_div(bound, lambda)), last};
  return {first, std::min(last, floor_div(bound, lambda))};
}

// The sign of line u's bound minus line w's at k: (-s - p k) / q for each.
int compare(const floor_line& u, const floor_line& w, wide_int k) {
  const wide_int difference = (-u.s - u.p * k) * w.q - (-w.s - w.p * k) * u.q;
  const int sign = (difference > 0) - (difference < 0);
  return (u.q > 0) == (w.q > 0) ? sign : -sign;
}

// u's bound minus w's, at `first` unless they meet there, then at `last`.
int compare_over(const floor_line& u, const floor_line& w, wide_int first, wide_int last) {
  const int at_first = compare(u, w, first);
  return at_first != 0 ? at_first : compare(u, w, last);
}

// The bounds that are the tightest of their kind somewhere from first to last. A bound that
// another of its kind is as tight as at both ends is no tighter anywhere between, as both are
// straight lines; of equal ones the first stays. Most bounds of a cell go, and with them the
// crossings that would cut it into stretches.
std::vector<const floor_line*> tightest_somewhere(const std::vector<const floor_line*>& bounds,
                                                  wide_int first, wide_int last) {
  std::vector<const floor_line*> kept;
  for (std::size_t i = 0; i < bounds.size(); ++i) {
    const floor_line& u = *bounds[i];
    const int tighter = u.q > 0 ? 1 : -1;  // lower bounds are tighter higher up
    const bool covered = std::any_of(bounds.begin(), bounds.end(), [&](const floor_line* w) {
      if (w == &u || (w->q > 0) != (u.q > 0)) return false;
      const int at_first = compare(*w, u, first) * tighter;
      const int at_last = compare(*w, u, last) * tighter;
      if (at_first < 0 || at_last < 0) return false;
      return at_first > 0 || at_last > 0 || w < &u;
    });
    if (!covered) kept.push_back(&u);
  }
  return kept;
}

// The stretch from first to last, where no two bounds cross strictly inside.
floor_cell::stretch tightest(const std::vector<const floor_line*>& bounds, wide_int first,
                             wide_int last) {
  floor_cell::stretch result{first, last, nullptr, nullptr};
  for (const floor_line* line : bounds) {
    if (line->q > 0 &&
        (result.lower == nullptr || compare_over(*line, *result.lower, first, last) > 0)) {
      result.lower = line;
    }
    if (line->q < 0 &&
        (result.upper == nullptr || compare_over(*line, *result.upper, first, last) < 0)) {
      result.upper = line;
    }
  }
  return result;
}

}  // namespace

floor_line::stretches floor_line::split(wide_int first, wide_int last) const {
  // lambda * k against bounds decides where f(k) >= 0 for every k, for none, or depends on the
  // floor.
  const wide_int lambda = p * b + q * a;
  const wide_int all_from = q > 0 ? q * b - b * s : -b * s;
  const wide_int some_from = q > 0 ? -b * s : q * b - b * s + 1;
  const auto [all_first, all_last] = solutions(lambda, all_from, first, last);
  const auto [some_first, some_last] = solutions(lambda, some_from, first, last);
  // The "between" stretch is the part of the "some" stretch outside the "all" one; the two
  // share one end, as the "all" stretch lies inside the "some" one.
  stretches result{all_first, all_last, some_first, some_last};
  if (all_first <= all_last) {
    if (all_first == some_first) {
      result.between_first = all_last + 1;
    } else {
      result.between_last = all_first - 1;
    }
  }
  return result;
}

wide_int floor_line::count(wide_int first, wide_int last) const {
  if (last < first) return 0;
  if (q == 0) return count_linear(first, last);
  const stretches parts = split(first, last);
  const wide_int all =
      parts.all_last >= parts.all_first ? parts.all_last - parts.all_first + 1 : 0;
  return all + count_between(parts.between_first, parts.between_last);
}

// Between, f(k) >= 0 holds exactly when floor(a k / b) equals the nearest whole value on the
// right side of the line.
wide_int floor_line::count_between(wide_int first, wide_int last) const {
  if (last < first) return 0;
  const wide_int n = last - first + 1;
  const wide_int steps = floor_sum_between(first, last, b, a, 0);
  if (q > 0) return steps + floor_sum_between(first, last, q, p, s) + n;
  return floor_sum_between(first, last, -q, p, s) - steps + n;
}

wide_int floor_line::count_linear(wide_int first, wide_int last) const {
  if (p == 0) return s >= 0 ? last - first + 1 : 0;
  if (p > 0) first = std::max(first, ceil_div(-s, p));
  if (p < 0) last = std::min(last, floor_div(s, -p));
  return last >= first ? last - first + 1 : 0;
}

std::vector<floor_cell::stretch> floor_cell::stretches(wide_int first, wide_int last) const {
  std::vector<const floor_line*> bounds;
  for (const floor_line& line : lines_) {
    if (line.q != 0) {
      bounds.push_back(&line);
      continue;
    }
    if (line.p > 0) first = std::max(first, ceil_div(-line.s, line.p));
    if (line.p < 0) last = std::min(last, floor_div(line.s, -line.p));
    if (line.p == 0 && line.s < 0) return {};
  }
  if (last < first) return {};
  bounds = tightest_somewhere(bounds, first, last);
  std::vector<wide_int> ends;  // the last k of each stretch but the final one
  for (std::size_t i = 0; i < bounds.size(); ++i) {
    for (std::size_t j = i + 1; j < bounds.size(); ++j) {
      const floor_line &u = *bounds[i], &w = *bounds[j];
      const wide_int divisor = w.p * u.q - u.p * w.q;
      if (divisor == 0) continue;
      const wide_int end = floor_div(u.s * w.q - w.s * u.q, divisor);
      if (end >= first && end < last) ends.push_back(end);
    }
  }
  std::sort(ends.begin(), ends.end());
  ends.erase(std::unique(ends.begin(), ends.end()), ends.end());
  ends.push_back(last);
  std::vector<stretch> result;
  wide_int from = first;
  for (const wide_int to : ends) {
    result.push_back(tightest(bounds, from, to));
    from = to + 1;
  }
  return result;
}

wide_int floor_cell::count(const stretch& part, wide_int first, wide_int last) {
  if (last < first) return 0;
  const floor_line* lower = part.lower;
  const floor_line* upper = part.upper;
  const wide_int size = last - first + 1;
  if (upper == nullptr) return lower == nullptr ? size : lower->count(first, last);
  if (lower == nullptr) return upper->count(first, last);
  // Where the upper bound lies below the lower one no k holds; that can end or start the
  // stretch only at a k where the two meet.
  const bool open_at_first = compare(*upper, *lower, first) >= 0;
  const bool open_at_last = compare(*upper, *lower, last) >= 0;
  if (open_at_first && open_at_last) {
    return lower->count(first, last) - (size - upper->count(first, last));
  }
  wide_int total = 0;
  if (open_at_first) total += lower->holds(first) && upper->holds(first);
  if (open_at_last && last != first) total += lower->holds(last) && upper->holds(last);
  return total;
}

wide_int floor_cell::count(wide_int first, wide_int last) const {
  wide_int total = 0;
  for (const stretch& part : stretches(first, last)) total += count(part, part.first, part.last);
  return total;
}

// The largest k from 0 to top where `line` holds, -1 when none does: the top of the stretch
// where every k holds, or a k found by counts in the stretch above it where the floor decides.
wide_int last_holding(const floor_line& line, wide_int top) {
  const auto holds = [&](wide_int k) { return line.holds(k); };
  if (line.q == 0) {
    return last_holding(0, top, holds,
                        [&](wide_int first, wide_int last) { return line.count(first, last); });
  }
  const floor_line::stretches parts = line.split(0, top);
  wide_int best = parts.all_last >= parts.all_first ? parts.all_last : -1;
  if (parts.between_first <= parts.between_last && parts.between_last > best) {
    best = std::max(best, last_holding(parts.between_first, parts.between_last, holds,
                                       [&](wide_int first, wide_int last) {
                                         return line.count_between(first, last);
                                       }));
  }
  return best;
}

// The largest k from 0 to top inside `cell`, -1 when none is: the highest stretch that holds
// any k is searched by counts, with its own two bounds.
wide_int last_holding(const floor_cell& cell, wide_int top) {
  const std::vector<floor_cell::stretch> parts = cell.stretches(0, top);
  for (auto part = parts.rbegin(); part != parts.rend(); ++part) {
    const wide_int k = last_holding(
        part->first, part->last, [&](wide_int place) { return cell.holds(place); },
        [&](wide_int first, wide_int last) { return floor_cell::count(*part, first, last); });
    if (k >= 0) return k;
  }
  return -1;
}

}  // namespace tolvane
