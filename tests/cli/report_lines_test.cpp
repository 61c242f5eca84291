/*
 * Pins down the text reported for a batch: a JSON line for each file that ended, and bars and
 * lines for files still running. Times and percentages are passed in as plain values, so no case
 * needs a clock or a terminal. Progress text is compared whole, so a change of spacing or rounding
 * fails here.
 */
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
      {{"/v/\"b\".rm",
        "",
        FileStatus::kFailed,
        "Can't codec \"/v/\"b\".rm\".\nNo video.",
        0.96,
        {}},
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
    const std::string line = JsonLine(c.result, FormatId::kMov);
    // The failed case's reason holds a line break, which must come out escaped or the record would
    // spread over two lines.
    EXPECT_EQ(line.find('\n'), std::string::npos) << line;
    // Comparing parsed objects ignores key order but still catches a missing or extra field.
    EXPECT_EQ(nlohmann::json::parse(line), c.expected) << line;
  }
}

// A lone E9 byte is not valid UTF-8, and nlohmann's dump throws on it by default; U+FFFD (EF BF
// BD) is expected in its place.
TEST(JsonLinesTest, ANameThatIsNotUtf8StillGivesJson) {
  FileResult result{
      "/v/caf\xE9.rm", "", FileStatus::kFailed, "Can't codec \"/v/caf\xE9.rm\".", 1, {}};
  const nlohmann::json parsed = nlohmann::json::parse(JsonLine(result, FormatId::kMp4));
  EXPECT_EQ(parsed["source"], "/v/caf\xEF\xBF\xBD.rm");
}

// A part-filled cell is not drawn, so 55 percent of 10 cells gives 5; shares outside 0 to 100 draw
// as an empty or a full bar.
TEST(ProgressLinesTest, BarsAndLinesFitTheirSpace) {
  EXPECT_EQ(ProgressBar(0, 10), "[..........]");
  EXPECT_EQ(ProgressBar(55, 10), "[#####.....]");
  EXPECT_EQ(ProgressBar(130, 4), "[####]");
  EXPECT_EQ(ProgressBar(-5, 4), "[....]");
}

// One literal is split before "cd" because C++ would read those letters as more digits of the hex
// escape.
TEST(ProgressLinesTest, LinesAreCutToTheTerminalsColumnsNotToBytes) {
  const struct {
    const char* text;
    std::size_t columns;
    const char* fitted;
  } cases[] = {
      {"abc", 3, "abc"},
      {"ab\xC3\xBC"
       "cd",
       3, "ab\xC3\xBC"},
      // CJK characters take two columns each; one that would not fit whole is left out.
      {"\xE8\xA6\x96\xE9\xA0\xBB.rm", 4, "\xE8\xA6\x96\xE9\xA0\xBB"},
      {"\xE8\xA6\x96\xE9\xA0\xBB.rm", 3, "\xE8\xA6\x96"},
      {"a\xED\x95\x9C\xEA\xB8\x80", 4, "a\xED\x95\x9C"},
      // A combining accent takes none.
      {"e\xCC\x81tude", 5, "e\xCC\x81tude"},
  };
  for (const auto& c : cases) EXPECT_EQ(FitToColumns(c.text, c.columns), c.fitted) << c.text;
}

// The step is named only when a file has more than one, and an unknown time left stays blank so
// that the names line up.
TEST(ProgressLinesTest, ARunningFileShowsItsStepAndTimeLeft) {
  FileProgress file{"/v/clip.rmvb", "/v/clip.mov", 2, 2, 40, std::chrono::seconds(75)};
  EXPECT_EQ(RunningFileLine(file),
            "[########............]  40%  1:15 left    clip.rmvb (step 2 of 2)");
  file = {"/v/clip.rmvb", "/v/clip.mp4", 1, 1, 7, std::nullopt};
  EXPECT_EQ(RunningFileLine(file), "[#...................]   7%               clip.rmvb");
}

TEST(ProgressLinesTest, APausedBatchSaysSoOnEveryLine) {
  const struct {
    FileProgress file;
    const char* line;
  } cases[] = {
      {{"/v/a.rm", "", 2, 2, 40, std::chrono::seconds(75), false, true},
       "[########............]  40%  paused       a.rm (step 2 of 2)"},
      {{"/v/b.rm", "", 0, 1, 0, std::nullopt, false, true},
       "[....................]  paused            b.rm"},
      {{"/v/c.rm", "", 1, 1, 100, std::nullopt, true, true},
       "[####################]  paused            c.rm"},
  };
  std::vector<FileProgress> running;
  for (const auto& c : cases) {
    EXPECT_EQ(RunningFileLine(c.file), c.line);
    running.push_back(c.file);
  }
  BatchCounts counts;
  counts.total = 3;
  // The files' shares are (1 + 0.4) / 2 = 0.7, 0 and 1, so the batch stands at 1.7 / 3: 56 percent
  // and 11 of 20 cells, both rounded down.
  EXPECT_EQ(OverallLine(running, counts, std::chrono::seconds(5)),
            "[###########.........]  56%  0 of 3 files ended, 0:05 in all, paused (fg resumes)");
}

TEST(ProgressLinesTest, TheOverallShareCountsEndedFilesAndDoneSteps) {
  BatchCounts counts;
  counts.total = 4;
  counts.converted = 1;
  counts.failed = 1;
  // Two ended, the transcode half of one at 50%, the probe of another: (2 + 0.75) / 4.
  const std::vector<FileProgress> running = {{"a", "", 2, 2, 50, std::nullopt},
                                             {"b", "", 0, 1, 0, std::nullopt}};
  // 2.75 / 4 is 68.75 percent, shown as 68 with 13 of 20 cells filled.
  EXPECT_EQ(OverallLine(running, counts, std::chrono::seconds(65)),
            "[#############.......]  68%  2 of 4 files ended, 1 failed, 1:05 in all");
}

}  // namespace
}  // namespace zandrel
