/*
 * Formats each log line under one process-wide mutex, writes it coloured to standard error and
 * plain to every registered sink, and keeps the per-level indentation counters that log_indent
 * raises and lowers. Sinks are held in a heap vector that is never freed, reached through
 * logger_registry. They join and leave it only under the same mutex that log_message holds while
 * calling them.
 */
#include "util/log.hpp"

#include <algorithm>
#include <boost/date_time/posix_time/posix_time.hpp>
#include <cstdio>
#include <type_traits>

namespace tolvane {

// Indexed by the clamped level; log_message returns before ever using entry 5.
const char* const log_level_names[6] = {"dbg", "nfo", "wrn", "err", "crt", "nul"};
const char* const log_level_colours[6] = {"\x1b[32m",   "\x1b[36m",    "\x1b[33;1m",
                                          "\x1b[31;1m", "\x1b[30;41m", "\x1b[0m"};
const char* const log_colour_reset = "\x1b[0m";

// Constant-initialised and never destroyed, so static destructors may still log.
static_assert(std::is_trivially_destructible_v<std::mutex>,
              "log_mutex must survive static destruction");
std::mutex log_mutex;

// log_indent raises the counter of its level and of every level below it, so depth[L] counts the
// live scopes opened at level L or above.
std::atomic<std::int32_t> indent_depth[6] = {};

namespace {

int clamp_level(int level) { return std::clamp(level, 0, 5); }

std::string local_time_text() {
  // Throws std::runtime_error when the calendar time has no local time.
  const boost::posix_time::ptime now = boost::posix_time::second_clock::local_time();
  return boost::posix_time::to_simple_string(now);
}

}  // namespace

std::vector<logger*>& logger_registry() {
  // Deliberately leaked: sinks that are static objects, or code run by atexit handlers,
  // may register and log after every ordinary static has been destroyed.
  static std::vector<logger*>* const registry = new std::vector<logger*>();
  return *registry;
}

logger::logger() { join_registry(); }

logger::logger(join_later) {}

logger::~logger() { leave_registry(); }

void logger::join_registry() {
  const std::lock_guard<std::mutex> lock(log_mutex);
  logger_registry().push_back(this);
}

void logger::leave_registry() {
  const std::lock_guard<std::mutex> lock(log_mutex);
  std::vector<logger*>& registry = logger_registry();
  const auto found = std::find(registry.begin(), registry.end(), this);
  if (found != registry.end()) registry.erase(found);
}

void log_message(int level, const std::string& text) {
  level = clamp_level(level);
  if (level == 5) return;

  const std::lock_guard<std::mutex> lock(log_mutex);
  // Negative depths count as zero; each step adds two blanks.
  const std::string indentation(2 * std::max<std::int32_t>(indent_depth[level], 0), ' ');
  const std::string line = (boost::format("[%s %s] %s%s\n") % local_time_text() %
                            log_level_names[level] % indentation % text)
                               .str();

  std::string coloured = log_level_colours[level];
  coloured += line;
  coloured += log_colour_reset;
  std::fwrite(coloured.data(), 1, coloured.size(), stderr);
  std::fflush(stderr);

  std::vector<logger*>& registry = logger_registry();
  // Sinks receive the uncoloured line, in registration order, while the mutex is still held.
  for (std::size_t i = 0; i < registry.size(); ++i) registry[i]->write(level, line);
}

// Levels above 5 are capped so the loop stays inside indent_depth; a negative level leaves the
// loop empty.
log_indent::log_indent(int level) : level_(std::min(level, 5)) {
  for (int i = 0; i <= level_; ++i) ++indent_depth[i];
}

log_indent::~log_indent() {
  for (int i = 0; i <= level_; ++i) --indent_depth[i];
}

}  // namespace tolvane
