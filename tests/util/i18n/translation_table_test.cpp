/*
 * Checks that string_table loads gettext .mo catalogues from a bin_istream, from bytes built by
 * hand or compiled by msgfmt. load passes the bytes to the table constructor while a capture_sink
 * collects the log lines and stderr is captured and thrown away, so each test can check both the
 * table and the log. build_mo and mo_with_descriptors write the 28-byte header, then the source
 * and translation descriptor tables of (length, offset) pairs, then the strings. The cases cover
 * both byte orders, large and empty catalogues, damaged ones that must give one error line and an
 * empty table, and overlapping entries whose text would grow far past the catalogue's size.
 */
#include "util/i18n/translation_table.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "tests/util/tool_pipe.hpp"
#include "util/log.hpp"

namespace {

using tolvane::qstring;
using tolvane::string_table;

// Keeps every logged line with its numeric level, so tests can check both the level and the text.
class capture_sink : public tolvane::logger {
 public:
  void write(int level, const std::string& line) override { lines.emplace_back(level, line); }
  // The text of each line after "[time level] ".
  std::vector<std::string> texts() const {
    // texts cuts everything up to and including the first "] " and also the last byte. For example
    // "[t] ab\n" has close = 2 and gives substr(4, 7 - 2 - 3) = "ab".
    std::vector<std::string> result;
    for (const auto& l : lines) {
      const std::size_t close = l.second.find("] ");
      result.push_back(l.second.substr(close + 2, l.second.size() - close - 3));
    }
    return result;
  }
  std::vector<std::pair<int, std::string>> lines;
};

// Loads a catalogue from bytes, with the log lines it wrote.
struct loaded {
  string_table table;
  std::vector<std::pair<int, std::string>> lines;
  std::vector<std::string> texts;
};

// The sink is created before loading so it catches the constructor's log lines, which are copied
// out before it goes out of scope.
loaded load(const std::string& bytes, const char* language = "de") {
  capture_sink sink;
  std::istringstream in(bytes);
  tolvane::bin_istream stream(in);
  testing::internal::CaptureStderr();
  // The constructor reads the whole catalogue here and reports bad data as a log line, not as an
  // exception, as the damage cases expect.
  string_table table(qstring(language), stream);
  testing::internal::GetCapturedStderr();
  return {std::move(table), sink.lines, sink.texts()};
}

// A .mo catalogue built by hand, in the layout msgfmt writes: the header, the two descriptor
// tables, then the strings with their terminating zero bytes.
struct mo_entry {
  std::string source;
  std::string target;
};

// Writes the value as four bytes, most significant first when big_endian is set. For example
// 0x950412de becomes 95 04 12 de big-endian and de 12 04 95 little-endian.
void put32(std::string& out, std::uint32_t value, bool big_endian) {
  for (int i = 0; i < 4; ++i) {
    const int shift = big_endian ? 24 - 8 * i : 8 * i;
    out.push_back(static_cast<char>((value >> shift) & 0xff));
  }
}

// Overwrites four bytes at the given offset, always little-endian, so it fits only little-endian
// catalogues. at + 4 must lie within out.
void set32(std::string& out, std::size_t at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) out[at + i] = static_cast<char>((value >> (8 * i)) & 0xff);
}

