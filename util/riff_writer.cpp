#include "util/riff_writer.hpp"

namespace tolvane {

namespace {

constexpr std::uint32_t riff_id = 0x46464952;  // "RIFF"
constexpr std::uint32_t list_id = 0x5453494c;  // "LIST"

std::uint32_t write_position(std::ostream& stream) {
  return static_cast<std::uint32_t>(stream.tellp());
}

}  // namespace

std::uint32_t four_cc(const qstring& code) {
  const std::string& text = code.str();
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < 4; ++i) {
    // Taken unsigned, so a byte above 127 stays that byte and does not spill into the others.
    const std::uint32_t byte = i < text.size() ? static_cast<unsigned char>(text[i]) : ' ';
    value |= byte << (8 * i);
  }
  return value;
}

riff_writer::riff_writer(const qstring& form_type) : riff_writer(four_cc(form_type)) {}

riff_writer::riff_writer(std::uint32_t form_type) : out(buffer) { begin_riff(form_type); }

void riff_writer::open(std::uint32_t id) {
  out.write_i32(id);
  open_sizes.push_back(write_position(buffer));
  out.write_i32(std::uint32_t{0});
}

std::ostream& riff_writer::begin_riff(std::uint32_t type) {
  open(riff_id);
  out.write_i32(type);
  return buffer;
}

void riff_writer::begin_list(const qstring& type) { begin_list(four_cc(type)); }

std::ostream& riff_writer::begin_list(std::uint32_t type) {
  open(list_id);
  out.write_i32(type);
  return buffer;
}

bin_ostream& riff_writer::begin_chunk(const qstring& id) { return begin_chunk(four_cc(id)); }

bin_ostream& riff_writer::begin_chunk(std::uint32_t id) {
  open(id);
  return out;
}

void riff_writer::end_chunk() {
  if (open_sizes.empty()) return;
  const std::uint32_t end = write_position(buffer);
  const std::size_t size_field = open_sizes.back();
  open_sizes.pop_back();
  buffer.seekp(static_cast<std::streamoff>(size_field));
  out.write_i32(static_cast<std::uint32_t>(end - size_field - 4));
  buffer.seekp(end);
  // The pad byte keeps the next chunk on an even position; it belongs to the enclosing
  // chunk, which is still open and counts it when it closes.
  if (end % 2 != 0) out.write_u8(std::uint8_t{0});
}

}  // namespace tolvane
