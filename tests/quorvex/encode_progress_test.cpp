/*
 * Checks the text of the status line for running and finished reports, and for a source whose
 * duration is 0.
 */
#include "encode_progress.h"

#include <gtest/gtest.h>

namespace zandrel::quorvex {
namespace {

TEST(StatusLineTest, ShowsTheShareOfTheSourceDoneAsMencoderDoes) {
  // The size is projected to the whole source: 1048576 bytes at 4.8 of 60 s make 12.5 MiB, shown
  // as 12mb. At speed 0.5 the 60 s left take 2min. A finished report at 3.2 of 3.03 s shows 100%,
  // not 105%.
  const struct {
    ProgressReport report;
    double duration;
    const char* line;
  } cases[] = {
      {{120, 25, 4.8, 1048576, 2, false},
       60,
       "Pos:   4.8s    120f ( 8%) 25.00fps Trem:   0min   12mb"},
      {{1500, 30.5, 60, 10485760, 0.5, false},
       120,
       "Pos:  60.0s   1500f (50%) 30.50fps Trem:   2min   20mb"},
      {{75, 24.5, 3.03, 191520, 38.6, true},
       3.03,
       "Pos:   3.0s     75f (100%) 24.50fps Trem:   0min    0mb"},
      {{80, 0, 3.2, 191520, 0, true},
       3.03,
       "Pos:   3.2s     80f (100%)  0.00fps Trem:   0min    0mb"},
      {{10, 0, 0.4, 0, 0, false}, 0, "Pos:   0.4s     10f ( 0%)  0.00fps Trem:   0min    0mb"},
  };
  for (const auto& c : cases) EXPECT_EQ(StatusLine(c.report, c.duration), c.line);
}

}  // namespace
}  // namespace zandrel::quorvex
