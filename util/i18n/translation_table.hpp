// Translation tables: the translated texts of one language, read from a GNU gettext .mo
// catalogue.
//
// Both sides of every entry are interned, so a lookup is one hash probe by the stored hash
// and never compares text. A catalogue that cannot be read (wrong magic number or revision,
// offsets or lengths that lie outside the data, entries whose texts overlap so much that
// interning them would take far more memory than the catalogue's own size) is logged at the
// error level and leaves the table empty; nothing is thrown, and every lookup then falls back
// to the source text.
// Catalogue entries with a context or plural forms are stored under their raw key (texts
// joined by 0x04 or a zero byte) and their translations are not split; the catalogue's own
// plural formula is not used (see plural_form).
//
// Threads: a table is built once and may then be read from any thread.
#pragma once

#include <boost/unordered_map.hpp>
#include <cstdint>
#include <string>

#include "util/bin_istream.hpp"
#include "util/qstring.hpp"

namespace tolvane {

class string_table {
 public:
  // No translations, the empty language (plural form 0, ordinal suffix ".").
  string_table();
  // Reads the catalogue from the stream, which stands at the catalogue's first byte. Only the
  // bytes up to the last string the catalogue refers to are read, in one forward pass, so
  // the stream need not seek.
  string_table(const qstring& language, bin_istream& stream);

  // The translation of key, or key itself (the caller's own handle) when key is empty or
  // has no translation.
  const qstring& translate(const qstring& key) const;
  // The same; extra is there for callers that carry lookup data and is ignored.
  const qstring& translate(const qstring& key, std::uint64_t extra) const;
  std::string translate(const std::string& key) const;

  boost::unordered_map<qstring, qstring> translations;
  qstring language;

 private:
  void read_catalogue(bin_istream& stream);
};

}  // namespace tolvane