// The header is magic, revision 0, entry count, the offsets of the source and translation
// descriptor tables, then a hash table size and offset that are both 0. With n entries the tables
// start at 28 and 28 + 8n and the strings at 28 + 16n, so hello_entries gives 28, 44 and 60.
std::string build_mo(const std::vector<mo_entry>& entries, bool big_endian = false) {
  const auto n = static_cast<std::uint32_t>(entries.size());
  const std::uint32_t sources = 28;
  const std::uint32_t targets = sources + 8 * n;
  std::uint32_t data = targets + 8 * n;
  std::string out;
  put32(out, 0x950412de, big_endian);
  put32(out, 0, big_endian);
  put32(out, n, big_endian);
  put32(out, sources, big_endian);
  put32(out, targets, big_endian);
  put32(out, 0, big_endian);
  put32(out, 0, big_endian);
  std::string strings;
  std::vector<std::pair<std::uint32_t, std::uint32_t>> source_desc, target_desc;
  // All sources come first, then all translations, each with its zero byte. data holds the
  // absolute offset of the next string, and the stored lengths leave the zero byte out.
  for (const mo_entry& e : entries) {
    source_desc.emplace_back(static_cast<std::uint32_t>(e.source.size()), data);
    strings += e.source + '\0';
    data += static_cast<std::uint32_t>(e.source.size() + 1);
  }
  for (const mo_entry& e : entries) {
    target_desc.emplace_back(static_cast<std::uint32_t>(e.target.size()), data);
    strings += e.target + '\0';
    data += static_cast<std::uint32_t>(e.target.size() + 1);
  }
  for (const auto& d : source_desc)
    put32(out, d.first, big_endian), put32(out, d.second, big_endian);
  for (const auto& d : target_desc)
    put32(out, d.first, big_endian), put32(out, d.second, big_endian);
  return out + strings;
}

// The empty key is the catalogue header, so a loaded table holds two entries but gives a
// translation for only one key.
const std::vector<mo_entry> hello_entries = {{"", "Content-Type: text/plain; charset=UTF-8\n"},
                                             {"Hello", "Hallo"}};

// For a missing key, translate returns a reference to the caller's own qstring, which is checked
// by address, and the empty header key never returns the header text. The std::string overload
// returns text, and the extra number does not change this lookup.
void expect_hello_table(const loaded& result) {
  EXPECT_TRUE(result.lines.empty());
  const string_table& table = result.table;
  EXPECT_EQ(table.language, qstring("de"));
  EXPECT_EQ(table.translations.size(), 2u);
  EXPECT_EQ(table.translate(qstring("Hello")).str(), "Hallo");
  const qstring bye("Bye");
  EXPECT_EQ(&table.translate(bye), &bye) << "a missing key gives the caller's own handle";
  const qstring empty;
  EXPECT_EQ(&table.translate(empty), &empty) << "the header is never returned";
  EXPECT_EQ(table.translate(std::string("Hello")), "Hallo");
  EXPECT_EQ(table.translate(qstring("Hello"), 12345).str(), "Hallo");
}

TEST(StringTable, ReadsLittleEndianCatalogue) { expect_hello_table(load(build_mo(hello_entries))); }

TEST(StringTable, ReadsBigEndianCatalogue) {
  const std::string bytes = build_mo(hello_entries, true);
  // The magic appears in big-endian order, which is the only place the reader can learn the byte
  // order from.
  ASSERT_EQ(bytes.substr(0, 4), std::string("\x95\x04\x12\xde"));
  expect_hello_table(load(bytes));
}

// A default table has language id 0, no entries, 16 buckets and a load factor of 1, and it returns
// every key unchanged.
TEST(StringTable, DefaultTableTranslatesNothing) {
  const string_table table;
  EXPECT_EQ(table.language.id(), 0);
  EXPECT_TRUE(table.translations.empty());
  EXPECT_EQ(table.translations.bucket_count(), 16u);
  EXPECT_EQ(table.translations.max_load_factor(), 1.0f);
  const qstring key("Hello");
  EXPECT_EQ(&table.translate(key), &key);
  EXPECT_EQ(table.translate(std::string("Hello")), "Hello");
}

// Both entries have the same source, and the later one stays.
TEST(StringTable, LaterDuplicateReplacesEarlier) {
  const loaded result = load(build_mo({{"Hello", "Hallo"}, {"Hello", "Servus"}}));
  EXPECT_EQ(result.table.translate(qstring("Hello")).str(), "Servus");
}

