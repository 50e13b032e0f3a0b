/*
 * Checks interned strings: each distinct text lives as one reference-counted node in a
 * process-wide pool, and qstring handles share that node and expose its numeric id and stored
 * hash. The pool starts with predefined names, the empty text being id 0. It hands out new ids
 * from next_id in creation order and never reuses them. A node leaves the pool when its last
 * handle goes, which the tests observe by scanning the pool's index. Further tests cover quoting
 * with escapes, code-point iteration, moves, self-assignment and counts changed from several
 * threads.
 */
#include "util/qstring.hpp"

#include <gtest/gtest.h>

#include <boost/unordered_map.hpp>
#include <sstream>
#include <thread>
#include <utility>
#include <vector>

#include "util/static_strings.hpp"

namespace {

using tolvane::qstring;
using tolvane::string_pool;

// Scans the whole index, so 0 means the node has left the pool and 1 means equal texts share a
// single node.
std::size_t live_nodes_with_text(const std::string& text) {
  std::size_t count = 0;
  for (const auto& entry : string_pool::instance().index) {
    if (entry.second->text == text) ++count;
  }
  return count;
}

TEST(QstringHash, MatchesTheTextHash) {
  struct hash_case {
    std::string text;
    std::size_t hash;
  };
  // The expected values are fixed, so any change to the hashing fails here; the empty text must
  // hash to 0 like the predefined empty name.
  const std::vector<hash_case> cases = {
      {"", 0},
      {"a", 0x3d38188654ef1dbfu},
      {"frame", 0x0ae76aa24314d671u},
      // 0xE9 counts as -23; taken as 233 it would give 0x5f916a6f1e779c68.
      {"\xE9", 0xb2743b6c937200b8u},
      {"\xC3\xA9\xE2\x82\xAC", 0xe68dc0fdad29df95u},
      // Long enough that a hash working in blocks of bytes would differ.
      {"Initializing static strings...", 0xb033e51ba5058b2au},
  };
  for (const hash_case& c : cases) {
    EXPECT_EQ(tolvane::hash_text(c.text), c.hash) << c.text;
    // The handle returns the hash stored in its node, which must equal hashing the text directly.
    EXPECT_EQ(qstring(c.text).hash(), c.hash) << c.text;
  }
}

TEST(Qstring, EveryFormOfTheEmptyTextIsPredefinedNameZero) {
  const std::vector<qstring> empties = {qstring(),
                                        qstring(""),
                                        qstring(std::string()),
                                        qstring(static_cast<const char*>(nullptr)),
                                        tolvane::static_qstring(0),
                                        tolvane::empty_qstring};
  // Every form, including a null C string, resolves to the same predefined node with id 0 and hash
  // 0.
  for (const qstring& q : empties) {
    EXPECT_EQ(q.id(), 0);
    EXPECT_EQ(q.hash(), 0u);
    EXPECT_TRUE(q.empty());
    EXPECT_EQ(q, empties[0]);
  }
  EXPECT_FALSE(qstring("a").empty());
}

// Runs in a freshly started process, so the pool holds the predefined names only.
TEST(QstringDeathTest, FirstNewTextsAfterStartUpGetIds1122And1123) {
  // The threadsafe style re-runs the test binary for the child, so its pool holds only what
  // start-up interned, whatever earlier tests added in this process.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The child reports through its exit code: 0 only when all three checks hold. Looking up the
  // predefined "en" must return its id and leave next_id unchanged.
  EXPECT_EXIT(
      {
        string_pool& pool = string_pool::instance();
        const bool fresh = pool.next_id == 1122;
        const bool predefined = qstring("en").id() == 69 && pool.next_id == 1122;
        const qstring first("first text of this test");
        const qstring second("second text of this test");
        const bool numbered = first.id() == 1122 && second.id() == 1123 && pool.next_id == 1124;
        std::exit(fresh && predefined && numbered ? 0 : 1);
      },
      testing::ExitedWithCode(0), "");
}

TEST(Qstring, NewTextsAreOrderedById) {
  // Read just before interning, since other tests have already advanced next_id.
  const std::int32_t next = string_pool::instance().next_id;
  const qstring first("first ordered text");
  const qstring second("second ordered text");
  EXPECT_EQ(first.id(), next);
  EXPECT_EQ(second.id(), next + 1);
  // Comparison follows the ids here, so the earlier-interned text orders first.
  EXPECT_LT(first, second);
  EXPECT_GT(second, first);
  EXPECT_LE(first, first);
  EXPECT_NE(first, second);
}

TEST(Qstring, EqualTextsShareOneNodeUntilTheLastHandleGoes) {
  const std::string text = "shared node text";
  std::int32_t first_id = 0;
  {
    const qstring a(text);
    const qstring b(text.c_str());
    EXPECT_EQ(a, b);
    // One node: both handles return the same stored string, not two copies.
    EXPECT_EQ(&a.str(), &b.str());
    first_id = a.id();
    EXPECT_EQ(live_nodes_with_text(text), 1u);
    { const qstring c = b; }
    EXPECT_EQ(live_nodes_with_text(text), 1u);
  }
  // The last handle left the scope, so the node is gone from the pool.
  EXPECT_EQ(live_nodes_with_text(text), 0u);
  const qstring again(text);
  EXPECT_GT(again.id(), first_id);  // ids are never reused
}

TEST(Qstring, ZeroBytesCountFromAStdStringButEndACString) {
  // std::string keeps its length, so the embedded zero and the bytes after it are part of the text
  // and of its identity.
  const qstring ab(std::string("a\0b", 3));
  const qstring ac(std::string("a\0c", 3));
  const qstring from_c("a\0b");
  EXPECT_NE(ab, ac);
  EXPECT_EQ(ab.size(), 3u);
  EXPECT_EQ(ab[1], '\0');
  EXPECT_EQ(ab[2], 'b');
  // A C string stops at its first zero byte, so only "a" is interned.
  EXPECT_EQ(from_c, qstring("a"));
  std::ostringstream out;
  out << ab;
  // Streaming writes all three bytes, the zero included.
  EXPECT_EQ(out.str(), std::string("a\0b", 3));
}

TEST(Qstring, ConcatAndJoin) {
  const qstring a("left");
  const qstring b("right");
  const qstring empty;
  EXPECT_EQ(qstring::concat(a, b).str(), "leftright");
  const std::int32_t next = string_pool::instance().next_id;
  // An empty operand returns the other handle as it is.
  EXPECT_EQ(qstring::concat(empty, b), b);
  EXPECT_EQ(qstring::concat(a, empty), a);
  EXPECT_EQ(qstring::concat(empty, empty), empty);
  EXPECT_EQ(string_pool::instance().next_id, next);  // the shortcuts intern nothing
  EXPECT_EQ(qstring::join(a, b).str(), "left_right");
  // join always inserts the underscore, even between empty texts.
  EXPECT_EQ(qstring::join(empty, empty).str(), "_");
  EXPECT_EQ(qstring::join(a, empty).str(), "left_");
}

TEST(Qstring, QuotingAndEscaping) {
  struct quote_case {
    std::string text;
    char quote;
    bool bytes;
    std::string quoted;
  };
  const std::vector<quote_case> cases = {
      {"a\"b", '"', false, "\"a\\\"b\""},
      {"it's", '\'', false, "'it\\'s'"},
      {"it's", '"', false, "\"it's\""},
      {"\xC3\xA9", '"', false, "\"\\xe9\""},
      {"\xC3\xA9", '"', true, "\"\\Xc3\\Xa9\""},
      {"\xE2\x82\xAC", '"', false, "\"\\u20ac\""},
      {"\xF0\x9F\x98\x80", '"', false, "\"\\U0001f600\""},
      {"\t", '"', false, "\"\\x09\""},
      {"\t", '"', true, "\"\\X09\""},
      {"\n", '"', true, "\"\\n\""},
      {"a\\b", '"', false, "\"a\\b\""},
      {std::string("\0\x7f", 2), '"', false, "\"\\x00\\x7f\""},
      {"", '\'', false, "''"},
      // A quote character from 0x80 up never matches, so it is never escaped.
      {"\xE9", '\xE9', true, "\xE9\\Xe9\xE9"},
  };
  for (const quote_case& c : cases) {
    EXPECT_EQ(tolvane::quote_qstring(qstring(c.text), c.quote, c.bytes).str(), c.quoted) << c.text;
  }
}

TEST(Qstring, MalformedUtf8ThrowsAndInternsNothing) {
  const qstring broken("ab\xC3");
  const std::int32_t next = string_pool::instance().next_id;
  // Text mode decodes UTF-8 and throws on the truncated sequence before anything is interned, as
  // the unchanged next_id shows.
  EXPECT_THROW(tolvane::quote_qstring(broken, '"', false), utf8::exception);
  EXPECT_EQ(string_pool::instance().next_id, next);
  // Byte mode does not decode, so the stray lead byte is simply escaped.
  EXPECT_EQ(tolvane::quote_qstring(broken, '"', true).str(), "\"ab\\Xc3\"");
}

TEST(Qstring, IteratesCodePoints) {
  const qstring text("a\xC3\xA9\xE2\x82\xAC");
  // Iteration decodes UTF-8: six bytes yield three code points.
  const std::vector<std::uint32_t> code_points(text.begin(), text.end());
  EXPECT_EQ(code_points, (std::vector<std::uint32_t>{'a', 0xE9, 0x20AC}));
  const qstring empty;
  EXPECT_EQ(empty.begin(), empty.end());
}

TEST(Qstring, SelfAssignmentAndMovedFromHandles) {
  const std::string text = "assigned to itself";
  qstring only(text);
  const std::int32_t id = only.id();
  qstring& alias = only;
  only = alias;  // the node must not die between drop and add
  EXPECT_EQ(only.str(), text);
  // Moving a handle into itself must also leave the text in place.
  only = std::move(alias);
  EXPECT_EQ(only.str(), text);
  // The node survived both assignments, so interning the text again finds the same id.
  EXPECT_EQ(qstring(text).id(), id);

  qstring moved(std::move(only));
  EXPECT_EQ(moved.id(), id);
  only = qstring("reused after move");  // assigning to a moved-from handle
  EXPECT_EQ(only.str(), "reused after move");
  qstring target(std::move(moved));
  moved = target;  // copy into a moved-from handle
  EXPECT_EQ(moved, target);
  {
    qstring dropped(std::move(target));
    qstring sink = std::move(dropped);
  }  // the moved-from handle is destroyed without touching a count
  EXPECT_EQ(live_nodes_with_text(text), 1u);  // moved still holds it
  moved = qstring();
  // Assigning the empty name drops the last reference to the text's node.
  EXPECT_EQ(live_nodes_with_text(text), 0u);
}

// Counts changed from many threads at once end exactly at zero: the node leaves the pool
// only when the last handle goes, neither earlier nor never.
TEST(Qstring, ReferenceCountsFromManyThreads) {
  const std::string text = "counted from threads";
  auto shared = std::make_unique<qstring>(text);
  const std::int32_t id = shared->id();
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t) {
    // In each of 200 rounds, each of the 8 threads copies the handle 50 times, moves one copy out
    // and assigns over it. This makes many concurrent increments and decrements on one count.
    threads.emplace_back([&shared] {
      for (int round = 0; round < 200; ++round) {
        std::vector<qstring> copies(50, *shared);
        qstring moved = std::move(copies.back());
        copies.pop_back();
        moved = copies.front();
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  // The shared handle still holds the node, so the id is unchanged and only one node exists.
  EXPECT_EQ(qstring(text).id(), id);
  EXPECT_EQ(live_nodes_with_text(text), 1u);
  shared.reset();
  EXPECT_EQ(live_nodes_with_text(text), 0u);
  // With the last handle gone the node left the pool, so the text gets a new, higher id.
  EXPECT_GT(qstring(text).id(), id);
}

TEST(Qstring, HashedContainersUseTheStoredHash) {
  boost::unordered_map<qstring, int> counts;
  ++counts[qstring("frame")];
  ++counts[qstring(std::string("frame"))];
  ++counts[qstring("other")];
  // The two "frame" handles, one from a C string and one from a std::string, land on the same key.
  EXPECT_EQ(counts.size(), 2u);
  // The test expects predefined name 81 to be the same handle as "frame".
  EXPECT_EQ(counts[tolvane::static_qstring(81)], 2);
  const qstring q("frame");
  // boost::hash of a handle is the hash stored in its node.
  EXPECT_EQ(boost::hash<qstring>()(q), q.hash());
}

}  // namespace
