#include "queue_texts.h"

#include <gtest/gtest.h>

namespace zandrel::test {
namespace {

TEST(QueueTextsTest, StopQuestionNamesTheFileAndWithSeveralAsksWhichToStop) {
  EXPECT_EQ(StopQuestion("/v/a.rm"), "Stop converting \"/v/a.rm\"?");
  EXPECT_EQ(StopQuestion("/v/b.rm", 2, 7),
            "Stop converting \"/v/b.rm\"?\nThis is file 2 of 7: stop this file only, or all "
            "files?");
}

TEST(QueueTextsTest, SummaryCountsTheConvertedAndGivesEachFailureItsReason) {
  const JobOutcome converted{"/v/a.rm", "/o/a.mp4", true, "", {}};
  const JobOutcome full{"/v/b.rm", "/o/b.mp4", false, "The output folder is full.", {}};
  const JobOutcome unexplained{"/v/c.rm", "/o/c.mp4", false, "", {}};
  EXPECT_EQ(QueueSummaryText({converted, full, unexplained}),
            "1 of 3 files converted.\n\n\"/v/b.rm\": The output folder is full.\n"
            "\"/v/c.rm\": Can't codec.");
  EXPECT_FALSE(AllConverted({converted, full}));
  EXPECT_EQ(QueueSummaryText({converted, converted}), "2 of 2 files converted.");
  EXPECT_TRUE(AllConverted({converted, converted}));
}

}  // namespace
}  // namespace zandrel::test
