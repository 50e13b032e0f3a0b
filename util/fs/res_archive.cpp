#include "util/fs/res_archive.hpp"

#include <algorithm>
#include <boost/filesystem/fstream.hpp>
#include <cstring>
#include <memory>

#include "util/bin_istream.hpp"
#include "util/exception.hpp"
#include "util/fs/host_name.hpp"
#include "util/hex.hpp"
#include "util/log.hpp"
#include "util/lzma.hpp"
#include "util/sha512.hpp"

namespace tolvane::fs {

namespace {

// Both magics fill exactly 16 bytes: the legacy one has no terminating zero, so it is spelled
// out; the versioned one ends in the zero of its string literal.
const char legacy_magic[16] = {'k', 'e', 's', 't', 'r', 'o', 'v', 'e',
                               ' ', 'a', 'r', 'c', 'h', 'i', 'v', 'e'};
const char versioned_magic[16] = "tolvane archive";

// Relative positions wrap around at 2^32, as the 32-bit fields do.
std::uint32_t absolute(std::uint32_t base, std::uint32_t relative) { return base + relative; }

void log_damaged(const std::string& reason) {
  log_error("Not a valid achive.");
  log_error("Damaged archive: %s", reason);
}

// The index as read, one entry after another, before it is sorted.
using res_index_entries = res_index::sequence_type;

// The entries in name order, each name once: of entries sharing a name the last one read wins.
// One sort, since inserting each entry at its place costs time growing with the square of the
// count for an index that is not already in name order.
res_index_entries sorted_by_name(res_index_entries entries) {
  const auto same_name = [](const auto& a, const auto& b) { return a.first == b.first; };
  std::stable_sort(entries.begin(), entries.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  // std::unique keeps the first of each run of one name: run backwards, that is the last read.
  const auto kept = std::unique(entries.rbegin(), entries.rend(), same_name);
  entries.erase(entries.begin(), kept.base());
  return entries;
}

}  // namespace

res_archive::res_archive(std::streambuf* buffer) { load(buffer); }

res_archive::res_archive(const std::string& file_name) { open(file_name); }

res_archive::~res_archive() {
  try {
    if (is_open()) close();
  } catch (const std::system_error&) {
  }
}

void res_archive::load(std::streambuf* buffer) {
  // Owned from the start, so a failure to lock below does not leak it.
  std::unique_ptr<std::streambuf> owned(buffer);
  if (is_open()) close();
  if (!owned) return;
  stream.attach(owned.release());

  char magic[16];
  stream.read(magic, sizeof magic);
  if (stream.gcount() < static_cast<std::streamsize>(sizeof magic)) {
    close();
    return;
  }
  std::int32_t version = -1;
  if (std::memcmp(magic, legacy_magic, sizeof magic) == 0) {
    version = -1;
  } else if (std::memcmp(magic, versioned_magic, sizeof magic) == 0) {
    bin_istream(stream).read_i32(version);
  } else {
    log_error("Not a valid achive.");
    log_error("First 16 bytes: %s", hex_encode(std::string(magic, sizeof magic)));
    close();
    return;
  }
  if (!read_index(version)) close();
}

bool res_archive::read_index(std::int32_t version) {
  if (!stream) {
    log_damaged("the version cannot be read.");
    return false;
  }
  stream.seekg(0, std::ios_base::end);
  const std::streamoff end = stream.tellg();
  if (!stream || end < 16) {
    log_damaged("the trailer cannot be read.");
    return false;
  }
  // Everything the index promises is checked against the real length before it is read or
  // allocated, so a damaged file cannot make the reader run past its end or loop on a count.
  const std::uint64_t file_size = static_cast<std::uint64_t>(end);
  bin_istream in(stream);
  stream.seekg(end - 8);
  std::uint32_t index_offset = 0;
  in.read_u32(index_offset);
  in.read_u32(base);
  const std::uint64_t index_position = absolute(base, index_offset);
  if (!stream || index_position + 4 > file_size) {
    log_damaged("the index lies beyond the end of the file.");
    return false;
  }
  stream.seekg(static_cast<std::streamoff>(index_position));
  std::int32_t count = 0;
  in.read_i32(count);
  has_checksums = version > 0;
  if (!stream) {
    log_damaged("the index cannot be read.");
    return false;
  }
  if (count <= 0) return true;

  const std::uint64_t entry_fields = 12 + (version >= 0 ? 4 : 0) + (version > 0 ? 64 : 0);
  std::uint64_t position = index_position + 4;
  if (static_cast<std::uint64_t>(count) > (file_size - position) / (4 + entry_fields)) {
    log_damaged("the index holds more entries than the file.");
    return false;
  }
  res_index_entries entries;
  entries.reserve(static_cast<std::size_t>(count));
  for (std::int32_t i = 0; i < count; ++i) {
    std::uint32_t name_length = 0;
    in.read_u32(name_length);
    position += 4;
    if (!stream || name_length + entry_fields > file_size - position) {
      log_damaged("an index entry runs past the end of the file.");
      return false;
    }
    std::string name(name_length, '\0');
    if (name_length > 0) stream.read(&name[0], name_length);
    res_entry entry;
    in.read_u32(entry.offset);
    in.read_u32(entry.stored_size);
    in.read_u32(entry.size);
    if (version >= 0) in.read_u32(entry.compressed);
    if (version > 0) {
      for (std::uint8_t& byte : entry.sha512) in.read_u8(byte);
    }
    position += name_length + entry_fields;
    if (!stream) {
      log_damaged("an index entry runs past the end of the file.");
      return false;
    }
    // An empty file is never read, so only the data that reads will reach must lie inside.
    if (entry.size != 0 &&
        std::uint64_t{absolute(base, entry.offset)} + entry.stored_size > file_size) {
      log_damaged("the data of '" + name + "' lies beyond the end of the file.");
      return false;
    }
    entries.emplace_back(std::move(name), entry);
  }
  index.adopt_sequence(boost::container::ordered_unique_range, sorted_by_name(std::move(entries)));
  return true;
}

void res_archive::open(const std::string& file_name) {
  auto buffer = std::make_unique<boost::filesystem::basic_filebuf<char>>();
  if (!names_no_host_file(file_name) &&
      buffer->open(boost::filesystem::path(file_name), std::ios_base::in | std::ios_base::binary)) {
    load(buffer.release());
    return;
  }
  log_error("res_archive: Unable to open file '%s'", file_name);
  close();
}

void res_archive::close() {
  std::lock_guard<std::mutex> lock(mutex);
  if (!stream.rdbuf()) return;
  stream.attach(nullptr);
  index.clear();
}

bool res_archive::is_open() {
  std::lock_guard<std::mutex> lock(mutex);
  return stream.rdbuf() != nullptr;
}

void res_archive::read(const std::string& name, std::string& out) {
  const auto found = index.find(name);
  if (found == index.end()) BOOST_THROW_EXCEPTION(file_not_found(name));
  const res_entry& entry = found->second;
  if (entry.size == 0) {
    out.clear();
    return;
  }

  std::string stored(entry.stored_size, '\0');
  std::streamsize got = 0;
  {
    std::lock_guard<std::mutex> lock(mutex);
    stream.clear();
    stream.seekg(static_cast<std::streamoff>(absolute(base, entry.offset)));
    stream.read(&stored[0], static_cast<std::streamsize>(stored.size()));
    got = stream.gcount();
  }
  if (got != static_cast<std::streamsize>(stored.size())) {
    BOOST_THROW_EXCEPTION(data_error("Truncated data of file %s", name));
  }
  if (has_checksums) {
    const sha512_digest digest = sha512(stored);
    if (!std::equal(digest.begin(), digest.end(), entry.sha512.begin())) {
      BOOST_THROW_EXCEPTION(data_error("Invalid sha512 checksum on file %s", name));
    }
  }
  if (entry.compressed != 0) {
    lzma_decompress(stored, out);
  } else {
    out.swap(stored);
  }
}

bool res_archive::exists(const std::string& name) { return index.find(name) != index.end(); }

name_list res_archive::list(const std::string& prefix) {
  name_list names;
  for (auto it = index.lower_bound(prefix); it != index.end(); ++it) {
    if (it->first.compare(0, prefix.size(), prefix) != 0) break;
    names.push_back(it->first);
  }
  return names;
}

}  // namespace tolvane::fs