// Big enough that the reader takes the input in several steps.
TEST(StringTable, ReadsLargeCatalogue) {
  std::vector<mo_entry> entries;
  for (int i = 0; i < 3000; ++i)
    entries.push_back({"key " + std::to_string(i), "value " + std::to_string(i)});
  const std::string long_text(150000, 'x');
  entries.push_back({"long", long_text});
  const loaded result = load(build_mo(entries, true));
  EXPECT_TRUE(result.lines.empty());
  EXPECT_EQ(result.table.translations.size(), 3001u);
  EXPECT_EQ(result.table.translate(std::string("key 0")), "value 0");
  EXPECT_EQ(result.table.translate(std::string("key 2999")), "value 2999");
  EXPECT_EQ(result.table.translate(std::string("long")), long_text);
}

// A catalogue with zero entries is valid: nothing is logged and only the language is set.
TEST(StringTable, EmptyCatalogueGivesEmptyTableWithoutError) {
  const loaded result = load(build_mo({}));
  EXPECT_TRUE(result.lines.empty());
  EXPECT_TRUE(result.table.translations.empty());
  EXPECT_EQ(result.table.language, qstring("de"));
}

// Every damaged catalogue is one error line and an empty table that keeps its language; no
// read goes past the data and nothing is allocated for data that is not there.
TEST(StringTable, DamagedCataloguesLogOneErrorAndStayEmpty) {
  // Its strings are the empty key at 60, "Hello" at 61, the 40-byte header text at 67 and "Hallo"
  // at 108, each with a zero byte after it, for 114 bytes in all.
  const std::string good = build_mo(hello_entries);
  // Offsets into good: the descriptor tables start at 28 (sources) and 44 (targets).
  struct damage_case {
    const char* name;
    std::string bytes;
    const char* message;
  };
  // Copies the little-endian good catalogue with one 32-bit field replaced at the given byte
  // offset.
  const auto patched = [&](std::size_t at, std::uint32_t value) {
    std::string bytes = good;
    set32(bytes, at, value);
    return bytes;
  };
  // The count is at 8 and the table offsets are at 12 and 16. Source entry 1 keeps its length at
  // 36 and its offset at 40, translation entry 0 its length at 44, and translation entry 1 its
  // length at 52 and offset at 56. A count of 0x20000000 would need 4 GiB of descriptors. In the
  // wrap case 0xfffffff0 + 0x20 overflows 32 bits to 0x10, which would look in range if added
  // without a check.
  const std::vector<damage_case> cases = {
      {"zero magic", patched(0, 0), "String table missing magic number."},
      {"empty stream", "", "String table missing magic number."},
      {"two bytes", "\xde\x12", "String table missing magic number."},
      {"revision 1", patched(4, 1), "Unsupported string table version number: 1"},
      {"big-endian revision",
       [] {
         std::string b = build_mo(hello_entries, true);
         // Byte 7 is the low byte of the big-endian revision field, so reporting 2 shows the
         // revision is read in the file's own byte order.
         b[7] = 2;
         return b;
       }(),
       "Unsupported string table version number: 2"},
      {"header cut short", good.substr(0, 14), "String table truncated."},
      {"huge count", patched(8, 0x20000000), "String table truncated."},
      {"source table past end", patched(12, 0xfffffff0), "String table truncated."},
      {"translation table past end", patched(16, static_cast<std::uint32_t>(good.size())),
       "String table truncated."},
      {"descriptors cut off", good.substr(0, 50), "String table truncated."},
      {"source offset past end", patched(28 + 12, 0x7fffffff),
       "String table entry 1 lies outside the data."},
      {"source length past end", patched(28 + 8, 0x10000000),
       "String table entry 1 lies outside the data."},
      {"translation length past end", patched(44, 0xffffffff),
       "String table entry 0 lies outside the data."},
      {"offset plus length wraps",
       [&] {
         std::string b = patched(44 + 8, 0x20);
         set32(b, 44 + 12, 0xfffffff0);
         return b;
       }(),
       "String table entry 1 lies outside the data."},
      {"last string cut off", good.substr(0, good.size() - 3),
       "String table entry 1 lies outside the data."},
  };
  for (const damage_case& c : cases) {
    // Adds the case name to every failure inside this iteration.
    SCOPED_TRACE(c.name);
    const loaded result = load(c.bytes);
    ASSERT_EQ(result.lines.size(), 1u);
    EXPECT_EQ(result.lines[0].first, 3);
    EXPECT_EQ(result.texts[0], c.message);
    EXPECT_TRUE(result.table.translations.empty());
    EXPECT_EQ(result.table.language, qstring("de"));
    const qstring key("Hello");
    EXPECT_EQ(&result.table.translate(key), &key);
  }
}

