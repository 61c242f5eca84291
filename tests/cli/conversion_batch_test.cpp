/*
 * Checks how a batch schedules its files: which may overlap, how many run at once, and what a
 * failure, a pause or a stop does to the rest. Each test sets up fake tools with known delays or
 * waits, runs a batch, and then reads the observer's records together with the files left on disk.
 * Tests with a table build a new fixture per case, so call counts and records start from nothing
 * each time.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "batch_fixture.h"
#include "file_system.h"

namespace zandrel::test {
namespace {

// Sources whose names a job chooses could meet, and a source that runs beside them.
struct HazardCase {
  const char* name;
  std::vector<const char*> clashing;  // relative to the media folder
  const char* unrelated;
  int format;
  bool ownFolders;                   // each output beside its source, else all in one folder
  const char* existing;              // already in the output folder, or null
  std::vector<const char*> outputs;  // expected in the output folder (one folder only)
};

TEST(ConversionBatchTest, JobsWhoseFileNamesCouldMeetNeverRunTogether) {
  // In the second case a.mp4 is taken, so a.rm has to become a(1).mp4. That is the very name
  // a(1).rm would want, so it moves on to a(1)(1).mp4. In the third case the outputs lie in
  // separate folders, which leaves the intermediate files as the place where the two clips could
  // meet.
  const HazardCase cases[] = {
      {"same output base in one folder",
       {"a.rm", "a.rmvb"},
       "b.rm",
       0,
       false,
       nullptr,
       {"a(1).mp4", "a.mp4", "b.mp4"}},
      {"a numbered name meets a plain one",
       {"a.rm", "a(1).rm"},
       "b.rm",
       0,
       false,
       "a.mp4",
       {"a(1)(1).mp4", "a(1).mp4", "a.mp4", "b.mp4"}},
      {"same intermediate name from two folders",
       {"x/clip.rmvb", "y/clip.rmvb"},
       "z/other.rm",
       9,
       true,
       nullptr,
       {}},
  };
  for (const HazardCase& c : cases) {
    FreshBatch t;
    // The delay keeps an encoder busy long enough for an overlap to reach the observer; with
    // instant tools a missing overlap would prove nothing.
    t.ScriptTools(400);
    if (c.existing != nullptr) t.out.Write(c.existing, "taken");
    std::vector<std::string> sources;
    for (const char* name : c.clashing) sources.push_back(t.Source(name));
    const std::string unrelated = t.Source(c.unrelated);
    // The order becomes clashing, unrelated, clashing. With three jobs there is a free slot for
    // every source, so only the clash can keep sources[0] and sources[2] apart.
    sources.insert(sources.begin() + 1, unrelated);
    BatchSettings settings = t.Settings(c.format, 3);
    if (!c.ownFolders) settings.outputFolder = t.out.Path();

    const BatchCounts counts = t.RunBatch(sources, settings);

    EXPECT_EQ(counts.converted, counts.total) << c.name;
    EXPECT_FALSE(t.observer.RanTogether(sources[0], sources[2])) << c.name;
    EXPECT_TRUE(t.observer.RanTogether(sources[0], unrelated)) << c.name << ": no job at once";
    // Equal output paths collapse in the set, so a size below the number of sources means that two
    // results named the same file.
    std::set<std::string> outputs;
    for (const FileResult& result : t.observer.ended) outputs.insert(result.output);
    EXPECT_EQ(outputs.size(), sources.size()) << c.name << ": two jobs wrote one file";
    for (const std::string& output : outputs) EXPECT_TRUE(FileExists(output)) << output;
    if (!c.ownFolders) {
      EXPECT_EQ(t.FilesIn(t.out.Path()),
                std::vector<std::string>(c.outputs.begin(), c.outputs.end()))
          << c.name;
    }
    EXPECT_TRUE(t.FilesIn(t.temp.Path()).empty()) << c.name;
  }
}

TEST(ConversionBatchTest, RunsUpToTheGivenNumberOfJobsAtOnce) {
  for (const int jobs : {1, 2, 4}) {
    FreshBatch t;
    t.ScriptTools(300);
    std::vector<std::string> sources;
    for (const char* name : {"a.rm", "b.rm", "c.rm", "d.rm", "e.rm"})
      sources.push_back(t.Source(name));
    const BatchCounts counts = t.RunBatch(sources, t.Settings(0, jobs));
    EXPECT_EQ(counts.converted, 5) << jobs;
    // Five files are enough to fill four slots. Equality checks both sides: the limit is reached
    // and is not passed.
    EXPECT_EQ(t.observer.mostAtOnce, static_cast<std::size_t>(jobs)) << jobs;
    EXPECT_EQ(t.observer.started, sources) << jobs << ": files start in the order given";
  }
}

TEST(ConversionBatchTest, EachToolGetsItsShareOfTheCores) {
  struct Case {
    int cores, jobs;
    std::size_t files;
    int share;
  };
  // The rows follow cores divided by the smaller of jobs and files, rounded down but at least 1.
  // For 8 cores, 3 jobs and 10 files, three run at once and 8 / 3 gives 2; for 2 cores and 4 jobs,
  // 2 / 4 would give 0 and becomes 1. No files at all still gives every core, not a division by
  // zero.
  const Case cases[] = {
      {2, 2, 4, 1},   // as many files at once as cores: none spreads
      {2, 4, 8, 1},   // more than cores: still one each
      {8, 3, 10, 2},  // what is left over is not handed out
      {4, 2, 8, 2},   //
      {2, 1, 4, 2},   // one at a time: every core
      {2, 2, 1, 2},   // a lone file: every core
      {2, 2, 0, 2},   //
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ToolCoresShare(c.cores, c.jobs, c.files), c.share)
        << c.cores << " cores, -j " << c.jobs << ", " << c.files << " files";
  }
}

// What the window would have said is what the report says.
struct FailureCase {
  const char* name;
  const char* encoderScript;
  bool badSignatures;
  bool missingSource;
  std::string reason;
};

TEST(ConversionBatchTest, AFileThatFailsSaysWhyAndTheOthersGoOn) {
  const FailureCase cases[] = {
      {"the source is missing", kEncodeScript, false, true, "The source video file not exists."},
      {"the tools fail their check", kEncodeScript, true, false,
       "\"quorvex.dll\" or \"kestrune.dll\" error."},
      {"the encoder fails", "write after:-o 1000\nexit 1\n", false, false,
       "The conversion tools failed without saying why."},
  };
  for (const FailureCase& c : cases) {
    FreshBatch t;
    t.ScriptTools();
    // The 1 ties this script to the encoder's first call. One job at a time and the failing source
    // listed first make that call the failing file's, while later calls keep the script from
    // ScriptTools.
    t.sandbox.SetScript(kQuorvex, c.encoderScript, 1);
    const std::string failing = c.missingSource ? t.media.Path() + "gone.rm" : t.Source("bad.rm");
    const std::string good = t.Source("good.rm");
    BatchSettings settings = t.Settings(0, 1);
    // Flipping every bit of a byte is sure to change it. The check concerns the tools and not one
    // source, so here the good file fails as well and nothing is converted.
    if (c.badSignatures) settings.signatures.encoder[0] ^= 0xFF;

    const BatchCounts counts = t.RunBatch({failing, good}, settings);

    const FileResult* result = t.observer.ResultOf(failing);
    // Stops the test before a null result is read below.
    ASSERT_NE(result, nullptr) << c.name;
    EXPECT_EQ(result->status, FileStatus::kFailed) << c.name;
    std::string reason = c.reason;
    if (const auto at = reason.find("SOURCE"); at != std::string::npos)
      reason.replace(at, 6, failing);
    EXPECT_EQ(result->reason, reason) << c.name;
    EXPECT_TRUE(result->output.empty()) << c.name;
    EXPECT_EQ(counts.failed + counts.converted, 2) << c.name;
    EXPECT_EQ(counts.converted, c.badSignatures ? 0 : 1) << c.name;
  }
}

TEST_F(BatchTest, APausePausesEveryRunningFileUntilTheHoldReturns) {
  ScriptTools(0);
  // Each encoder reports progress and then waits for "go", which only the hold below opens. The
  // batch therefore cannot finish without having paused.
  sandbox.SetScript(kQuorvex,
                    "print Pos: 1.0s 24f ( 40%) \\r\nawait go\n" + std::string(kEncodeScript));
  std::vector<std::string> sources;
  for (const char* name : {"a.rm", "b.rm", "c.rm"}) sources.push_back(Source(name));
  ConversionBatch batch(sources, Settings(0, 2), observer);
  bool held = false;
  BatchRequests requests;
  requests.stop = [] { return false; };
  // Once both encoders run.
  requests.pause = [&] { return !held && sandbox.CallCount(kQuorvex) == 2; };
  requests.holdWhilePaused = [&] {
    held = true;
    // One entry here and two after the run show that the resume is told only once the hold has
    // returned.
    ASSERT_EQ(observer.pauses.size(), 1u);
    EXPECT_TRUE(observer.pauses[0].first);
    EXPECT_EQ(observer.pauses[0].second.size(), 2u);
    for (const FileProgress& file : observer.pauses[0].second) EXPECT_TRUE(file.paused);
    sandbox.Open("go");
  };

  const BatchCounts counts = batch.Run(requests);

  EXPECT_TRUE(held);
  ASSERT_EQ(observer.pauses.size(), 2u);
  EXPECT_FALSE(observer.pauses[1].first);
  for (const FileProgress& file : observer.pauses[1].second) EXPECT_FALSE(file.paused);
  EXPECT_EQ(counts.converted, 3);
}

TEST_F(BatchTest, AStopEndsEveryToolAndLeavesNoFileBehind) {
  // The encoders write their file at once and go on working.
  ScriptTools();
  // The encoder hangs after writing, so the run can end only through the stop.
  sandbox.SetScript(kQuorvex, "print 24f ( 7%) \\n\nwrite after:-o 1000\nhang\n");
  std::vector<std::string> sources;
  for (const char* name : {"a.rm", "b.rm", "c.rm"}) sources.push_back(Source(name));
  BatchSettings settings = Settings(9, 2);
  settings.outputFolder = out.Path();
  ConversionBatch batch(sources, settings, observer);

  // Stops once both running jobs have written their intermediate files.
  const BatchCounts counts =
      batch.Run({[&] { return FilesIn(temp.Path()).size() == 2 && observer.mostAtOnce == 2; }});

  EXPECT_EQ(counts.stopped, 2);
  // Two jobs leave c.rm waiting when the stop comes, and a file that did not start is not counted
  // as ended.
  EXPECT_EQ(counts.Ended(), 2) << "the third file was not to start";
  for (const FileResult& result : observer.ended) EXPECT_EQ(result.status, FileStatus::kStopped);
  EXPECT_TRUE(FilesIn(temp.Path()).empty());
  EXPECT_TRUE(FilesIn(out.Path()).empty());
  EXPECT_TRUE(ChildProcesses().empty());
}

}  // namespace
}  // namespace zandrel::test
