#include "progress_clock.h"

#include <gtest/gtest.h>

namespace zandrel {
namespace {

using std::chrono::seconds;

TEST(ProgressClockTest, EstimatesTheRestOnlyOnceSteadyAndNeverGoesBack) {
  const auto t0 = ProgressClock::Clock::time_point{} + seconds(1000);
  ProgressClock clock;
  clock.Start(t0);
  EXPECT_EQ(clock.Remaining(t0), std::nullopt);
  clock.Report(2, t0 + seconds(10));
  EXPECT_EQ(clock.Remaining(t0 + seconds(10)), std::nullopt) << "too little done";
  clock.Report(10, t0 + seconds(2));
  EXPECT_EQ(clock.Percent(), 10);
  EXPECT_EQ(clock.Remaining(t0 + seconds(2)), std::nullopt) << "too early";

  clock.Report(25, t0 + seconds(30));
  // 25% took 30 seconds, so the other 75% take 30 * 75 / 25 = 90, ending at second 120.
  EXPECT_EQ(clock.Remaining(t0 + seconds(30)), seconds(90));
  EXPECT_EQ(clock.Remaining(t0 + seconds(40)), seconds(80)) << "counts down between reports";
  // Second 200 lies past that end, and the result stops at zero instead of going negative.
  EXPECT_EQ(clock.Remaining(t0 + seconds(200)), seconds(0));
  EXPECT_EQ(clock.Elapsed(t0 + seconds(65)), seconds(65));

  clock.Report(20, t0 + seconds(50));
  EXPECT_EQ(clock.Percent(), 25) << "a lower percentage is ignored";
}

TEST(ProgressClockTest, TimePausedCountsNeitherAsElapsedNorInTheTimeLeft) {
  const auto t0 = ProgressClock::Clock::time_point{} + seconds(1000);
  ProgressClock clock;
  clock.Start(t0);
  clock.Report(25, t0 + seconds(30));
  clock.Pause(t0 + seconds(40));
  // Standing still: a report that comes in while paused was made when the pause began.
  clock.Report(40, t0 + seconds(100));
  EXPECT_EQ(clock.Elapsed(t0 + seconds(500)), seconds(40));
  EXPECT_EQ(clock.Remaining(t0 + seconds(500)), seconds(60));
  clock.Pause(t0 + seconds(600));  // a second pause keeps the first one's start
  clock.Resume(t0 + seconds(1040));

  // 1000 s paused: as if the pause had not been.
  EXPECT_EQ(clock.Elapsed(t0 + seconds(1050)), seconds(50));
  EXPECT_EQ(clock.Remaining(t0 + seconds(1050)), seconds(50));
  clock.Report(50, t0 + seconds(1080));
  EXPECT_EQ(clock.Remaining(t0 + seconds(1080)), seconds(80));
  clock.Resume(t0 + seconds(1090));  // not paused: nothing changes
  EXPECT_EQ(clock.Elapsed(t0 + seconds(1090)), seconds(90));
}

TEST(ProgressClockTest, ClockTextShowsMinutesAndHours) {
  EXPECT_EQ(ClockText(seconds(0)), "0:00");
  EXPECT_EQ(ClockText(seconds(65)), "1:05");
  EXPECT_EQ(ClockText(seconds(720)), "12:00");
  EXPECT_EQ(ClockText(seconds(3723)), "1:02:03");
}

}  // namespace
}  // namespace zandrel
