/*
 * Tests log_file, a sink that opens a file through the mounted search path or by a native name,
 * empties it, and appends each logged line at or above its minimum level before the logging call
 * returns. The fixture mounts a temporary directory as L so that tests can read back what was
 * written. Stderr is captured because every line also goes to the console. Later tests cover an
 * unopenable path, leaving the logger registry on destruction, and opening and closing sinks while
 * other threads log.
 */
#include "util/log_file.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <boost/make_shared.hpp>
#include <memory>
#include <regex>
#include <thread>

#include "tests/util/fs/fs_fixture.hpp"
#include "util/fs/dir_archive.hpp"

namespace {

using fs_test::read_file;
namespace bfs = boost::filesystem;

// The text of every line of a log file, without the time and level.
std::vector<std::string> bodies(const std::string& content) {
  // Splits on line feeds, keeping a last line that has none, and strips everything up to the first
  // "] ". A line without that marker is kept whole.
  std::vector<std::string> result;
  std::size_t start = 0;
  while (start < content.size()) {
    const std::size_t end = content.find('\n', start);
    std::string line = content.substr(start, end - start);
    const std::size_t close = line.find("] ");
    result.push_back(close == std::string::npos ? line : line.substr(close + 2));
    start = end == std::string::npos ? content.size() : end + 1;
  }
  return result;
}

class LogFile : public testing::Test {
 protected:
  void SetUp() override {
    tolvane::fs::mount("L", boost::make_shared<tolvane::fs::dir_archive>(dir.str()));
  }
  fs_test::temp_dir dir;
};

TEST_F(LogFile, WritesAndFlushesEveryLineOfItsLevels) {
  struct level_case {
    int min_level;
    std::vector<std::string> expected;
  };
  // A minimum of 5 is above every level used, so the file stays empty.
  const std::vector<level_case> cases = {
      {2, {"warning", "error", "critical"}},
      {0, {"debug", "info", "warning", "error", "critical"}},
      {5, {}},
  };
  const char* const texts[] = {"debug", "info", "warning", "error", "critical"};
  for (const level_case& c : cases) {
    testing::internal::CaptureStderr();
    tolvane::log_file file(tolvane::fs::path("L/logs/game.log"), c.min_level);
    std::size_t written = 0;
    for (int level = 0; level < 5; ++level) {
      tolvane::log_message(level, texts[level]);
      // Each line is on disk when the logging call returns.
      if (level >= c.min_level) ++written;
      // The file is read after each call, not only at the end, so a sink that buffered its lines
      // would fail here.
      EXPECT_EQ(bodies(read_file(dir / "logs/game.log")).size(), written) << level;
    }
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(bodies(read_file(dir / "logs/game.log")), c.expected) << c.min_level;
  }
}

TEST_F(LogFile, EachLogFileStartsEmpty) {
  testing::internal::CaptureStderr();
  {
    tolvane::log_file first(tolvane::fs::path("L/logs/run.log"), 0);
    tolvane::log_info("first run");
  }
  EXPECT_EQ(bodies(read_file(dir / "logs/run.log")), std::vector<std::string>({"first run"}));
  tolvane::log_file second(tolvane::fs::path("L/logs/run.log"), 0);
  // Opening the same path again empties what the first run wrote.
  EXPECT_EQ(read_file(dir / "logs/run.log"), "");
  testing::internal::GetCapturedStderr();
}

TEST_F(LogFile, NativeNamesOpenTheSameFile) {
  const std::string native = dir / "native.log";
  using make = std::unique_ptr<tolvane::log_file> (*)(const std::string&);
  const std::vector<std::pair<const char*, make>> forms = {
      {"boost path",
       [](const std::string& n) { return std::make_unique<tolvane::log_file>(bfs::path(n), 0); }},
      {"string", [](const std::string& n) { return std::make_unique<tolvane::log_file>(n, 0); }},
      {"characters",
       [](const std::string& n) { return std::make_unique<tolvane::log_file>(n.c_str(), 0); }},
      {"search path",
       [](const std::string& n) {
         return std::make_unique<tolvane::log_file>(tolvane::fs::path::from_native(n), 0);
       }},
  };
  testing::internal::CaptureStderr();
  for (const auto& form : forms) {
    {
      // Each form opens the file anew, which empties it, so each pass finds only its own line.
      const std::unique_ptr<tolvane::log_file> file = form.second(native);
      tolvane::log_warning("%s", std::string(form.first));
    }
    EXPECT_EQ(bodies(read_file(native)), std::vector<std::string>({form.first}));
  }
  testing::internal::GetCapturedStderr();
}

TEST_F(LogFile, UnopenableFileWarnsOnceAndDropsEverything) {
  // The failed open must produce exactly two captured lines, the first at level 2 and naming the
  // path.
  fs_test::log_capture other;
  testing::internal::CaptureStderr();
  {
    tolvane::log_file lost(tolvane::fs::path("NOROOT/x.log"), 0);
    tolvane::log_error("nowhere to go");
  }
  testing::internal::GetCapturedStderr();
  ASSERT_EQ(other.lines.size(), 2u);
  EXPECT_EQ(other.lines[0].first, 2);
  EXPECT_NE(other.lines[0].second.find("NOROOT/x.log"), std::string::npos);
}

TEST_F(LogFile, DestroyedSinkLeavesTheRegistry) {
  // Sizes are compared before and after, so other registered sinks do not matter.
  const std::size_t before = tolvane::logger_registry().size();
  {
    tolvane::log_file file(tolvane::fs::path("L/x.log"), 0);
    EXPECT_EQ(tolvane::logger_registry().size(), before + 1);
  }
  EXPECT_EQ(tolvane::logger_registry().size(), before);
  testing::internal::CaptureStderr();
  tolvane::log_error("after");
  testing::internal::GetCapturedStderr();
  // The error logged after destruction must not reach the file.
  EXPECT_EQ(read_file(dir / "x.log"), "");
}

// A log file may come and go while other threads log: the directory archive's own writer logs a
// line for every save, so a program cannot keep other threads quiet. A sink that received lines
// before it was whole, or after it began to be torn down, crashes here ("pure virtual method
// called") or trips the sanitizers.
TEST_F(LogFile, OpeningAndClosingWhileOtherThreadsLog) {
  std::atomic<bool> done{false};
  testing::internal::CaptureStderr();
  std::vector<std::thread> threads;
  for (int t = 0; t < 2; ++t) {
    threads.emplace_back([&done, t] {
      while (!done) tolvane::log_info("thread %s is busy", std::to_string(t));
    });
  }
  threads.emplace_back([&done, this] {
    tolvane::fs::dir_archive saves(dir / "saves");
    while (!done) {
      saves.write("s.txt", "x");
      saves.flush();
    }
  });
  // Each pass constructs a sink at minimum level 1 and destroys it at once, so the busy threads'
  // info lines may reach it at any point of its life.
  for (int i = 0; i < 300; ++i) tolvane::log_file file(tolvane::fs::path("L/busy.log"), 1);
  done = true;
  for (std::thread& thread : threads) thread.join();
  testing::internal::GetCapturedStderr();

  // The last log file received whole lines only, and only of its levels.
  const std::string content = read_file(dir / "busy.log");
  // A partly written line would leave the file without a final line feed.
  EXPECT_TRUE(content.empty() || content.back() == '\n');
  const std::regex whole_line(R"(thread \d is busy)");
  for (const std::string& line : bodies(content))
    EXPECT_TRUE(std::regex_match(line, whole_line)) << line;
}

}  // namespace
