/*
 * Checks the profiler's per-second and since-start bookkeeping by swapping its clock for a
 * function that returns a test-controlled time, so every elapsed value is exact. The fixture
 * installs that clock and empties the records before each test, and restores the saved clock
 * afterwards. A tick charges the time since the previous reading to the records and to each open
 * section. When the current period passes 1000 ms, it moves to the last-second record and the
 * excess carries into the next period. Counts, pops and explicit ticks all read the clock, so
 * tests either advance fake_now before such a call or use tick_after.
 */
#include "util/profiler.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace {

using boost::posix_time::microseconds;
using boost::posix_time::milliseconds;
using boost::posix_time::ptime;
using tolvane::qstring;
namespace state = tolvane::profiler_detail;

// The only time the profiler sees during a test; it starts at a fixed instant so no result depends
// on the real time.
ptime fake_now;
ptime read_fake_clock() { return fake_now; }

// Drives the profiler with a clock the test advances, from empty records.
class Profiler : public testing::Test {
 protected:
  void SetUp() override {
    // Kept so TearDown can put the real clock back; otherwise later tests in the same process
    // would read a frozen time.
    saved_clock_ = state::clock;
    state::clock = read_fake_clock;
    fake_now = ptime(boost::gregorian::date(2021, 7, 4));
    tolvane::profiler_tick();  // brings the profiler's last reading to the fake clock
    // The tick above charges the jump from the real previous reading to the fake instant, which
    // may be large or negative, so the records are emptied after it, not before.
    reset();
  }
  void TearDown() override {
    reset();
    state::clock = saved_clock_;
  }

  static void reset() {
    // Sections left open by one test would otherwise be charged by the next test's ticks.
    tolvane::section_stack.clear();
    for (tolvane::profiler_stats* stats :
         {&state::last_second, &state::current_second, &state::since_start}) {
      stats->counts.clear();
      stats->times.clear();
      // ms is cleared along with the maps because tests compare it against exact millisecond
      // totals.
      stats->ms = 0;
    }
  }

  // Advances the fake clock and charges the step through an explicit tick, for tests that count
  // nothing.
  static void tick_after(boost::posix_time::time_duration elapsed) {
    fake_now += elapsed;
    tolvane::profiler_tick();
  }

  // Uses find rather than at, so a name never counted reads as 0 instead of throwing.
  static std::int32_t count_of(const tolvane::profiler_stats& stats, const qstring& name) {
    const auto found = stats.counts.find(name);
    return found == stats.counts.end() ? 0 : found->second;
  }

  const qstring frame_{"frame"};

 private:
  ptime (*saved_clock_)() = nullptr;
};

TEST_F(Profiler, FrameCounterShowsTheLastCompleteSecond) {
  EXPECT_EQ(tolvane::profiler_last_second().counts.count(frame_), 0u);
  int calls = 0;
  // Sixty-two calls 16 ms apart make 992 ms; the sixty-third passes 1000 ms, rolls the
  // period over and is counted in the new one.
  for (; calls < 62; ++calls) {
    fake_now += milliseconds(16);
    tolvane::profiler_count(frame_);
  }
  EXPECT_EQ(tolvane::profiler_last_second().counts.count(frame_), 0u);
  EXPECT_EQ(count_of(state::current_second, frame_), 62);

  fake_now += milliseconds(16);
  tolvane::profiler_count(frame_);
  ++calls;
  EXPECT_EQ(count_of(tolvane::profiler_last_second(), frame_), 62);
  // 63 × 16 = 1008 ms: the finished period is capped at 1000 and the remaining 8 ms open the new
  // one.
  EXPECT_EQ(tolvane::profiler_last_second().ms, 1000);
  EXPECT_EQ(count_of(state::current_second, frame_), 1);
  EXPECT_EQ(state::current_second.ms, 8);

  for (; calls < 200; ++calls) {
    fake_now += milliseconds(16);
    tolvane::profiler_count(frame_);
  }
  EXPECT_EQ(count_of(tolvane::profiler_totals(), frame_), 200);
  // 200 × 16 = 3200: totals keep every millisecond across roll-overs.
  EXPECT_EQ(tolvane::profiler_totals().ms, 200 * 16);
}

TEST_F(Profiler, RollOverSplitsTheTick) {
  tick_after(milliseconds(995));
  EXPECT_EQ(state::current_second.ms, 995);
  tick_after(milliseconds(12));
  // 995 + 12 = 1007 ms, so the tick that crosses 1000 is split: 1000 closes the period and 7
  // starts the next.
  EXPECT_EQ(tolvane::profiler_last_second().ms, 1000);
  EXPECT_EQ(state::current_second.ms, 7);
  EXPECT_EQ(tolvane::profiler_totals().ms, 1007);
}

