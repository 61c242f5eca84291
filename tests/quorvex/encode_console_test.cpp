/*
 * Feeds one console an encoder's log and progress lines in the order of a run, then compares the
 * whole text it wrote to a string stream. The calls share the console's state, so their order
 * decides the result.
 */
#include "encode_console.h"

#include <gtest/gtest.h>

#include <sstream>

namespace zandrel::quorvex {
namespace {

TEST(EncodeConsoleTest, PassesTheLogAndOverwritesStatusLinesUntilTheLast) {
  std::ostringstream out;
  EncodeConsole console(out);
  console.LogLine("Input #0, rm, from 'file:clip.rm':");
  console.LogLine("  Duration: 00:00:10.00, start: 0.000000, bitrate: 552 kb/s");
  // Three lines make one status line: 2000000 microseconds are 2.0 s, 20% of the 10 s duration
  // logged before.
  for (const char* line : {"frame=50", "out_time_us=2000000", "progress=continue"}) {
    console.ProgressLine(line);
  }
  console.LogLine("[mp3 @ 0x1] a warning");
  for (const char* line : {"frame=125", "out_time_us=5000000", "progress=continue", "frame=250",
                           "out_time_us=10000000", "progress=end"}) {
    console.ProgressLine(line);
  }
  console.LogLine("  Duration: 00:00:01.00, a later report");

  // A carriage return lets the next status line overwrite the last; the warning needs a newline
  // first to keep clear of it, and progress=end finishes with a newline alone.
  EXPECT_EQ(out.str(),
            "Input #0, rm, from 'file:clip.rm':\n"
            "  Duration: 00:00:10.00, start: 0.000000, bitrate: 552 kb/s\n"
            "Pos:   2.0s     50f (20%)  0.00fps Trem:   0min    0mb\r\n"
            "[mp3 @ 0x1] a warning\n"
            "Pos:   5.0s    125f (50%)  0.00fps Trem:   0min    0mb\r"
            "Pos:  10.0s    250f (100%)  0.00fps Trem:   0min    0mb\n"
            "  Duration: 00:00:01.00, a later report\n");
  EXPECT_EQ(console.LastReport().frames, 250);
  EXPECT_EQ(console.LastReport().seconds, 10.0);
}

}  // namespace
}  // namespace zandrel::quorvex
