/*
 * Hands out shared handles to interned texts. intern finds a text by its hash in the pool's
 * multimap and either counts another reference on the matching node or creates a node with the
 * next id. Handles share that node through an atomic count, and the handle dropping the last
 * reference unlinks the node from the index and frees it. The pool is built on the first
 * instance() call and interns the predefined names first, so empty() and static_qstring work from
 * its statics. The file also quotes texts with escapes.
 */
#include "util/qstring.hpp"

#include <boost/format.hpp>
#include <cstdint>
#include <cstring>
#include <memory>
#include <ostream>
#include <sstream>
#include <utility>

#include "util/log.hpp"
#include "util/static_strings.hpp"

namespace tolvane {

static_assert(sizeof(std::size_t) == 8, "the text hash is a 64-bit value");

// Each byte is mixed alone (multiply, shift-xor, multiply) and then folded into h, so the result
// depends on byte order and length.
std::size_t hash_text(std::string_view text) {
  constexpr std::uint64_t multiplier = 0xc6a4a7935bd1e995u;
  std::uint64_t h = 0;
  for (const char c : text) {
    // Signed on every platform, so bytes from 0x80 mix in as -128 to -1 everywhere.
    std::uint64_t k = static_cast<std::uint64_t>(std::int64_t{static_cast<signed char>(c)});
    k *= multiplier;
    k ^= k >> 47;
    k *= multiplier;
    h ^= k;
    h *= multiplier;
    h += 0xe6546b64u;
  }
  return h;
}

qstring_node::qstring_node(const std::string& text, std::size_t hash) : text(text), hash(hash) {}

qstring_node::qstring_node(const char* text, std::size_t hash) : text(text), hash(hash) {}

namespace {

void add_reference(qstring_node* node) {
  if (node) node->refcount.fetch_add(1, std::memory_order_relaxed);
}

void drop_reference(qstring_node* node) {
  if (!node) return;
  // fetch_sub returns the count before the decrement, so 1 means this handle held the last
  // reference; acq_rel makes other threads' earlier uses of the node finish before it is unlinked
  // and deleted.
  if (node->refcount.fetch_sub(1, std::memory_order_acq_rel) == 1) {
    qstring_release(node);
    delete node;
  }
}

}  // namespace

// The copy from statics counts its own reference, which this handle then takes over.
qstring::qstring() : qstring(static_qstring(0)) {}

qstring::qstring(const std::string& text) : qstring(string_pool::instance().intern(text)) {}

qstring::qstring(const char* text)
    : qstring(text ? string_pool::instance().intern(text) : static_qstring(0)) {}

qstring::qstring(const qstring& other) noexcept : node_(other.node_) { add_reference(node_); }

// The source is left null, which drop_reference ignores, so destroying it later does nothing.
qstring::qstring(qstring&& other) noexcept : node_(std::exchange(other.node_, nullptr)) {}

qstring& qstring::operator=(const qstring& other) noexcept {
  // Count the new reference before dropping the old one: on self-assignment the node
  // would otherwise die under us.
  add_reference(other.node_);
  drop_reference(std::exchange(node_, other.node_));
  return *this;
}

qstring& qstring::operator=(qstring&& other) noexcept {
  // Without the check a self-move would null node_ and leak the reference it held.
  if (this != &other) drop_reference(std::exchange(node_, std::exchange(other.node_, nullptr)));
  return *this;
}

qstring::~qstring() { drop_reference(node_); }

bool qstring::empty() const { return node_ == string_pool::instance().statics[0].node_; }

qstring::const_iterator qstring::begin() const {
  const std::string& text = str();
  return const_iterator(text.begin(), text.begin(), text.end());
}

qstring::const_iterator qstring::end() const {
  const std::string& text = str();
  return const_iterator(text.end(), text.begin(), text.end());
}

// Returning an existing handle skips hashing and interning when one side adds nothing.
qstring qstring::concat(const qstring& a, const qstring& b) {
  if (b.empty()) return a;
  if (a.empty()) return b;
  return qstring(a.str() + b.str());
}

qstring qstring::join(const qstring& a, const qstring& b) {
  return qstring(a.str() + "_" + b.str());
}

std::ostream& operator<<(std::ostream& out, const qstring& text) {
  return out.write(text.str().data(), static_cast<std::streamsize>(text.size()));
}

qstring static_qstring(int id) { return string_pool::instance().statics[id]; }

void escape_code_point(std::ostream& out, std::uint32_t value, int quote, bool bytes) {
  if (quote >= 0 && value == static_cast<std::uint32_t>(quote)) {
    out << '\\' << static_cast<char>(quote);
  } else if (value >= 32 && value <= 126) {
    out << static_cast<char>(value);
  } else if (value == 10) {
    out << "\\n";
  } else if (value > 0xFFFF) {
    out << boost::format("\\U%08x") % value;
  } else if (value > 255) {
    out << boost::format("\\u%04x") % value;
  } else {
    out << boost::format(bytes ? "\\X%02x" : "\\x%02x") % value;
  }
}

qstring quote_qstring(const qstring& text, char quote, bool bytes) {
  // A quote character from 0x80 up becomes negative here and so never matches.
  const int quote_value = static_cast<signed char>(quote);
  std::ostringstream out;
  out << quote;
  const std::string& s = text.str();
  if (bytes) {
    // Taken unsigned, so bytes from 0x80 arrive as 128 to 255 and get the \X form.
    for (const char c : s) escape_code_point(out, static_cast<unsigned char>(c), quote_value, true);
  } else {
    for (auto it = s.begin(); it != s.end();) {
      // utf8::next advances it past one code point and returns that code point.
      escape_code_point(out, utf8::next(it, s.end()), quote_value, false);
    }
  }
  out << quote;
  return qstring(out.str());
}

void qstring_release(qstring_node* node) {
  auto& index = string_pool::instance().index;
  if (index.empty()) return;
  // Only nodes with the same hash can be this one. Equal texts share a node, so at most one entry
  // matches.
  const auto range = index.equal_range(node->hash);
  for (auto it = range.first; it != range.second; ++it) {
    if (it->second == node) {
      index.erase(it);
      return;
    }
  }
}

string_pool::string_pool() {
  log_info("Initializing static strings...");
  statics.reserve(static_string_count);
  for (const std::string_view name : static_strings) {
    // On the fresh pool next_id starts at 0, so the nth new text interned here gets id n.
    statics.push_back(intern(std::string(name)));
  }
}

string_pool& string_pool::instance() {
  // Never destroyed: handles in other statics drop their references during exit.
  static string_pool* const pool = new string_pool();
  return *pool;
}

qstring string_pool::intern(const std::string& text) {
  const std::size_t h = hash_text(text);
  if (!index.empty()) {
    const auto range = index.equal_range(h);
    for (auto it = range.first; it != range.second; ++it) {
      qstring_node* const node = it->second;
      // Lengths are compared first, and bytes only when both are equal and non-empty.
      if (node->text.size() == text.size() &&
          (text.empty() || std::memcmp(node->text.data(), text.data(), text.size()) == 0)) {
        add_reference(node);
        return qstring(node);
      }
    }
  }
  auto node = std::make_unique<qstring_node>(text, h);
  // The one reference belongs to the handle returned below.
  node->refcount = 1;
  node->id = next_id++;
  index.emplace(h, node.get());
  return qstring(node.release());
}

qstring empty_qstring;

}  // namespace tolvane