// A little-endian catalogue with free-form descriptors: the header, the source and the
// translation descriptors (length, offset) as given, then the strings, which start at
// mo_strings_offset(count).
std::uint32_t mo_strings_offset(std::uint32_t count) { return 28 + 16 * count; }

// The count comes from source_desc only, so the caller must pass as many translation descriptors.
// The source table starts at 28 and the translation table right after it.
std::string mo_with_descriptors(
    const std::vector<std::pair<std::uint32_t, std::uint32_t>>& source_desc,
    const std::vector<std::pair<std::uint32_t, std::uint32_t>>& target_desc,
    const std::string& strings) {
  const auto count = static_cast<std::uint32_t>(source_desc.size());
  std::string out;
  for (std::uint32_t value : {0x950412deu, 0u, count, 28u, 28 + 8 * count, 0u, 0u})
    put32(out, value, false);
  for (const auto& d : source_desc) put32(out, d.first, false), put32(out, d.second, false);
  for (const auto& d : target_desc) put32(out, d.first, false), put32(out, d.second, false);
  return out + strings;
}

// A catalogue whose entries all point into one shared run of bytes: entry i's source is the
// first 2i + 1 bytes and its translation the first 2i + 2, so every text is distinct and
// interning them all would take memory that grows with the square of the entry count.
std::string overlapping_catalogue(std::uint32_t count) {
  // For count 4 the strings start at 92 and hold 8 bytes of x, and entry 3 reads 7 bytes as its
  // source and 8 as its translation.
  const std::uint32_t data = mo_strings_offset(count);
  std::vector<std::pair<std::uint32_t, std::uint32_t>> source_desc, target_desc;
  for (std::uint32_t i = 0; i < count; ++i) {
    source_desc.emplace_back(2 * i + 1, data);
    target_desc.emplace_back(2 * i + 2, data);
  }
  return mo_with_descriptors(source_desc, target_desc, std::string(2 * count, 'x'));
}

TEST(StringTable, OverlappingEntriesBeyondTheCatalogueSizeAreRejectedBeforeInterning) {
  // Sources of 1, 3, ..., 4095 bytes and translations of 2, 4, ..., 4096 bytes add up to 2048 ×
  // 4097 = 8390656 bytes of text, from a file of 28 + 16 × 2048 + 4096 = 36892 bytes.
  const std::string bytes = overlapping_catalogue(2048);
  ASSERT_LT(bytes.size(), 40000u);  // about 8 MB of text once interned
  // The shared pool's next_id is read before and after loading. Any text interned before the
  // catalogue is refused would have moved it.
  const std::int32_t next_id = tolvane::string_pool::instance().next_id;
  const loaded result = load(bytes);
  EXPECT_EQ(tolvane::string_pool::instance().next_id, next_id) << "texts were interned";
  ASSERT_EQ(result.lines.size(), 1u);
  EXPECT_EQ(result.lines[0].first, 3);
  EXPECT_EQ(result.texts[0], "String table entries overlap: " + std::to_string(2048u * 4097u) +
                                 " bytes of text in a catalogue of " +
                                 std::to_string(bytes.size()) + " bytes.");
  EXPECT_TRUE(result.table.translations.empty());
  EXPECT_EQ(result.table.language, qstring("de"));
}

