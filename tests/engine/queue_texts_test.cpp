#include "queue_texts.h"

#include <gtest/gtest.h>

namespace zandrel::test {
namespace {

// Leaves `stopped` at its default, so a test of a stopped file sets it afterwards.
JobOutcome Outcome(const char* source, const char* output, bool succeeded,
                   const char* reason = "") {
  JobOutcome outcome;
  outcome.source = source;
  outcome.output = output;
  outcome.succeeded = succeeded;
  outcome.reason = reason;
  return outcome;
}

TEST(QueueTextsTest, StopQuestionNamesTheFileAndWithSeveralAsksWhichToStop) {
  EXPECT_EQ(StopQuestionText("/v/a.rm"), "Stop converting \"/v/a.rm\"?");
  EXPECT_EQ(StopQuestionText("/v/b.rm", 2, 7),
            "Stop converting \"/v/b.rm\"?\nThis is file 2 of 7: stop this file only, or all "
            "files?");
}

TEST(QueueTextsTest, SummaryCountsTheConvertedAndGivesEachFailureItsReason) {
  const JobOutcome converted = Outcome("/v/a.rm", "/o/a.mp4", true);
  const JobOutcome full = Outcome("/v/b.rm", "/o/b.mp4", false, "The output folder is full.");
  // With an empty reason the summary falls back on its stock sentence, "Can't codec.".
  const JobOutcome unexplained = Outcome("/v/c.rm", "/o/c.mp4", false);
  EXPECT_EQ(QueueSummaryText({converted, full, unexplained}),
            "1 of 3 files converted.\n\n\"/v/b.rm\": The output folder is full.\n"
            "\"/v/c.rm\": Can't codec.");
  EXPECT_FALSE(NoneFailed({converted, full}));
  EXPECT_EQ(QueueSummaryText({converted, converted}), "2 of 2 files converted.");
  EXPECT_TRUE(NoneFailed({converted, converted}));
}

TEST(QueueTextsTest, APartialOutputIsCountedApartFromTheConvertedOnes) {
  const JobOutcome converted = Outcome("/v/a.rm", "/o/a.mp4", true);
  JobOutcome partial = Outcome("/v/b.rm", "/o/b.mp4", true);
  partial.partial = true;
  partial.note = "The source ends early: 0:37 of 1:00 could be read.";
  const JobOutcome failed = Outcome("/v/c.rm", "/o/c.mp4", false, "The output folder is full.");
  EXPECT_EQ(QueueSummaryText({converted, partial, failed}),
            "1 of 3 files converted, 1 partial.\n\n"
            "\"/v/b.rm\": The source ends early: 0:37 of 1:00 could be read.\n"
            "\"/v/c.rm\": The output folder is full.");
}

TEST(QueueTextsTest, AFileTheUserStoppedIsListedAsStoppedAndIsNoFailure) {
  const JobOutcome converted = Outcome("/v/a.rm", "/o/a.mp4", true);
  JobOutcome stopped = Outcome("/v/b.rm", "", false, "Stopped.");
  // This flag, not the reason's text, goes with NoneFailed staying true although succeeded is
  // false; the file still counts in the total, hence "1 of 2".
  stopped.stopped = true;
  EXPECT_EQ(QueueSummaryText({converted, stopped}),
            "1 of 2 files converted.\n\n\"/v/b.rm\": Stopped.");
  EXPECT_TRUE(NoneFailed({converted, stopped}));
}

}  // namespace
}  // namespace zandrel::test
