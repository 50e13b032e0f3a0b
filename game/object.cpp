/*
 * Object's constructor turns cells into pixels; update and collide do nothing unless overridden.
 */
#include "game/object.hpp"

#include "game/geometry.hpp"

namespace tolvane::vexo {

Object::Object(int col, int row) : x(cell_size * col), y(cell_size * row), dead(false), dir(2) {}

Object::~Object() = default;

void Object::update() {}

void Object::collide(Object*) {}

}  // namespace tolvane::vexo