// A little overlap costs little, and entries that share one string count it once: both read
// whole.
TEST(StringTable, SharedAndSlightlyOverlappingEntriesReadWhole) {
  // Here the texts total 4 × 9 = 36 bytes in a 100-byte catalogue, so the overlap is accepted and
  // entry 1 maps "xxx" to "xxxx".
  const loaded small = load(overlapping_catalogue(4));
  EXPECT_TRUE(small.lines.empty());
  EXPECT_EQ(small.table.translations.size(), 4u);
  EXPECT_EQ(small.table.translate(std::string("xxx")), "xxxx");

  // 1000 sources with one shared 4000-byte translation.
  const std::uint32_t count = 1000;
  // Each four-digit key has its own offset, and every translation points to the same 4000 bytes
  // after them. Counted once per entry that would be 4 MB of text, from a 24028-byte catalogue.
  const std::uint32_t data = mo_strings_offset(count);
  const std::string shared(4000, 'y');
  std::vector<std::pair<std::uint32_t, std::uint32_t>> source_desc, target_desc;
  std::string strings;
  for (std::uint32_t i = 0; i < count; ++i) {
    char key[5];
    // snprintf writes four digits and a zero byte into key, and only the four digits are appended.
    std::snprintf(key, sizeof key, "%04u", i);
    source_desc.emplace_back(4, data + 4 * i);
    target_desc.emplace_back(4000, data + 4 * count);
    strings += std::string(key, 4);
  }
  const std::string bytes = mo_with_descriptors(source_desc, target_desc, strings + shared);
  const loaded result = load(bytes);
  EXPECT_TRUE(result.lines.empty());
  EXPECT_EQ(result.table.translations.size(), count);
  EXPECT_EQ(result.table.translate(std::string("0000")), shared);
  EXPECT_EQ(result.table.translate(std::string("0999")), shared);
}

// Catalogues compiled by GNU msgfmt: the header, a context and plural forms are kept under
// their raw keys; untranslated and fuzzy entries are left out by msgfmt itself.
class MsgfmtCatalogue : public testing::TestWithParam<const char*> {
 protected:
  // The .mo bytes msgfmt makes of the .po text, in the byte order of the parameter.
  static std::string compile(const std::string& po_text) {
    const tool_pipe::temp_file po;
    const tool_pipe::temp_file mo;
    po.write(po_text);
    // The parameter "little" or "big" goes straight to --endianness, and both paths are quoted
    // with single quotes for the shell.
    const std::string command = std::string("msgfmt --endianness=") + GetParam() + " -o '" +
                                mo.path() + "' '" + po.path() + "'";
    EXPECT_EQ(std::system(command.c_str()), 0);
    return mo.read();
  }
};

// The table keeps msgfmt's raw keys: a context entry is the context, byte 4 and the id, and a
// plural entry is the singular, a zero byte and the plural, with its forms joined by zero bytes.
// Lookups must build keys the same way. The 5 entries are the header, Hello, both Open entries and
// the plural.
TEST_P(MsgfmtCatalogue, ReadsEveryEntryUnderItsRawKey) {
  if (!tool_pipe::available("msgfmt")) GTEST_SKIP() << "msgfmt not installed";
  const std::string po =
      "msgid \"\"\n"
      "msgstr \"\"\n"
      "\"Content-Type: text/plain; charset=UTF-8\\n\"\n"
      "\"Plural-Forms: nplurals=2; plural=(n != 1);\\n\"\n"
      "\n"
      "msgid \"Hello\"\n"
      "msgstr \"Hallo\"\n"
      "\n"
      "msgctxt \"menu\"\n"
      "msgid \"Open\"\n"
      "msgstr \"\xc3\x96"
      "ffnen\"\n"
      "\n"
      "msgid \"Open\"\n"
      "msgstr \"Offen\"\n"
      "\n"
      "msgid \"%s file\"\n"
      "msgid_plural \"%s files\"\n"
      "msgstr[0] \"%s Datei\"\n"
      "msgstr[1] \"%s Dateien\"\n"
      "\n"
      "msgid \"Untranslated\"\n"
      "msgstr \"\"\n"
      "\n"
      "#, fuzzy\n"
      "msgid \"Fuzzy\"\n"
      "msgstr \"Unscharf\"\n";
  const std::string bytes = compile(po);
  // The first four bytes show which byte order msgfmt wrote.
  const std::string magic =
      std::string(GetParam()) == "big" ? "\x95\x04\x12\xde" : "\xde\x12\x04\x95";
  ASSERT_EQ(bytes.substr(0, 4), magic);

  const loaded result = load(bytes);
  EXPECT_TRUE(result.lines.empty());
  const string_table& table = result.table;
  EXPECT_EQ(table.translations.size(), 5u);
  EXPECT_EQ(table.translate(qstring("Hello")).str(), "Hallo");
  EXPECT_EQ(table.translate(qstring("Open")).str(), "Offen");
  EXPECT_EQ(table.translate(qstring(std::string("menu\x04Open"))).str(),
            "\xc3\x96"
            "ffnen");
  EXPECT_EQ(table.translate(qstring(std::string("%s file\0%s files", 16))).str(),
            std::string("%s Datei\0%s Dateien", 19));
  EXPECT_EQ(table.translate(qstring("Untranslated")).str(), "Untranslated");
  EXPECT_EQ(table.translate(qstring("Fuzzy")).str(), "Fuzzy");
  // The header is stored but never handed out.
  const auto header = table.translations.find(qstring());
  ASSERT_NE(header, table.translations.end());
  EXPECT_NE(header->second.str().find("Plural-Forms: nplurals=2"), std::string::npos);
  EXPECT_EQ(table.translate(qstring()).str(), "");
}

