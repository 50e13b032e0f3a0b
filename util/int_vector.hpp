// Two-dimensional integer vectors and linear forms over them, in a chosen integer type: 64 bits
// where the numbers are known to be small, 128 where products of products must stay exact.
// The collision code and the move lattice share them.
#pragma once

namespace tolvane {

using wide_int = __int128;

template <typename T>
struct int_vector {
  T x = 0;
  T y = 0;
};

template <typename T>
bool operator==(int_vector<T> a, int_vector<T> b) {
  return a.x == b.x && a.y == b.y;
}
template <typename T>
bool operator!=(int_vector<T> a, int_vector<T> b) {
  return !(a == b);
}
template <typename T>
int_vector<T> operator-(int_vector<T> a, int_vector<T> b) {
  return {a.x - b.x, a.y - b.y};
}
template <typename T>
T dot(int_vector<T> a, int_vector<T> b) {
  return a.x * b.x + a.y * b.y;
}
template <typename T>
T cross(int_vector<T> a, int_vector<T> b) {
  return a.x * b.y - a.y * b.x;
}
template <typename T>
bool is_zero(int_vector<T> v) {
  return v.x == 0 && v.y == 0;
}

// x * v.x + y * v.y + offset for a vector v: a half-plane is where it is >= 0, a line where it
// is 0.
template <typename T>
struct int_form {
  T x = 0;
  T y = 0;
  T offset = 0;

  T operator()(int_vector<T> v) const { return x * v.x + y * v.y + offset; }
};

}  // namespace tolvane
