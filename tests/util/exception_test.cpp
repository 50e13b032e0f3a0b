/*
 * Checks the library's exception types and the helpers that describe and report them. Errors
 * thrown with BOOST_THROW_EXCEPTION must carry their attached info items, and diagnostic_text must
 * list the throw site, the dynamic type, what() and each item. report_current_exception and
 * log_exception are driven from catch-all handlers through report. capture_sink records what
 * reaches it, and throwing_sink fails every write. The tests only construct a sink before
 * reporting and then expect its write to be called, and stderr is captured around each report.
 */
#include "util/exception.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <boost/exception/diagnostic_information.hpp>
#include <boost/exception/get_error_info.hpp>
#include <functional>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "util/log.hpp"

namespace {

using testing::HasSubstr;

// Records every entry in two parallel vectors, so levels[i] and lines[i] always come from the same
// write.
class capture_sink : public tolvane::logger {
 public:
  void write(int level, const std::string& line) override {
    levels.push_back(level);
    lines.push_back(line);
  }
  std::vector<int> levels;
  std::vector<std::string> lines;
};

// Fails on every write, standing for a log destination that breaks while a report is under way.
class throwing_sink : public tolvane::logger {
 public:
  void write(int, const std::string&) override { throw std::runtime_error("sink failed"); }
};

// Drops everything up to and including the first "] ", leaving only the entry's own text after its
// bracketed prefix.
std::string body(const std::string& line) { return line.substr(line.find("] ") + 2); }

// Throws through thrower, reports from a catch-all handler, and returns the result.
bool report(const std::function<void()>& thrower) {
  try {
    thrower();
  } catch (...) {
    // The reporter needs a current exception, which holds only inside this handler; its result is
    // the go-on verdict.
    return tolvane::report_current_exception();
  }
  // Reached only when thrower returned normally; true is returned so the caller's own checks still
  // run after the recorded failure.
  ADD_FAILURE() << "nothing was thrown";
  return true;
}

TEST(Exception, FileNotFoundCarriesNameAndFixedWhat) {
  try {
    BOOST_THROW_EXCEPTION(tolvane::file_not_found("a.txt"));
  } catch (const tolvane::error& e) {
    // what() stays the same whatever the file; the name lives only in the file_name info item.
    EXPECT_STREQ(e.what(), "file not found");
    const std::string* name = boost::get_error_info<tolvane::file_name>(e);
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(*name, "a.txt");
    const std::string text = tolvane::diagnostic_text(e);
    // The file name followed by '(' and the line, and the throwing function, come from
    // BOOST_THROW_EXCEPTION's throw site.
    EXPECT_THAT(text, HasSubstr("exception_test.cpp("));
    EXPECT_THAT(text, HasSubstr("Throw in function "));
    EXPECT_THAT(text, HasSubstr("Dynamic exception type: "));
    EXPECT_THAT(text, HasSubstr("tolvane::file_not_found"));
    EXPECT_THAT(text, HasSubstr("\nstd::exception::what: file not found\n"));
    // Each info item takes a line of its own: the tag type's name in brackets, " = " and the
    // value.
    EXPECT_THAT(text, HasSubstr("\n[tolvane::file_name_info_tag*] = a.txt\n"));
    EXPECT_EQ(text.back(), '\n');
  }
}

TEST(Exception, ParseErrorCarriesItsPlace) {
  try {
    BOOST_THROW_EXCEPTION(tolvane::parse_error("f.po", 3, 7, "Bad line."));
  } catch (const tolvane::parse_error& e) {
    // The four constructor arguments fill file_name, line, column and error_description in that
    // order, e.g. 3 and 7 here.
    EXPECT_EQ(*boost::get_error_info<tolvane::file_name>(e), "f.po");
    EXPECT_EQ(*boost::get_error_info<tolvane::line>(e), 3);
    EXPECT_EQ(*boost::get_error_info<tolvane::column>(e), 7);
    EXPECT_EQ(*boost::get_error_info<tolvane::error_description>(e), "Bad line.");
  }
}

TEST(Exception, ParseErrorFromAStreamIsCaughtAsItsBases) {
  const auto thrower = [] {
    // Built default, with a stream position in place of line and column, then info items attached
    // with <<.
    BOOST_THROW_EXCEPTION(tolvane::parse_error()
                          << tolvane::stream_pos(12)
                          << tolvane::error_description("Unexpected end of stream."));
  };
  // Each catch must match, which holds only if parse_error derives from data_error, error,
  // tolvane::exception and std::exception.
  EXPECT_THROW(thrower(), tolvane::data_error);
  EXPECT_THROW(thrower(), tolvane::error);
  EXPECT_THROW(thrower(), tolvane::exception);
  EXPECT_THROW(thrower(), std::exception);
}

TEST(Exception, FormattedDescription) {
  // The constructor takes a printf-style format and its arguments; '%s' becomes x.bin in the
  // stored description.
  const tolvane::error e("Cannot read '%s'.", "x.bin");
  EXPECT_EQ(*boost::get_error_info<tolvane::error_description>(e), "Cannot read 'x.bin'.");
}

struct report_case {
  const char* name;
  std::function<void()> thrower;
  // The value report_current_exception must return: false only for quit_exception, true for any
  // other thrown value.
  bool go_on;
  // Texts the logged entry must hold; empty when nothing may be logged. A leading '='
  // asks for the entry's whole text instead.
  std::vector<std::string> expected;
};

TEST(Exception, ReportCurrentExceptionSortsByKind) {
  // Both quit cases must log nothing; every other case must log one entry at level 3, whether it
  // has boost context, is only a std::exception, or is no exception at all.
  const std::vector<report_case> cases = {
      {"quit", [] { BOOST_THROW_EXCEPTION(tolvane::quit_exception()); }, false, {}},
      {"quit thrown plainly", [] { throw tolvane::quit_exception(); }, false, {}},
      {"library error",
       [] { BOOST_THROW_EXCEPTION(tolvane::parse_error("f.po", 3, 7, "Bad line.")); },
       true,
       {"exception_test.cpp(", "tolvane::parse_error", "[tolvane::line_info_tag*] = 3\n",
        "[tolvane::column_info_tag*] = 7\n",
        "[tolvane::error_description_info_tag*] = Bad line.\n"}},
      {"plain library exception",
       [] { BOOST_THROW_EXCEPTION(tolvane::exception()); },
       true,
       {"exception_test.cpp(", "Dynamic exception type: ", "tolvane::exception"}},
      {"standard exception with boost context",
       [] { BOOST_THROW_EXCEPTION(std::bad_alloc()); },
       true,
       {"exception_test.cpp(", "std::bad_alloc"}},
      {"standard exception",
       [] { throw std::runtime_error("100% broken"); },
       true,
       {"=100% broken\n"}},
      {"anything else", [] { throw 42; }, true, {"=<unknown exception>\n"}},
  };
  for (const report_case& c : cases) {
    // Labels any failure below with the case's name, since all cases share one test.
    SCOPED_TRACE(c.name);
    capture_sink sink;
    // The report also goes to stderr; capturing keeps that copy out of the test output, and the
    // captured text is dropped.
    testing::internal::CaptureStderr();
    EXPECT_EQ(report(c.thrower), c.go_on);
    testing::internal::GetCapturedStderr();
    if (c.expected.empty()) {
      EXPECT_TRUE(sink.lines.empty());
      continue;
    }
    ASSERT_EQ(sink.lines.size(), 1u);
    EXPECT_EQ(sink.levels[0], 3);
    const std::string entry = body(sink.lines[0]);
    for (const std::string& expected : c.expected) {
      // A '=' case checks the whole entry: "=100% broken\n" needs exactly what() plus a line feed,
      // so the '%' is not taken as a format.
      if (expected[0] == '=') {
        EXPECT_EQ(entry, expected.substr(1));
      } else {
        EXPECT_THAT(entry, HasSubstr(expected));
      }
    }
  }
}

// The diagnostic text ends with a line feed, so its entry ends with an empty line.
TEST(Exception, DiagnosticEntryEndsWithAnEmptyLine) {
  capture_sink sink;
  std::string diagnostic;
  testing::internal::CaptureStderr();
  try {
    BOOST_THROW_EXCEPTION(tolvane::error("Broken."));
  } catch (const tolvane::exception& e) {
    diagnostic = tolvane::diagnostic_text(e);
    // Logged at level 2, so the check below shows the level passed in reaches the sink.
    tolvane::log_exception(e, 2);
  }
  testing::internal::GetCapturedStderr();
  ASSERT_EQ(sink.lines.size(), 1u);
  EXPECT_EQ(sink.levels[0], 2);
  const std::string entry = body(sink.lines[0]);
  // The entry is exactly the diagnostic text plus one line feed, with nothing cut or added before
  // it.
  EXPECT_EQ(entry, diagnostic + "\n");
  EXPECT_THAT(entry, HasSubstr("[tolvane::error_description_info_tag*] = Broken.\n"));
  EXPECT_EQ(entry.substr(entry.size() - 2), "\n\n");
}

// Reporters run in catch-all handlers; a failing sink must not turn a report into a throw.
TEST(Exception, AFailingReportNeverEscapes) {
  // One thrower per reporting path: a library error, a standard exception with boost context, one
  // without, and a value that is no exception.
  const std::vector<std::function<void()>> throwers = {
      [] { BOOST_THROW_EXCEPTION(tolvane::data_error("Bad data.")); },
      [] { BOOST_THROW_EXCEPTION(std::bad_alloc()); },
      [] { throw std::logic_error("logic"); },
      [] { throw 1.5; },
  };
  testing::internal::CaptureStderr();
  {
    // Alive only in this block, so every report inside it meets a sink that throws.
    throwing_sink thrower;
    for (const auto& t : throwers) {
      // Starts false so the check below fails unless report really returned true.
      bool go_on = false;
      EXPECT_NO_THROW(go_on = report(t));
      EXPECT_TRUE(go_on);
    }
    EXPECT_NO_THROW(tolvane::log_exception(tolvane::error("Direct."), 3));
  }
  const std::string console = testing::internal::GetCapturedStderr();
  // The console already had each line before the sink failed.
  EXPECT_THAT(console, HasSubstr("Bad data."));
  // Logged for the thrown double, which is no exception at all.
  EXPECT_THAT(console, HasSubstr("<unknown exception>"));
  EXPECT_THAT(console, HasSubstr("Direct."));
}

}  // namespace
