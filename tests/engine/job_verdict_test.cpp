#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "file_system.h"
#include "job_fixture.h"

namespace zandrel::test {
namespace {

// A tool that fails after writing a file it was asked for.
struct FailingToolCase {
  const char* name;
  int format;
  const char* encoderScript;
  const char* transcoderScript;  // nullptr: the well-behaved one
  const char* reason;
};

const char* const kNoKnownCause = "The details show the tools' last messages.";
const char* const kStopped = "The conversion tool stopped unexpectedly.";

TEST(JobVerdictTest, AFileFromAToolThatFailedIsNeverASuccessAndIsRemoved) {
  const FailingToolCase cases[] = {
      {"one-step encoder exits with 1", 0, "write after:-o 1000\nexit 1\n", nullptr, kNoKnownCause},
      {"two-step encoder exits with 2", 9,
       "write after:-o 1000\neprint Error closing file: No space left on device\\n\nexit 2\n",
       nullptr, "The output folder's disk is full."},
      {"transcoder exits with 1", 1, "write after:-o 1000\n", "write last 2000\nexit 1\n",
       kNoKnownCause},
#ifndef _WIN32
      {"one-step encoder killed", 0, "write after:-o 1000\nraise 9\n", nullptr, kStopped},
      {"transcoder killed", 10, "write after:-o 1000\n", "write last 2000\nraise 15\n", kStopped},
#endif
  };
  for (const auto& c : cases) {
    FreshJob t;
    t.ScriptSuccessfulTools(c.format);
    t.Script(kQuorvex, c.encoderScript);
    if (c.transcoderScript != nullptr) t.Script(kKestrune, c.transcoderScript, 2);
    t.Convert();
    ASSERT_EQ(t.host.boxes.size(), 1u) << c.name;
    EXPECT_EQ(t.host.boxes[0].text, "Can't codec \"" + t.source + "\".\n" + c.reason) << c.name;
    EXPECT_EQ(t.host.boxes[0].caption, "ERROR") << c.name;
    EXPECT_TRUE(std::filesystem::is_empty(t.out.Path())) << c.name << ": a cut-off file was left";
    EXPECT_TRUE(t.TempFolderIsEmpty()) << c.name;
    const bool encoderFailed = c.transcoderScript == nullptr;
    if (encoderFailed) {
      EXPECT_EQ(t.sandbox.CallCount(kKestrune), 1) << c.name << ": transcoded a failed encode";
    }
  }
}

TEST(JobVerdictTest, AFailedProbeStillLetsTheEncoderDecide) {
  // Asked for no output file, the probe tool always ends with an error.
  FreshJob t;
  t.ScriptSuccessfulTools();
  t.Script(kKestrune, std::string(kProbeScript) + "exit 1\n", 1);
  t.Convert();
  ASSERT_EQ(t.host.boxes.size(), 1u);
  EXPECT_EQ(t.host.boxes[0].caption, "INFORMATION");
}

TEST(JobVerdictTest, TheJobForgetsItsIntermediateFileOnceItHasEnded) {
  FreshJob t;
  t.ScriptSuccessfulTools(11);
  t.Convert();
  EXPECT_EQ(t.job.Fields().FTempFile, "");
  // Another job may now take the free name; this window's end must leave that file alone.
  const std::string othersIntermediate = t.temp.Write("clip.mp4", "another window's");
  t.job.Close();
  EXPECT_TRUE(FileExists(othersIntermediate));
}

}  // namespace
}  // namespace zandrel::test
