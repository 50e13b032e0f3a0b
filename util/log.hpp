// Levelled log lines on the console and in every registered sink.
//
// A line is "[time level] indentation text\n"; it goes to standard error wrapped in the
// level's colour and the reset sequence, then, uncoloured, to each sink in order of
// registration. One process-wide mutex serialises whole lines and the registration of
// sinks, so lines from different threads never interleave. Sinks run with that mutex held
// and must not log, nor create or destroy sinks. The mutex and the sink registry are never
// torn down, so code that runs during process exit may still log and own sinks.
#pragma once

#include <atomic>
#include <boost/format.hpp>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace tolvane {

// 0 debug, 1 info, 2 warning, 3 error, 4 critical, 5 off (never written). Values outside
// 0 to 5 are clamped into that range.
using log_level = int;

extern const char* const log_level_names[6];
extern const char* const log_level_colours[6];
// Written after every console line; also the colour entry of level 5.
extern const char* const log_colour_reset;

extern std::mutex log_mutex;
// Per-level indentation depth, in steps of two blanks.
extern std::atomic<std::int32_t> indent_depth[6];

// A log sink. Constructing one registers it, destroying it removes it.
//
// A sink must receive lines only while it is whole: a line that another thread logs while the
// derived part is still being built, or already being torn down, would reach a half-made
// object. There are two ways to register:
//  - logger() registers at once, before the derived constructor runs, and the base destructor
//    removes the sink after the derived destructor. Fine for a sink that is created and
//    destroyed while no other thread logs.
//  - logger(join_later) registers nothing. The most-derived class calls join_registry() as the
//    last step of its constructor and leave_registry() as the first step of its destructor, so
//    the sink is in the registry exactly while it is whole, whatever other threads log. Such a
//    class should be final, since a class derived from it would join before it is whole.
// Either way the registry is only touched under log_mutex.
class logger {
 public:
  logger(const logger&) = delete;
  logger& operator=(const logger&) = delete;
  // Receives every finished line (uncoloured, ending with '\n') with the level it was
  // logged at. Runs with log_mutex held.
  virtual void write(int level, const std::string& line) = 0;
  // Removes the sink if it is still registered.
  virtual ~logger();

 protected:
  struct join_later {};

  logger();
  explicit logger(join_later);
  void join_registry();
  void leave_registry();
};

// The registered sinks in order of registration; guarded by log_mutex.
std::vector<logger*>& logger_registry();

// Writes one line at the level; the text is taken verbatim ('%' means nothing).
void log_message(int level, const std::string& text);

// Formats the arguments into the format text with boost::format (all error bits on, so a
// mismatch throws and nothing is logged), then logs the result. Level 5 returns at once
// without looking at the format.
template <typename... Args>
void log_format(int level, const std::string& format, const Args&... args) {
  if (level >= 5) return;
  boost::format formatter(format);
  ((void)(formatter % args), ...);
  log_message(level, formatter.str());
}

// Indents the lines of levels 0 to L by two more blanks while it lives. A negative L
// changes nothing. Scopes are entered and left by one thread at a time.
class log_indent {
 public:
  explicit log_indent(int level);
  log_indent(const log_indent&) = delete;
  log_indent& operator=(const log_indent&) = delete;
  ~log_indent();

 private:
  std::int32_t level_;
};

// The type of the per-level objects: an empty constant that knows its level.
template <int Level>
struct log_tag {
  static constexpr int level = Level;

  const log_tag& operator()(const char* text) const {
    log_message(Level, std::string(text));
    return *this;
  }

  template <typename... Args>
  const log_tag& operator()(const char* format, const Args&... args) const {
    log_format(Level, std::string(format), args...);
    return *this;
  }
};

inline constexpr log_tag<0> log_debug{};
inline constexpr log_tag<1> log_info{};
inline constexpr log_tag<2> log_warning{};
inline constexpr log_tag<3> log_error{};

}  // namespace tolvane
