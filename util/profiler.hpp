// A process-wide profiler of named events and sections.
//
// Counts events and charges wall-clock milliseconds to the sections that are open at each
// call, keeping three sets of figures: the second under way, the last completed second and
// everything since the first use. Each call but the two readers first charges the time since
// the previous call; fractions of a millisecond are dropped. For one thread only: nothing
// here is locked.
#pragma once

#include <boost/container/vector.hpp>
#include <boost/date_time/posix_time/posix_time_types.hpp>
#include <boost/unordered_map.hpp>
#include <cstdint>

#include "util/qstring.hpp"

namespace tolvane {

// One section's milliseconds in one period.
struct section_time {
  // Charged while the section was anywhere on the stack, once per stack entry.
  std::int32_t inclusive_ms = 0;
  // Charged while it was the innermost open section.
  std::int32_t exclusive_ms = 0;
};

// The figures of one period.
struct profiler_stats {
  profiler_stats();

  // Events per name; a name not yet counted is absent.
  boost::unordered_map<qstring, std::int32_t> counts;
  boost::unordered_map<qstring, section_time> times;
  // Milliseconds charged to the period in all.
  std::int32_t ms = 0;
};

// The open sections, innermost last; a name may be open several times.
extern boost::container::vector<qstring> section_stack;

// Charges the time since the previous call to the open sections, rolling the current
// second over into the last one when it passes 1000 ms.
void profiler_tick();
void profiler_count(const qstring& name);
void profiler_push(const qstring& name);
// Closes the innermost open entry of name; a name that is not open only ticks.
void profiler_pop(const qstring& name);

// The last completed second; empty until the first second is complete.
const profiler_stats& profiler_last_second();
// Everything since the first use.
const profiler_stats& profiler_totals();

// The state behind the readers and the clock the ticks read (the UTC wall clock in
// microseconds); exposed so tests can drive the profiler with a clock of their own.
namespace profiler_detail {
extern profiler_stats last_second;
extern profiler_stats current_second;
extern profiler_stats since_start;
extern boost::posix_time::ptime (*clock)();
}  // namespace profiler_detail

}  // namespace tolvane