// Thousands of entries, a third of them with plural forms, and texts of every length up to a
// few hundred bytes.
TEST_P(MsgfmtCatalogue, ReadsALargeCatalogueWhole) {
  if (!tool_pipe::available("msgfmt")) GTEST_SKIP() << "msgfmt not installed";
  constexpr int count = 3000;
  std::string po =
      "msgid \"\"\n"
      "msgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\n"
      "\"Plural-Forms: nplurals=3; plural=(n==1 ? 0 : n==2 ? 1 : 2);\\n\"\n\n";
  // Adds i % 300 copies of one letter after the stem and number, so lengths run from a few bytes
  // to about 300 and differ between neighbouring i.
  const auto text = [](const char* stem, int i) {
    return stem + std::to_string(i) +
           std::string(static_cast<std::size_t>(i % 300), static_cast<char>('a' + i % 26));
  };
  for (int i = 0; i < count; ++i) {
    if (i % 3 == 0) {
      po += "msgid \"" + text("one ", i) + "\"\nmsgid_plural \"" + text("many ", i) + "\"\n";
      for (int form = 0; form < 3; ++form)
        po += "msgstr[" + std::to_string(form) + "] \"" + text("form ", form * count + i) + "\"\n";
    } else {
      po += "msgid \"" + text("key ", i) + "\"\nmsgstr \"" + text("value ", i) + "\"\n";
    }
    po += "\n";
  }
  const std::string bytes = compile(po);
  ASSERT_GT(bytes.size(), 600000u);

  const loaded result = load(bytes);
  EXPECT_TRUE(result.lines.empty());
  const string_table& table = result.table;
  EXPECT_EQ(table.translations.size(), static_cast<std::size_t>(count + 1));
  // Starting at 1 with steps of 291, a multiple of 3, every i is 1 modulo 3 and so a single-form
  // entry: 1, 292, 583 and so on.
  for (int i = 1; i < count; i += 3 * 97) {  // keys with a single form
    EXPECT_EQ(table.translate(text("key ", i)), text("value ", i));
  }
  // 2997 is a multiple of 3, so it is a plural entry. Its key joins singular and plural with a
  // zero byte, and its value joins three forms, where form f is text("form ", f × 3000 + 2997).
  const int plural = 2997;
  const std::string key = text("one ", plural) + '\0' + text("many ", plural);
  const std::string forms = text("form ", plural) + '\0' + text("form ", count + plural) + '\0' +
                            text("form ", 2 * count + plural);
  EXPECT_EQ(table.translate(key), forms);
}

// Runs every MsgfmtCatalogue test once for little-endian and once for big-endian catalogues.
INSTANTIATE_TEST_SUITE_P(ByteOrder, MsgfmtCatalogue, testing::Values("little", "big"));

}  // namespace
