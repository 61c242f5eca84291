#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "json_lines.h"
#include "progress_lines.h"

namespace zandrel {
namespace {

TEST(JsonLinesTest, EachEndedFileIsOneLineOfJsonWithEveryField) {
  struct Case {
    FileResult result;
    nlohmann::json expected;
  };
  const Case cases[] = {
      {{"/v/a.rmvb", "/v/a.mov", FileStatus::kConverted, "", 12.34, {}},
       {{"source", "/v/a.rmvb"},
        {"output", "/v/a.mov"},
        {"format", "mov"},
        {"status", "converted"},
        {"reason", nullptr},
        {"seconds", 12.3}}},
      {{"/v/\"b\".rm", "", FileStatus::kFailed, "Can't codec \"/v/\"b\".rm\".\nNo video.", 0.96, {}},
       {{"source", "/v/\"b\".rm"},
        {"output", nullptr},
        {"format", "mov"},
        {"status", "failed"},
        {"reason", "Can't codec \"/v/\"b\".rm\".\nNo video."},
        {"seconds", 1.0}}},
      {{"c.rm", "", FileStatus::kStopped, "Stopped before the end.", 3, {}},
       {{"source", "c.rm"},
        {"output", nullptr},
        {"format", "mov"},
        {"status", "stopped"},
        {"reason", "Stopped before the end."},
        {"seconds", 3.0}}},
  };
  for (const Case& c : cases) {
    const std::string line = JsonLine(c.result, 9);
    EXPECT_EQ(line.find('\n'), std::string::npos) << line;
    EXPECT_EQ(nlohmann::json::parse(line), c.expected) << line;
  }
}

TEST(JsonLinesTest, ANameThatIsNotUtf8StillGivesJson) {
  FileResult result{"/v/caf\xE9.rm", "", FileStatus::kFailed, "Can't codec \"/v/caf\xE9.rm\".", 1, {}};
  const nlohmann::json parsed = nlohmann::json::parse(JsonLine(result, 0));
  EXPECT_EQ(parsed["source"], "/v/caf\xEF\xBF\xBD.rm");
}

TEST(ProgressLinesTest, BarsAndLinesFitTheirSpace) {
  EXPECT_EQ(ProgressBar(0, 10), "[..........]");
  EXPECT_EQ(ProgressBar(55, 10), "[#####.....]");
  EXPECT_EQ(ProgressBar(130, 4), "[####]");
  EXPECT_EQ(ProgressBar(-5, 4), "[....]");
  EXPECT_EQ(FitToColumns("ab\xC3\xBC"
                         "cd",
                         3),
            "ab\xC3\xBC");
  EXPECT_EQ(FitToColumns("abc", 3), "abc");
}

TEST(ProgressLinesTest, ARunningFileShowsItsStepAndTimeLeft) {
  FileProgress file{"/v/clip.rmvb", "/v/clip.mov", 2, 2, 40, std::chrono::seconds(75)};
  EXPECT_EQ(RunningFileLine(file),
            "[########............]  40%  1:15 left    clip.rmvb (step 2 of 2)");
  file = {"/v/clip.rmvb", "/v/clip.mp4", 1, 1, 7, std::nullopt};
  EXPECT_EQ(RunningFileLine(file), "[#...................]   7%               clip.rmvb");
}

TEST(ProgressLinesTest, TheOverallShareCountsEndedFilesAndDoneSteps) {
  BatchCounts counts;
  counts.total = 4;
  counts.converted = 1;
  counts.failed = 1;
  // Two ended, the transcode half of one at 50%, the probe of another: (2 + 0.75) / 4.
  const std::vector<FileProgress> running = {{"a", "", 2, 2, 50, std::nullopt},
                                             {"b", "", 0, 1, 0, std::nullopt}};
  EXPECT_EQ(OverallLine(running, counts, std::chrono::seconds(65)),
            "[#############.......]  68%  2 of 4 files ended, 1 failed, 1:05 in all");
}

}  // namespace
}  // namespace zandrel
