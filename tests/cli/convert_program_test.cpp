#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>

#include "failure_reasons.h"
#include "file_system.h"
#include "media_files.h"
#include "started_program.h"
#include "temp_directory_override.h"
#include "tool_sandbox.h"

namespace zandrel::test {
namespace {

namespace fs = std::filesystem;

const std::string kProgram = ZANDREL_PROGRAM_FOLDER "zandrel-convert";

std::vector<std::string> FilesIn(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::recursive_directory_iterator(PathFromText(folder))) {
    if (entry.is_regular_file()) names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// The installed program over the real tools: a folder of sources, a temporary folder of its own
// for the intermediate files, and a folder for the program's two streams.
class ConvertProgramTest : public ::testing::Test {
 protected:
  TempFolder media;
  TempFolder temp;
  TempFolder streams;
  TempDirectoryOverride tempOverride{temp.Path()};
};

TEST_F(ConvertProgramTest, ConvertsWhatItCanAndSaysWhyNotForTheRest) {
  fs::create_directory(PathFromText(media.Path() + "more"));
  WriteRealMediaClip(media.Path() + "one.rmvb");
  WriteRealMediaClip(media.Path() + "two.rm");
  WriteRealMediaClip(media.Path() + "more/three.RMVB");
  WriteRealMediaAudioOnly(media.Path() + "tone.rm");
  media.Write("broken.rmvb", std::string(4000, '\x5A'));

  StartedProgram program({kProgram, "-j", "2", "-r", "--json", media.Path()}, streams.Path());
  const int status = program.Wait();
  EXPECT_EQ(status, 1) << program.StandardError();

  std::map<std::string, nlohmann::json> bySource;
  std::istringstream lines(program.StandardOutput());
  for (std::string line; std::getline(lines, line);) {
    const nlohmann::json object = nlohmann::json::parse(line);  // throws on a line that is not JSON
    bySource[fs::path(object.at("source").get<std::string>()).filename().string()] = object;
  }
  ASSERT_EQ(bySource.size(), 5u) << program.StandardOutput();
  for (const char* name : {"one.rmvb", "two.rm", "three.RMVB"}) {
    const nlohmann::json& object = bySource[name];
    EXPECT_EQ(object["status"], "converted") << object;
    EXPECT_EQ(object["format"], "mp4") << object;
    ASSERT_TRUE(object["output"].is_string()) << object;
    const ProbedMedia output = ProbeMedia(object["output"]);
    EXPECT_TRUE(output.video.has_value()) << object;
  }
  for (const char* name : {"tone.rm", "broken.rmvb"}) {
    const nlohmann::json& object = bySource[name];
    EXPECT_EQ(object["status"], "failed") << object;
    EXPECT_TRUE(object["output"].is_null()) << object;
    ASSERT_TRUE(object["reason"].is_string()) << object;
  }
  EXPECT_EQ(bySource["broken.rmvb"]["reason"], CauseText(FailureCause::kDamagedSource));
  const std::string report = program.StandardError();
  EXPECT_NE(report.find("3 converted, 2 failed of 5 files"), std::string::npos) << report;
  EXPECT_NE(report.find("broken.rmvb\": " + bySource["broken.rmvb"]["reason"].get<std::string>()),
            std::string::npos)
      << report;
  EXPECT_EQ(FilesIn(media.Path()),
            (std::vector<std::string>{"broken.rmvb", "one.mp4", "one.rmvb", "three.RMVB",
                                      "three.mp4", "tone.rm", "two.mp4", "two.rm"}));
  EXPECT_TRUE(FilesIn(temp.Path()).empty());
}

// Ctrl-C, a kill and a closing terminal alike.
TEST_F(ConvertProgramTest, AStopSignalStopsEveryJobAndLeavesNothingBehind) {
  // Long enough that both jobs are still encoding when the signal comes.
  WriteRealMediaClip(media.Path() + "first.rmvb", 60, "640x480");
  fs::copy_file(PathFromText(media.Path() + "first.rmvb"),
                PathFromText(media.Path() + "second.rmvb"));
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(signal);
    const TempFolder out;
    StartedProgram program({kProgram, "-f", "mov", "-j", "2", "-o", out.Path(), media.Path()},
                           streams.Path());
    // Both encoders have begun to write their intermediate files.
    ASSERT_TRUE(WaitUntil([&] {
      const std::vector<std::string> files = FilesIn(temp.Path());
      return files.size() == 2 && FileSizeOf(temp.Path() + files[0]) > 0 &&
             FileSizeOf(temp.Path() + files[1]) > 0;
    }));
    program.Signal(signal);

    EXPECT_EQ(program.Wait(), 130) << program.StandardOutput() << program.StandardError();
    // A tool killed with its group needs a moment to be gone, though it does nothing more.
    EXPECT_TRUE(WaitUntil([&] { return ProcessesMentioning(media.Path()).empty(); }))
        << "a tool outlived the program";
    EXPECT_TRUE(FilesIn(temp.Path()).empty()) << "an intermediate file is left";
    EXPECT_TRUE(FilesIn(out.Path()).empty()) << "a partial output is left";
    EXPECT_NE(program.StandardOutput().find("2 stopped of 2 files"), std::string::npos)
        << program.StandardOutput();
  }
}

}  // namespace
}  // namespace zandrel::test
