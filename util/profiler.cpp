#include "util/profiler.hpp"

#include <boost/date_time/posix_time/posix_time.hpp>

namespace tolvane {

namespace {

boost::posix_time::ptime utc_now() { return boost::posix_time::microsec_clock::universal_time(); }

// Sums wrap instead of overflowing: a process that runs for weeks would otherwise pass the
// range of the 32-bit millisecond totals.
void wrapping_add(std::int32_t& total, std::int64_t amount) {
  total = static_cast<std::int32_t>(static_cast<std::uint32_t>(total) +
                                    static_cast<std::uint32_t>(amount));
}

void charge(profiler_stats& stats, std::int32_t ms) {
  const std::size_t depth = section_stack.size();
  for (std::size_t i = 0; i < depth; ++i) {
    section_time& time = stats.times[section_stack[i]];
    wrapping_add(time.inclusive_ms, ms);
    if (i + 1 == depth) wrapping_add(time.exclusive_ms, ms);
  }
  wrapping_add(stats.ms, ms);
}

void increment(boost::unordered_map<qstring, std::int32_t>& counts, const qstring& name) {
  wrapping_add(counts[name], 1);
}

}  // namespace

profiler_stats::profiler_stats() : counts(16), times(16) {
  counts.max_load_factor(1.0f);
  times.max_load_factor(1.0f);
}

// Built before main in this order and destroyed at exit, releasing their names.
boost::container::vector<qstring> section_stack;

namespace profiler_detail {
profiler_stats last_second;
profiler_stats current_second;
profiler_stats since_start;
boost::posix_time::ptime (*clock)() = utc_now;
}  // namespace profiler_detail

using profiler_detail::current_second;
using profiler_detail::last_second;
using profiler_detail::since_start;

void profiler_tick() {
  static boost::posix_time::ptime last_tick = profiler_detail::clock();
  const boost::posix_time::ptime now = profiler_detail::clock();
  // Truncated toward zero; the dropped fraction is not carried to the next call.
  auto ms = static_cast<std::int32_t>((now - last_tick).total_microseconds() / 1000);
  last_tick = now;

  charge(since_start, ms);
  if (static_cast<std::int64_t>(current_second.ms) + ms > 1000) {
    // Finish the period at exactly 1000 ms. After a long pause the remainder is charged
    // whole, and each later tick drains about one period of it.
    const auto to_finish = static_cast<std::int32_t>(1000 - std::int64_t{current_second.ms});
    charge(current_second, to_finish);
    last_second = current_second;
    current_second.counts.clear();
    current_second.times.clear();
    current_second.ms = 0;
    wrapping_add(ms, -std::int64_t{to_finish});
  }
  charge(current_second, ms);
}

void profiler_count(const qstring& name) {
  profiler_tick();
  increment(current_second.counts, name);
  increment(since_start.counts, name);
}

void profiler_push(const qstring& name) {
  profiler_tick();
  section_stack.push_back(name);
}

void profiler_pop(const qstring& name) {
  profiler_tick();
  for (std::size_t i = section_stack.size(); i > 0; --i) {
    if (section_stack[i - 1] == name) {
      section_stack.erase(section_stack.begin() + static_cast<std::ptrdiff_t>(i - 1));
      return;
    }
  }
}

const profiler_stats& profiler_last_second() { return last_second; }

const profiler_stats& profiler_totals() { return since_start; }

}  // namespace tolvane