// A long pause is charged whole to the new period and drains about a period per tick.
TEST_F(Profiler, LongPauseDrainsOnePeriodPerTick) {
  tick_after(milliseconds(200));
  tick_after(milliseconds(5000));
  EXPECT_EQ(tolvane::profiler_last_second().ms, 1000);
  // 200 + 5000 = 5200 ms: one roll-over takes only 1000, leaving 4200 in the current period.
  EXPECT_EQ(state::current_second.ms, 4200);
  // Each 10 ms tick lifts the carry past 1000 and one period is taken: 4200 + 10 − 1000 = 3210,
  // and so on down to 240.
  for (const std::int32_t expected : {3210, 2220, 1230, 240}) {
    // A roll-over writes 1000 here again, so clearing it shows whether this tick rolled over.
    state::last_second.ms = 0;
    tick_after(milliseconds(10));
    EXPECT_EQ(tolvane::profiler_last_second().ms, 1000);
    EXPECT_EQ(state::current_second.ms, expected);
  }
  state::last_second.ms = 0;
  tick_after(milliseconds(10));
  EXPECT_EQ(tolvane::profiler_last_second().ms, 0);  // no roll-over this time
  // 240 + 10 = 250 stays under 1000, so the carry stops draining.
  EXPECT_EQ(state::current_second.ms, 250);
}

TEST_F(Profiler, FractionsOfAMillisecondAreDroppedAndBackwardStepsCharged) {
  for (int i = 0; i < 10; ++i) tick_after(microseconds(900));
  // Each 900 µs step rounds down to 0 ms.
  EXPECT_EQ(tolvane::profiler_totals().ms, 0);
  tick_after(microseconds(2999));
  // The fraction is lost at each tick rather than carried: about 12 ms passed in all, yet only the
  // 2 whole ms of this step count.
  EXPECT_EQ(tolvane::profiler_totals().ms, 2);
  tick_after(milliseconds(-5));
  // A 5 ms step backwards subtracts: 2 − 5 = −3, in the totals and in the current period alike.
  EXPECT_EQ(tolvane::profiler_totals().ms, -3);
  EXPECT_EQ(state::current_second.ms, -3);
}

TEST_F(Profiler, SectionsChargeInclusiveAndExclusiveTime) {
  const qstring outer("outer");
  const qstring inner("inner");
  tolvane::profiler_push(outer);
  tolvane::profiler_push(inner);
  tolvane::profiler_push(outer);  // open twice: charged twice inclusive
  tick_after(milliseconds(10));

  struct expected_time {
    const qstring* name;
    std::int32_t inclusive;
    std::int32_t exclusive;
  };
  // Outer sits in the stack twice, so it gets 2 × 10 inclusive but only 10 exclusive as the top
  // entry. Inner gets 10 inclusive and 0 exclusive because it is never on top.
  for (const expected_time& e : {expected_time{&outer, 20, 10}, expected_time{&inner, 10, 0}}) {
    for (const tolvane::profiler_stats* stats : {&state::current_second, &state::since_start}) {
      const tolvane::section_time& time = stats->times.at(*e.name);
      EXPECT_EQ(time.inclusive_ms, e.inclusive) << e.name->str();
      EXPECT_EQ(time.exclusive_ms, e.exclusive) << e.name->str();
    }
  }

  // Popping the inner name from the middle leaves outer on top twice.
  tolvane::profiler_pop(inner);
  tick_after(milliseconds(4));
  // Both outer entries remain: 20 + 2 × 4 = 28 inclusive and 10 + 4 = 14 exclusive. Inner is no
  // longer in the stack and stays at 10.
  EXPECT_EQ(state::since_start.times.at(outer).inclusive_ms, 28);
  EXPECT_EQ(state::since_start.times.at(outer).exclusive_ms, 14);
  EXPECT_EQ(state::since_start.times.at(inner).inclusive_ms, 10);
}

TEST_F(Profiler, PopRemovesTheTopmostEntryOfTheName) {
  const qstring a("section a");
  const qstring b("section b");
  for (const qstring& name : {a, b, a, b}) tolvane::profiler_push(name);
  tolvane::profiler_pop(a);
  // The topmost a is the third entry, so the first a stays where it is.
  EXPECT_EQ(tolvane::section_stack, (boost::container::vector<qstring>{a, b, b}));
  fake_now += milliseconds(3);
  tolvane::profiler_pop(qstring("never pushed"));  // only ticks
  EXPECT_EQ(tolvane::section_stack, (boost::container::vector<qstring>{a, b, b}));
  // The pop above ticked before finding nothing to remove, charging the 3 ms to b on top.
  EXPECT_EQ(state::since_start.times.at(b).exclusive_ms, 3);
  tolvane::profiler_pop(b);
  tolvane::profiler_pop(b);
  tolvane::profiler_pop(a);
  EXPECT_TRUE(tolvane::section_stack.empty());
}

TEST_F(Profiler, CountsSinceStartOutliveEveryPeriod) {
  const qstring event("event");
  for (int i = 0; i < 30; ++i) {
    fake_now += milliseconds(100);
    tolvane::profiler_count(event);
    // Frames are counted on even i only: 15 over 30 ticks, and 5 in any ten consecutive ones.
    if (i % 2 == 0) tolvane::profiler_count(frame_);
  }
  // Periods end at 1000, 2000 and 3000 ms; the last complete one holds ticks 10 to 19.
  EXPECT_EQ(count_of(tolvane::profiler_last_second(), event), 10);
  EXPECT_EQ(count_of(tolvane::profiler_last_second(), frame_), 5);
  EXPECT_EQ(count_of(tolvane::profiler_totals(), event), 30);
  EXPECT_EQ(count_of(tolvane::profiler_totals(), frame_), 15);
}

}  // namespace
