#include "util/i18n/translation_table.hpp"

#include <utility>
#include <vector>

#include "util/bin_istream.hpp"
#include "util/log.hpp"

namespace tolvane {

namespace {

constexpr std::uint32_t mo_magic = 0x950412de;
constexpr std::uint32_t mo_magic_swapped = 0xde120495;

std::uint32_t byte_swap(std::uint32_t value) {
  return (value >> 24) | ((value >> 8) & 0xff00) | ((value << 8) & 0xff0000) | (value << 24);
}

struct string_descriptor {
  std::uint32_t length;
  std::uint32_t offset;
};

}  // namespace

string_table::string_table() : translations(16) { translations.max_load_factor(1.0f); }

string_table::string_table(const qstring& language, std::istream& stream)
    : translations(16), language(language) {
  translations.max_load_factor(1.0f);
  read_catalogue(stream);
}

void string_table::read_catalogue(std::istream& stream) {
  // Every offset is checked against the size of the data before it is followed, so a damaged
  // catalogue can neither send the reader past the end nor make it allocate for data that is
  // not there.
  const std::streampos start = stream.tellg();
  stream.seekg(0, std::ios::end);
  const std::streamoff size = stream.tellg();
  stream.seekg(start);
  if (start < 0 || size < 0 || !stream) {
    log_error("String table stream cannot seek.");
    return;
  }

  bin_istream in(stream);
  std::uint32_t magic = 0;
  in.read_u32(magic);
  if (magic != mo_magic && magic != mo_magic_swapped) {
    log_error("String table missing magic number.");
    return;
  }
  const bool swapped = magic == mo_magic_swapped;
  const auto read_number = [&]() {
    std::uint32_t value = 0;
    in.read_u32(value);
    return swapped ? byte_swap(value) : value;
  };

  const std::uint32_t revision = read_number();
  if (revision != 0) {
    log_error("Unsupported string table version number: %s", revision);
    return;
  }
  const std::uint32_t count = read_number();
  const std::uint32_t sources_offset = read_number();
  const std::uint32_t targets_offset = read_number();
  if (!stream) {
    log_error("String table truncated.");
    return;
  }

  const auto fits = [size](std::uint64_t offset, std::uint64_t length) {
    return offset <= static_cast<std::uint64_t>(size) &&
           length <= static_cast<std::uint64_t>(size) - offset;
  };
  const std::uint64_t table_bytes = 8 * static_cast<std::uint64_t>(count);
  if (!fits(sources_offset, table_bytes) || !fits(targets_offset, table_bytes)) {
    log_error("String table truncated.");
    return;
  }

  const auto read_descriptors = [&](std::uint32_t offset) {
    std::vector<string_descriptor> descriptors(count);
    stream.seekg(offset);
    for (string_descriptor& d : descriptors) {
      d.length = read_number();
      d.offset = read_number();
    }
    return descriptors;
  };
  const std::vector<string_descriptor> sources = read_descriptors(sources_offset);
  const std::vector<string_descriptor> targets = read_descriptors(targets_offset);

  const auto read_text = [&](const string_descriptor& d, std::string& text) {
    if (!fits(d.offset, d.length)) return false;
    text.assign(d.length, '\0');
    stream.seekg(d.offset);
    stream.read(&text[0], static_cast<std::streamsize>(d.length));
    return static_cast<bool>(stream);
  };
  std::string source;
  std::string target;
  for (std::uint32_t i = 0; i < count; ++i) {
    if (!read_text(sources[i], source) || !read_text(targets[i], target)) {
      // A table with some entries missing would mix languages on screen, so a damaged
      // catalogue gives no translations at all.
      translations.clear();
      log_error("String table entry %s lies outside the data.", i);
      return;
    }
    translations[qstring(source)] = qstring(target);
  }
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
