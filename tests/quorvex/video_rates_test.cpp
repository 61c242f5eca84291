/*
 * Checks the nominal and average frame rates worked out from packet times and a declared rate. The
 * times are generated from known rates and rounded to milliseconds, so the exact fraction has to
 * be recovered from uneven steps.
 */
#include "video_rates.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace zandrel::quorvex {
namespace {

constexpr AVRational kMilliseconds{1, 1000};

// The times of frames at the given rates in turn, each for `frames` frames, rounded to
// whole milliseconds as RealMedia keeps them.
std::vector<int64_t> MillisecondTimes(const std::vector<double>& rates, int frames) {
  std::vector<int64_t> times;
  double time = 0;
  for (const double rate : rates) {
    // The running time stays unrounded and only the stored copy is rounded, so errors do not add
    // up: 29.97 fps gives 0, 33, 67, 100.
    for (int i = 0; i < frames; ++i, time += 1000 / rate) times.push_back(std::lrint(time));
  }
  return times;
}

// n rates, a and b in turn.
std::vector<double> Alternating(double a, double b, int n) {
  std::vector<double> rates;
  // An odd n gives one more a than b. With 30 and 15 fps and n = 81, the 80 steps between frames
  // last 4000 ms, which is the expected average of 20.
  for (int i = 0; i < n; ++i) rates.push_back(i % 2 ? b : a);
  return rates;
}

// The fraction is not reduced here, so 50/2 would not match "25/1".
std::string Text(AVRational rate) { return std::to_string(rate.num) + "/" + std::to_string(rate.den); }

TEST(VideoRatesTest, TheRatesComeFromThePacketsTimesWhereTheHeaderRoundsOrTheRateVaries) {
  const struct {
    const char* name;
    std::vector<int64_t> times;
    AVRational declared;
    const char* nominal;
    const char* average;
  } cases[] = {
      {"a steady 25 fps as declared", MillisecondTimes({25}, 100), {25, 1}, "25/1", "25/1"},
      {"29.97 fps that the header rounds down to 29",
       MillisecondTimes({30000.0 / 1001}, 200),
       {29, 1},
       "30000/1001",
       "30000/1001"},
      {"23.976 fps in the order a decoder takes them, B-frames after their references",
       [] {
         std::vector<int64_t> times = MillisecondTimes({24000.0 / 1001}, 60);
         // Swapping the second and third of every three gives 0, 83, 42, 125, so the times no
         // longer rise steadily.
         for (std::size_t i = 1; i + 1 < times.size(); i += 3) std::swap(times[i], times[i + 1]);
         return times;
       }(),
       {24, 1},
       "24000/1001",
       "24000/1001"},
      {"a variable rate keeps its declared grid and averages its frames",
       MillisecondTimes(Alternating(30, 15, 81), 1),
       {30, 1},
       "30/1",
       "20/1"},
      {"too few frames to tell", MillisecondTimes({30}, 3), {29, 1}, "29/1", "29/1"},
      {"no declared rate: the frames' own", MillisecondTimes({12.5}, 40), {0, 1}, "25/2", "25/2"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const VideoRates rates = RatesFromTimes(c.times, kMilliseconds, c.declared);
    EXPECT_EQ(Text(rates.nominal), c.nominal);
    EXPECT_EQ(Text(rates.average), c.average);
  }
}

}  // namespace
}  // namespace zandrel::quorvex
