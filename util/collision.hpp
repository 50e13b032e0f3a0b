// Integer edge collision: a shape given by its outline edges moves by a vector through a
// world of edges. The services find how far it may move before touching, which edges
// touch, the exact contact distance, and the vector along which a blocked shape slides.
//
// Edges are directed; a world edge only blocks moves against its normal (d.y, -d.x), so a
// world outline wound one way blocks from outside and lets shapes leave from inside. Self's
// outlines are wound so that their normals (d.y, -d.x) point outward: only edges whose normal
// leads the move make contacts, and the promises below hold for outlines wound so. All
// arithmetic is integer, in 128 bits, and exact while coordinates and moves stay within
// +-500000; beyond that the results are unspecified. Nothing keeps state and nothing fails,
// except intersect_edges when its exact distance does not fit 32-bit parts.
#pragma once

#include <boost/rational.hpp>
#include <cstddef>
#include <cstdint>
#include <utility>

#include "util/image.hpp"

namespace tolvane {

// The directed segment from A = (x0, y0) to B = (x1, y1).
struct edge {
  std::int32_t x0 = 0;
  std::int32_t y0 = 0;
  std::int32_t x1 = 0;
  std::int32_t y1 = 0;
};

struct collision_result {
  // The move self may make: see find_collisions.
  point move;
  // Bit j for each moving edge j (below 64) of a contact whose rounded move (m scaled to the
  // contact distance rounded down, each part rounded toward zero) is exactly move; edge_contact
  // gives that same move for each such pair. world_mask the same for the contacts' world
  // edges. Both are empty when nothing limits the move, and when move had to be cut short of
  // the shortest rounded move to keep an edge out of a world edge: no contact ends there.
  std::uint64_t self_mask = 0;
  std::uint64_t world_mask = 0;
};

// Directions reduced by the greatest common divisor of their components.
struct edge_frame_record {
  point edge_normal;  // (d.y, -d.x) of the edge direction d
  point move_normal;  // (-m.y, m.x) of the move m
  point origin;
};

// The move self may make through world, self's outlines wound with outward normals: the
// shortest contact's rounded move (m when no world edge facing m stops it), unless that
// carries some edge of self (leading, parallel or back: rounding moves every edge sideways)
// into or through a world edge that faces m or faces that move. Then the longest whole-unit
// move along m below it (m * r with each part rounded toward zero) that does not: checking
// world edges that face m as well keeps repeated moves along m from stepping through one when
// rounding turns a move away from it. The search answers with floor sums over the whole-unit
// moves, so a call's cost grows with the square of the logarithm of m's length (a search by
// halves over counts that Euclid's steps take), not with its length. Ending on a world edge and
// sliding along it are allowed; a side lying along a world edge that runs the opposite way (the
// two face each other) may slide along it but not leave its line. An edge pair that already
// crosses at the start is left out of the check, so a shape lying across a world edge still
// moves as the contacts allow; the promise covers shapes that start clear of or touching the
// world. Edge sets with more than 64 edges log an error (their later edges set no mask bit) and
// are otherwise handled in full.
collision_result find_collisions(const edge* self, std::size_t self_count, const edge* world,
                                 std::size_t world_count, point m);
// The move projected onto the best slide direction of the contacts that block it
// completely; m itself when nothing blocks, (0, 0) when no direction helps.
point slide_vector(const edge* self, std::size_t self_count, const edge* world,
                   std::size_t world_count, point m);
// The allowed move of self against world and the contact code: 0 on the line of self's
// start, 1 on the line of self's end, 2 at world's start, 3 at world's end. Ending exactly on
// the world edge is allowed. The allowed move is m scaled to the contact and rounded toward
// zero; when that rounded move would carry self into or through world while world faces m or
// that move, the longest shorter whole-unit move along m that does not, as in
// find_collisions. Code -1 when the move reaches no contact, and always when self's normal
// does not lead the move (a back edge, or one parallel to the move): the move is then m itself,
// unchecked. Within an outwardly wound outline the leading edges stop such moves;
// find_collisions checks every pair. Edges that cross at the start are not checked.
std::pair<point, std::int32_t> edge_contact(const edge& self, const edge& world, point m);
// Whether the edges meet across the move and, if so, the exact distance along self's
// normal (reduced, positive denominator). Throws boost::bad_rational when it does not fit
// 32-bit parts.
std::pair<bool, boost::rational<std::int32_t>> intersect_edges(const edge& self, const edge& world,
                                                               point m);
edge_frame_record edge_frame(point m, point direction, point origin);
// True when b is strictly better aligned with m than a (compares cosines exactly).
bool compare_slide_directions(point a, point b, point m);

}  // namespace tolvane
