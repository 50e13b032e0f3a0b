#include "util/i18n/translation_table.hpp"

#include <algorithm>
#include <boost/endian/conversion.hpp>
#include <boost/exception/get_error_info.hpp>
#include <vector>

#include "util/exception.hpp"
#include "util/log.hpp"

namespace tolvane {

namespace {

constexpr std::uint32_t mo_magic = 0x950412de;
constexpr std::uint32_t mo_magic_swapped = 0xde120495;
// The input is taken in steps of this many bytes, so a damaged offset or length can make the
// reader hold no more than the input has plus one step.
constexpr std::uint64_t read_step = 64 * 1024;
// Entries may point at shared or overlapping bytes, and each is interned whole, so without a
// bound a small catalogue could make the table hold text that grows with the square of its
// size. The distinct byte ranges of all entries, each counted once (a writer may let entries
// share a string), may hold at most this many bytes per byte of the catalogue. msgfmt stores
// every string once, so its catalogues stay below 1; the rest is room for writers that let
// one string end inside another.
constexpr std::uint64_t text_bytes_per_catalogue_byte = 4;

// Where one source or translated text lies in the catalogue.
struct text_range {
  std::uint64_t offset;
  std::uint64_t length;
  bool operator<(const text_range& other) const {
    return offset != other.offset ? offset < other.offset : length < other.length;
  }
  bool operator==(const text_range& other) const {
    return offset == other.offset && length == other.length;
  }
};

// The bytes of text that interning every range would create, each distinct range once.
std::uint64_t distinct_text_bytes(std::vector<text_range> ranges) {
  std::sort(ranges.begin(), ranges.end());
  ranges.erase(std::unique(ranges.begin(), ranges.end()), ranges.end());
  std::uint64_t total = 0;
  for (const text_range& range : ranges) total += range.length;
  return total;
}

// bin_istream has no state query of its own; its fail() reports the read position, which is
// -1 once a read has run past the end of the input.
bool input_ran_out(const bin_istream& in) {
  try {
    in.fail(std::string());
  } catch (const parse_error& e) {
    const int* position = boost::get_error_info<stream_pos>(e);
    return position == nullptr || *position < 0;
  }
  return true;
}

// The catalogue's bytes from its start, read forward as far as the entries need them.
class catalogue_bytes {
 public:
  explicit catalogue_bytes(bin_istream& in) : in_(in) {}

  // Whether the input holds at least extent bytes. The catalogue is a table of offsets, so
  // no entry is followed before this has said that its bytes are there.
  bool has(std::uint64_t extent) {
    if (ran_out_) return extent <= bytes_.size();
    while (bytes_.size() < extent) {
      const auto step = static_cast<std::size_t>(std::min(extent - bytes_.size(), read_step));
      const std::size_t old_size = bytes_.size();
      bytes_.resize(old_size + step);
      for (std::size_t i = 0; i < step; ++i) in_.read_u8(bytes_[old_size + i]);
      if (input_ran_out(in_)) {
        // Where in the step the input ended is unknown; none of the step counts.
        bytes_.resize(old_size);
        ran_out_ = true;
        return false;
      }
    }
    return true;
  }

  // Only for bytes that has() confirmed.
  std::uint32_t number(std::uint64_t offset, bool swapped) const {
    const auto* at = reinterpret_cast<const unsigned char*>(bytes_.data() + offset);
    return swapped ? boost::endian::load_big_u32(at) : boost::endian::load_little_u32(at);
  }
  std::string text(const text_range& range) const {
    return bytes_.substr(range.offset, range.length);
  }
  // The bytes read so far: as far as the furthest extent that has() confirmed.
  std::uint64_t size() const { return bytes_.size(); }

 private:
  bin_istream& in_;
  std::string bytes_;
  bool ran_out_ = false;
};

}  // namespace

string_table::string_table() : translations(16) { translations.max_load_factor(1.0f); }

string_table::string_table(const qstring& language, bin_istream& stream)
    : translations(16), language(language) {
  translations.max_load_factor(1.0f);
  read_catalogue(stream);
}

void string_table::read_catalogue(bin_istream& stream) {
  catalogue_bytes bytes(stream);
  if (!bytes.has(4)) {
    log_error("String table missing magic number.");
    return;
  }
  const std::uint32_t magic = bytes.number(0, false);
  if (magic != mo_magic && magic != mo_magic_swapped) {
    log_error("String table missing magic number.");
    return;
  }
  const bool swapped = magic == mo_magic_swapped;
  if (!bytes.has(8)) {
    log_error("String table truncated.");
    return;
  }
  const std::uint32_t revision = bytes.number(4, swapped);
  if (revision != 0) {
    log_error("Unsupported string table version number: %s", revision);
    return;
  }
  if (!bytes.has(20)) {
    log_error("String table truncated.");
    return;
  }
  const std::uint32_t count = bytes.number(8, swapped);
  const std::uint64_t sources = bytes.number(12, swapped);
  const std::uint64_t targets = bytes.number(16, swapped);
  if (count == 0) return;
  const std::uint64_t table_bytes = 8 * static_cast<std::uint64_t>(count);
  if (!bytes.has(std::max(sources, targets) + table_bytes)) {
    log_error("String table truncated.");
    return;
  }

  // Every entry is checked before any is interned, so a damaged catalogue claims no memory
  // for its texts and leaves the table empty.
  std::vector<text_range> ranges;
  ranges.reserve(2 * static_cast<std::size_t>(count));
  for (std::uint32_t i = 0; i < count; ++i) {
    const text_range source{bytes.number(sources + 8 * i + 4, swapped),
                            bytes.number(sources + 8 * i, swapped)};
    const text_range target{bytes.number(targets + 8 * i + 4, swapped),
                            bytes.number(targets + 8 * i, swapped)};
    if (!bytes.has(source.offset + source.length) || !bytes.has(target.offset + target.length)) {
      // A table with some entries missing would mix languages on screen, so a damaged
      // catalogue gives no translations at all.
      log_error("String table entry %s lies outside the data.", i);
      return;
    }
    ranges.push_back(source);
    ranges.push_back(target);
  }
  const std::uint64_t text_bytes = distinct_text_bytes(ranges);
  if (text_bytes > text_bytes_per_catalogue_byte * bytes.size()) {
    log_error("String table entries overlap: %s bytes of text in a catalogue of %s bytes.",
              text_bytes, bytes.size());
    return;
  }

  for (std::size_t i = 0; i < ranges.size(); i += 2)
    translations[qstring(bytes.text(ranges[i]))] = qstring(bytes.text(ranges[i + 1]));
}

const qstring& string_table::translate(const qstring& key) const {
  if (key.empty() || translations.empty()) return key;
  const auto found = translations.find(key);
  return found == translations.end() ? key : found->second;
}

const qstring& string_table::translate(const qstring& key, std::uint64_t) const {
  return translate(key);
}

std::string string_table::translate(const std::string& key) const {
  return translate(qstring(key)).str();
}

}  // namespace tolvane
