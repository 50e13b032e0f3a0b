// Interned strings.
//
// A qstring is a handle to a node that one process-wide pool shares among all equal texts,
// so equality is identity of nodes and copying, comparing and hashing never touch the text.
// The pool is created on first use (during static initialisation, through empty_qstring),
// logs "Initializing static strings..." and interns the predefined names of static_strings,
// so predefined name n has id n. A node leaves the pool with its last handle; predefined
// names never do, since the pool keeps a handle to each. Ids are never reused.
//
// Threads: reference counts are atomic, so handles to existing nodes may be copied and
// dropped on any thread. The pool itself takes no lock: interning, and dropping the last
// handle to a node, must not happen on two threads at once.
#pragma once

#include <utf8.h>

#include <atomic>
#include <boost/container/vector.hpp>
#include <boost/operators.hpp>
#include <boost/unordered_map.hpp>
#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>

namespace tolvane {

// The text hash every qstring stores: a 64-bit multiply-xor mix of the bytes taken as signed
// characters, starting from 0. Its values are pinned, so it is our own code rather than a
// library hash that may change between versions.
std::size_t hash_text(std::string_view text);

struct qstring_node {
  // Standalone nodes, not entered into the pool; the pool builds its own.
  qstring_node(const std::string& text, std::size_t hash);
  qstring_node(const char* text, std::size_t hash);

  std::atomic<std::int32_t> refcount{0};
  std::string text;
  std::size_t hash = 0;
  std::int32_t id = 0;
};

class qstring : boost::operators_impl::totally_ordered1<qstring> {
 public:
  using const_iterator = utf8::iterator<std::string::const_iterator>;

  // The empty text, predefined name 0.
  qstring();
  qstring(const std::string& text);
  // A null pointer gives the empty text; otherwise the bytes before the first zero byte.
  qstring(const char* text);
  qstring(const qstring& other) noexcept;
  // The source designates no node afterwards; it may only be destroyed or assigned to.
  qstring(qstring&& other) noexcept;
  qstring& operator=(const qstring& other) noexcept;
  qstring& operator=(qstring&& other) noexcept;
  ~qstring();

  const std::string& str() const { return node_->text; }
  std::size_t size() const { return node_->text.size(); }
  // index must be below size().
  char operator[](std::size_t index) const { return node_->text[index]; }
  std::size_t hash() const { return node_->hash; }
  std::int32_t id() const { return node_->id; }
  bool empty() const;

  // Code-point iterators over the UTF-8 text.
  const_iterator begin() const;
  const_iterator end() const;

  // a when b is empty, b when a is empty, otherwise the text of a followed by b.
  static qstring concat(const qstring& a, const qstring& b);
  // The text of a, "_" and b.
  static qstring join(const qstring& a, const qstring& b);

  friend bool operator==(const qstring& a, const qstring& b) { return a.node_ == b.node_; }
  // By id: consistent with equality, since no two live nodes share an id.
  friend bool operator<(const qstring& a, const qstring& b) { return a.id() < b.id(); }

 private:
  friend class string_pool;
  // Takes over one reference that the caller has already counted.
  explicit qstring(qstring_node* node) noexcept : node_(node) {}

  qstring_node* node_;
};

// Hashed containers use the stored hash.
inline std::size_t hash_value(const qstring& text) { return text.hash(); }

std::ostream& operator<<(std::ostream& out, const qstring& text);

// Predefined name id, 0 to static_string_count - 1.
qstring static_qstring(int id);

// The text between two quote characters with the quote, line feeds, control characters and
// non-ASCII escaped: per byte (\X%02x) when bytes is set, otherwise per UTF-8 code point
// (\x%02x, \u%04x, \U%08x). Malformed UTF-8 outside byte mode throws utfcpp's exception.
qstring quote_qstring(const qstring& text, char quote, bool bytes);
void escape_code_point(std::ostream& out, std::uint32_t value, int quote, bool bytes);

// Unlinks a node whose count reached zero from the pool; the caller frees it.
void qstring_release(qstring_node* node);

class string_pool {
 public:
  // The process-wide pool, created on the first call and never destroyed.
  static string_pool& instance();

  qstring intern(const std::string& text);

  // Every live node by its hash; holds no references.
  boost::unordered_multimap<std::size_t, qstring_node*> index;
  // A handle to each predefined name, in id order.
  boost::container::vector<qstring> statics;
  // Id of the next node created; only ever grows.
  std::int32_t next_id = 0;

 private:
  string_pool();
};

// Designates the empty text. Its initialiser brings the pool into being before main.
extern qstring empty_qstring;

}  // namespace tolvane
