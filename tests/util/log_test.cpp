/*
 * Tests the logging core. log_message and its formatting variants stamp each line with local time
 * and a three-letter level name, write it coloured to stderr, and hand it to every registered
 * logger sink in registration order. A logger registers itself on construction, unless built with
 * join_later, and leaves the registry on destruction, so each test's sinks receive only what is
 * logged while they live. The tests also cover level clamping, format errors, per-level
 * indentation, a throwing sink, concurrent callers and logging during process exit.
 */
#include "util/log.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <boost/date_time/posix_time/posix_time.hpp>
#include <cstdlib>
#include <ctime>
#include <regex>
#include <stdexcept>
#include <thread>
#include <utility>
#include <vector>

namespace {

using tolvane::log_message;

// Records every line it is handed, with its level.
class capture_sink : public tolvane::logger {
 public:
  // Constructing any logger registers it, so this sink receives lines as soon as it exists.
  void write(int level, const std::string& line) override { lines.emplace_back(level, line); }
  std::vector<std::pair<int, std::string>> lines;
};

class throwing_sink : public tolvane::logger {
 public:
  void write(int, const std::string&) override { throw std::runtime_error("sink failed"); }
};

// Matches a four-digit year, a month abbreviation, the day and the time of day, the same form
// boost's to_simple_string produces.
const char* const time_pattern =
    R"(\d{4}-(?:Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec)-\d{2} \d{2}:\d{2}:\d{2})";

// The part of a sink line after "[time level] ".
std::string body(const std::string& line) {
  const std::size_t close = line.find("] ");
  return close == std::string::npos ? std::string() : line.substr(close + 2);
}

TEST(Log, LineFormatAndLevelNames) {
  struct level_case {
    int level;
    const char* name;
  };
  const std::vector<level_case> cases = {
      {0, "dbg"}, {1, "nfo"}, {2, "wrn"}, {3, "err"}, {4, "crt"}};
  capture_sink sink;
  testing::internal::CaptureStderr();
  // Console output is captured and discarded; only the sink is checked.
  for (const level_case& c : cases) log_message(c.level, "abc");
  testing::internal::GetCapturedStderr();

  ASSERT_EQ(sink.lines.size(), cases.size());
  for (std::size_t i = 0; i < cases.size(); ++i) {
    EXPECT_EQ(sink.lines[i].first, cases[i].level);
    const std::regex expected(std::string(R"(\[)") + time_pattern + " " + cases[i].name +
                              R"(\] abc\n)");
    EXPECT_TRUE(std::regex_match(sink.lines[i].second, expected)) << sink.lines[i].second;
  }
}

TEST(Log, TextIsVerbatimAndEmptyTextGivesAWholeLine) {
  capture_sink sink;
  testing::internal::CaptureStderr();
  log_message(1, "");
  // The text is written as it is, with no format expansion. A line feed is appended even to empty
  // text and to text that has its own inner line feed.
  log_message(1, "100% %s %d\nsecond");
  tolvane::log_info("%");
  testing::internal::GetCapturedStderr();
  ASSERT_EQ(sink.lines.size(), 3u);
  EXPECT_TRUE(std::regex_match(sink.lines[0].second,
                               std::regex(std::string(R"(\[)") + time_pattern + R"( nfo\] \n)")));
  EXPECT_EQ(body(sink.lines[1].second), "100% %s %d\nsecond\n");
  EXPECT_EQ(body(sink.lines[2].second), "%\n");
}

// Checks that the stamp is local time, not UTC: in a zone five and a half hours east of UTC
// the minutes differ from the UTC clock's.
TEST(Log, TimeStampIsLocalTime) {
  const char* old_tz = std::getenv("TZ");
  const std::string saved = old_tz ? old_tz : "";
  // A POSIX TZ of -05:30 puts local time five and a half hours ahead of UTC.
  setenv("TZ", "XYZ-05:30", 1);
  tzset();

  capture_sink sink;
  testing::internal::CaptureStderr();
  // The UTC readings on either side bracket the stamp, so either second may match if the clock
  // ticks during the call.
  const auto before = boost::posix_time::second_clock::universal_time();
  log_message(1, "t");
  const auto after = boost::posix_time::second_clock::universal_time();
  testing::internal::GetCapturedStderr();

  // The old zone is restored before any assertion can return early.
  if (old_tz) {
    setenv("TZ", saved.c_str(), 1);
  } else {
    unsetenv("TZ");
  }
  tzset();

  ASSERT_EQ(sink.lines.size(), 1u);
  const std::string& line = sink.lines[0].second;
  const boost::posix_time::time_duration offset =
      boost::posix_time::hours(5) + boost::posix_time::minutes(30);
  const std::string low = boost::posix_time::to_simple_string(before + offset);
  const std::string high = boost::posix_time::to_simple_string(after + offset);
  // Skips the opening bracket; 20 characters cover the date and the time.
  const std::string text = line.substr(1, 20);
  EXPECT_TRUE(text == low || text == high) << text << " not in " << low << " .. " << high;
}

TEST(Log, ConsoleLineIsWrappedInTheLevelColourAndReset) {
  struct colour_case {
    int level;
    const char* prefix;
  };
  const std::vector<colour_case> cases = {
      {0, "\x1b[32m"}, {1, "\x1b[36m"}, {2, "\x1b[33;1m"}, {3, "\x1b[31;1m"}, {4, "\x1b[30;41m"}};
  for (const colour_case& c : cases) {
    capture_sink sink;
    testing::internal::CaptureStderr();
    log_message(c.level, "xyz");
    const std::string console = testing::internal::GetCapturedStderr();
    ASSERT_EQ(sink.lines.size(), 1u);
    // The console text is the sink's exact line between the level's prefix and the reset sequence.
    EXPECT_EQ(console, c.prefix + sink.lines[0].second + "\x1b[0m") << c.level;
  }
}

TEST(Log, LevelFiveAndOutOfRangeLevels) {
  capture_sink sink;
  testing::internal::CaptureStderr();
  // Level 5 is off. Levels above 5 clamp to 5 and levels below 0 clamp to 0, so only the -7 line
  // is kept, at level 0.
  log_message(5, "never");
  tolvane::log_format(5, "%s %s %s", 1);  // the format is not even looked at
  log_message(99, "clamped to off");
  log_message(-7, "clamped to debug");
  tolvane::log_format(42, "%s", "off too");
  const std::string console = testing::internal::GetCapturedStderr();
  ASSERT_EQ(sink.lines.size(), 1u);
  EXPECT_EQ(sink.lines[0].first, 0);
  EXPECT_THAT(sink.lines[0].second, testing::HasSubstr(" dbg] clamped to debug\n"));
  EXPECT_EQ(console.find("never"), std::string::npos);
  EXPECT_EQ(console.find("off"), std::string::npos);
}

TEST(Log, FormatFeedsArgumentsInOrder) {
  capture_sink sink;
  testing::internal::CaptureStderr();
  tolvane::log_format(2, "Missing '%s'.", std::string("a.txt"));
  // Integers of any width print in full through %s.
  tolvane::log_error("Read %s bytes of '%s'.", std::uint64_t{18446744073709551615u}, "b");
  tolvane::log_error("Code %s.", std::uint32_t{4000000000u});
  // log_debug returns something that can be called again with another format, and each call logs
  // its own line.
  tolvane::log_debug("one %s", "text")("two %s", "texts");
  testing::internal::GetCapturedStderr();
  ASSERT_EQ(sink.lines.size(), 5u);
  EXPECT_EQ(body(sink.lines[0].second), "Missing 'a.txt'.\n");
  EXPECT_EQ(body(sink.lines[1].second), "Read 18446744073709551615 bytes of 'b'.\n");
  EXPECT_EQ(body(sink.lines[2].second), "Code 4000000000.\n");
  EXPECT_EQ(body(sink.lines[3].second), "one text\n");
  EXPECT_EQ(body(sink.lines[4].second), "two texts\n");
}

TEST(Log, BadFormatThrowsAndLogsNothing) {
  capture_sink sink;
  testing::internal::CaptureStderr();
  // Argument mismatches are found before anything is written, so neither the sink nor the console
  // sees a line.
  EXPECT_THROW(tolvane::log_error("%s and %s", "one"), boost::io::too_few_args);
  EXPECT_THROW(tolvane::log_error("%s", "one", "two"), boost::io::too_many_args);
  EXPECT_THROW(tolvane::log_format(3, "%", "x"), boost::io::bad_format_string);
  const std::string console = testing::internal::GetCapturedStderr();
  EXPECT_TRUE(sink.lines.empty());
  EXPECT_EQ(console, "");
}

TEST(Log, IndentationPerLevel) {
  capture_sink sink;
  testing::internal::CaptureStderr();
  {
    // Each live log_indent adds two spaces to lines at levels 0 up to its argument, clamped to the
    // valid range, and only to the first line of the text. Traced: level 0 under outer(3) and
    // inner(0) gets four spaces, level 4 gets none, and under too_high(12) level 4 gets two.
    const tolvane::log_indent outer(3);
    {
      const tolvane::log_indent inner(0);
      log_message(0, "d");
      log_message(1, "i");
      log_message(3, "e");
      log_message(4, "c");
      log_message(1, "a\nb");
    }
    log_message(0, "d");
    const tolvane::log_indent nothing(-1);
    const tolvane::log_indent too_high(12);  // clamped: every level
    log_message(4, "c");
  }
  log_message(0, "d");
  log_message(3, "e");
  testing::internal::GetCapturedStderr();

  const std::vector<std::string> expected = {"    d\n", "  i\n", "  e\n", "c\n", "  a\nb\n",
                                             "  d\n",   "  c\n", "d\n",   "e\n"};
  ASSERT_EQ(sink.lines.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(body(sink.lines[i].second), expected[i]) << i;
  }
}

TEST(Log, SinksInRegistrationOrderAndRemovedOnDestruction) {
  std::vector<std::string> order;
  struct ordered_sink : tolvane::logger {
    ordered_sink(std::vector<std::string>& order, std::string name)
        : order(order), name(std::move(name)) {}
    void write(int, const std::string&) override { order.push_back(name); }
    std::vector<std::string>& order;
    std::string name;
  };
  testing::internal::CaptureStderr();
  ordered_sink b(order, "b");
  {
    ordered_sink a(order, "a");
    ordered_sink c(order, "c");
    log_message(1, "x");
  }
  ordered_sink d(order, "d");
  log_message(1, "y");
  testing::internal::GetCapturedStderr();
  // b, a and c saw the first line in the order they were constructed; after a and c were
  // destroyed, only b and d saw the second.
  EXPECT_EQ(order, (std::vector<std::string>{"b", "a", "c", "b", "d"}));
}

// A sink that joins the registry itself receives lines only between the end of its constructor
// and the start of its destructor; before and after it is not registered at all.
TEST(Log, SinkThatJoinsLaterIsRegisteredOnlyWhileWhole) {
  class late_sink final : public tolvane::logger {
   public:
    // The join_later tag keeps the base constructor from registering, so "constructing" is not
    // seen. join_registry comes last, after every member is built.
    explicit late_sink(std::vector<std::string>& seen) : logger(join_later{}), seen(seen) {
      log_message(1, "constructing");
      join_registry();
    }
    ~late_sink() override {
      // Leaving the registry first keeps "destroying" from reaching this sink.
      leave_registry();
      log_message(1, "destroying");
    }
    void write(int, const std::string& line) override { seen.push_back(body(line)); }

   private:
    std::vector<std::string>& seen;
  };

  std::vector<std::string> seen;
  const std::size_t before = tolvane::logger_registry().size();
  testing::internal::CaptureStderr();
  {
    late_sink sink(seen);
    EXPECT_EQ(tolvane::logger_registry().size(), before + 1);
    log_message(1, "whole");
  }
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(seen, std::vector<std::string>({"whole\n"}));
  EXPECT_EQ(tolvane::logger_registry().size(), before);
}

TEST(Log, ThrowingSinkStopsTheLineAndReleasesTheLock) {
  capture_sink first;
  testing::internal::CaptureStderr();
  {
    // Sinks are called in registration order: first gets the line, thrower throws, and last is
    // never reached.
    throwing_sink thrower;
    capture_sink last;
    EXPECT_THROW(log_message(3, "boom"), std::runtime_error);
    EXPECT_TRUE(last.lines.empty());
  }
  log_message(3, "after");  // would deadlock if the lock were still held
  const std::string console = testing::internal::GetCapturedStderr();
  ASSERT_EQ(first.lines.size(), 2u);
  // The console output still holds the line, even though a sink threw on it.
  EXPECT_THAT(console, testing::HasSubstr("] boom\n"));
}

// Lines logged from many threads reach every sink whole, one per call.
TEST(Log, ConcurrentLinesStayWhole) {
  constexpr int thread_count = 8;
  constexpr int lines_per_thread = 200;
  capture_sink first;
  capture_sink second;
  testing::internal::CaptureStderr();
  std::vector<std::thread> threads;
  for (int t = 0; t < thread_count; ++t) {
    threads.emplace_back([t] {
      for (int i = 0; i < lines_per_thread; ++i) {
        tolvane::log_info("thread %s line %s", std::to_string(t), std::to_string(i));
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  const std::string console = testing::internal::GetCapturedStderr();

  ASSERT_EQ(first.lines.size(), std::size_t{thread_count * lines_per_thread});
  // Both sinks must see the same lines in the same order, so each line reaches every sink before
  // the next line starts.
  EXPECT_EQ(first.lines, second.lines);
  const std::regex whole(std::string(R"(\[)") + time_pattern +
                         R"( nfo\] thread (\d) line (\d+)\n)");
  std::vector<int> next(thread_count, 0);
  for (const auto& [level, line] : first.lines) {
    std::smatch match;
    ASSERT_TRUE(std::regex_match(line, match, whole)) << line;
    const int t = std::stoi(match[1]);
    // Each thread's lines arrive in the order it logged them.
    EXPECT_EQ(std::stoi(match[2]), next[t]++);
  }
  std::string expected_console;
  for (const auto& entry : first.lines) expected_console += "\x1b[36m" + entry.second + "\x1b[0m";
  // The console gets the lines in the sinks' order, each wrapped in the level 1 colour, so console
  // and sinks are written together for each line.
  EXPECT_EQ(console, expected_console);
}

// Set only in the death test's child, so the exit handler below stays silent elsewhere.
bool log_at_exit = false;

void log_after_statics_are_gone() {
  if (!log_at_exit) return;
  capture_sink sink;
  log_message(1, "logged at exit");
  // The second line is logged only if the sink created during exit received the first; the death
  // test looks for it on stderr.
  if (sink.lines.size() == 1) log_message(1, "sink saw it");
}

// Registered during static initialisation, before the logger's own statics are first used,
// so it runs after every static object that logging created has been destroyed.
const int exit_handler_registered = std::atexit(log_after_statics_are_gone);

TEST(LogDeathTest, LoggingStillWorksDuringProcessExit) {
  // std::atexit returns 0 when registration succeeded.
  ASSERT_EQ(exit_handler_registered, 0);
  // Runs in a child process that sets the flag and exits, so the exit handler logs there. The
  // child must exit with status 0, and its stderr must hold "sink saw it".
  EXPECT_EXIT(
      {
        { capture_sink before_exit; }  // the registry exists before the process exits
        log_at_exit = true;
        std::exit(0);
      },
      testing::ExitedWithCode(0), "sink saw it");
}

}  // namespace
