#include "progress_caption.h"

#include <gtest/gtest.h>

#include <chrono>

namespace zandrel::test {
namespace {

using std::chrono::seconds;

const ProgressCaption::Clock::time_point kStart{seconds(1000)};
const char* const kJob = "Progress: output \"/out/a.mpg\" ... (step 1)";

TEST(ProgressCaptionTest, AddsPercentAndElapsedTimeAndOnceSteadyTheTimeLeft) {
  ProgressCaption caption;
  caption.SetJobCaption(kJob);
  EXPECT_EQ(caption.Text(kStart), kJob);
  caption.StartStep(kStart);
  EXPECT_EQ(caption.Text(kStart + seconds(1)), kJob) << "no percentage yet";
  caption.Report(2, kStart + seconds(2));
  EXPECT_EQ(caption.Text(kStart + seconds(2)), std::string(kJob) + " 2%, 0:02 elapsed");
  // 40% in 40 seconds is one second per percent, so the other 60% need 60 seconds: 1:00 left.
  caption.Report(40, kStart + seconds(40));
  EXPECT_EQ(caption.Text(kStart + seconds(40)), std::string(kJob) + " 40%, 1:00 left");
  // The clock goes on between percentages.
  EXPECT_EQ(caption.Text(kStart + seconds(45)), std::string(kJob) + " 40%, 0:55 left");

  caption.EndStep();
  EXPECT_EQ(caption.Text(kStart + seconds(50)), kJob);
}

TEST(ProgressCaptionTest, TheBarNeverFallsWithinAStepAndStartsAgainWithTheNext) {
  ProgressCaption caption;
  caption.StartStep(kStart);
  EXPECT_EQ(caption.Report(30, kStart + seconds(1)), 30);
  // Report returns the position to show, so 12 after 30 gives 30 again.
  EXPECT_EQ(caption.Report(12, kStart + seconds(2)), 30);
  EXPECT_EQ(caption.Report(31, kStart + seconds(3)), 31);
  caption.StartStep(kStart + seconds(4));
  EXPECT_EQ(caption.Report(5, kStart + seconds(5)), 5);
  caption.SetJobCaption("Progress: output \"b\" ... (step 2)");
  // The 5% and the step's start outlast the new job caption: 6 - 4 = 2 seconds elapsed.
  EXPECT_EQ(caption.Text(kStart + seconds(6)),
            "Progress: output \"b\" ... (step 2) 5%, 0:02 elapsed");
}

TEST(ProgressCaptionTest, WhilePausedSaysPausedInTheTimesPlace) {
  ProgressCaption caption;
  caption.SetFile(2, 7);
  caption.SetJobCaption(kJob);
  caption.StartStep(kStart);
  caption.SetPaused(true, kStart + seconds(1));
  EXPECT_EQ(caption.Text(kStart + seconds(9)),
            "Progress: File 2 of 7, output \"/out/a.mpg\" ... (step 1) paused")
      << "no percentage yet";
  caption.SetPaused(false, kStart + seconds(21));
  caption.Report(40, kStart + seconds(60));
  caption.SetPaused(true, kStart + seconds(60));
  EXPECT_EQ(caption.Text(kStart + seconds(300)),
            "Progress: File 2 of 7, output \"/out/a.mpg\" ... (step 1) 40%, paused");
  caption.SetPaused(false, kStart + seconds(300));
  // 40 s of work for 40%, the 20 s and 240 s paused left out.
  EXPECT_EQ(caption.Text(kStart + seconds(300)),
            "Progress: File 2 of 7, output \"/out/a.mpg\" ... (step 1) 40%, 1:00 left");
}

TEST(ProgressCaptionTest, TheExpectedSizeFollowsTheTimesUntilTheNextFile) {
  ProgressCaption caption;
  caption.SetFile(1, 2);
  caption.SetJobCaption(kJob);
  caption.SetExpectedSize(47'600'000);
  caption.StartStep(kStart);
  EXPECT_EQ(caption.Text(kStart + seconds(1)), "Progress: File 1 of 2, " + std::string(kJob + 10))
      << "no percentage yet";
  caption.Report(2, kStart + seconds(2));
  EXPECT_EQ(caption.Text(kStart + seconds(2)),
            "Progress: File 1 of 2, output \"/out/a.mpg\" ... (step 1) 2%, 0:02 elapsed, "
            "about 48 MB");
  caption.Report(40, kStart + seconds(40));
  EXPECT_EQ(
      caption.Text(kStart + seconds(40)),
      "Progress: File 1 of 2, output \"/out/a.mpg\" ... (step 1) 40%, 1:00 left, about 48 MB");
  caption.SetPaused(true, kStart + seconds(40));
  EXPECT_EQ(caption.Text(kStart + seconds(50)),
            "Progress: File 1 of 2, output \"/out/a.mpg\" ... (step 1) 40%, paused, about 48 MB");
  caption.SetPaused(false, kStart + seconds(50));

  caption.SetFile(2, 2);
  caption.StartStep(kStart + seconds(60));
  caption.Report(5, kStart + seconds(61));
  EXPECT_EQ(caption.Text(kStart + seconds(61)),
            "Progress: File 2 of 2, output \"/out/a.mpg\" ... (step 1) 5%, 0:01 elapsed")
      << "the next file's size is not known yet";
}

TEST(ProgressCaptionTest, SaysWhichFileOfSeveral) {
  ProgressCaption caption;
  caption.SetFile(2, 7);
  caption.SetJobCaption("Progress: output \"/out/b.mp4\" ...");
  EXPECT_EQ(caption.Text(kStart), "Progress: File 2 of 7, output \"/out/b.mp4\" ...");
  caption.SetJobCaption("Progress: stopped");
  EXPECT_EQ(caption.Text(kStart), "Progress: File 2 of 7, stopped");
  // SetFile acts on the caption already stored, and file 1 of 1 gets no number.
  caption.SetFile(1, 1);
  EXPECT_EQ(caption.Text(kStart), "Progress: stopped");
}

}  // namespace
}  // namespace zandrel::test
