#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>

#include "batch_fixture.h"
#include "command_line.h"
#include "convert_command.h"

namespace zandrel::test {
namespace {

// The program's command over the fake tools, its two streams kept.
class CommandTest : public BatchTest {
 public:
  int Run(
      std::vector<std::string> arguments, std::function<bool()> stop = [] { return false; }) {
    CommandEnvironment env{sandbox.AppDir(),
                           {sandbox.SampledBytes(kQuorvex), sandbox.SampledBytes(kKestrune)},
                           {out_, false, 80},
                           {err_, false, 80},
                           2,
                           std::move(stop)};
    return RunConvertCommand(arguments, env);
  }

  std::ostringstream out_;
  std::ostringstream err_;
};

class FreshCommand : public CommandTest {
  void TestBody() override {}
};

struct ExitCase {
  const char* name;
  std::vector<std::string> extraArguments;  // before the media folder
  bool addMissingFile;
  bool stopAtOnce;
  int exitCode;
};

TEST(ConvertCommandTest, TheExitStatusTellsHowTheRunWent) {
  const ExitCase cases[] = {
      {"every file converted", {"-j", "2"}, false, false, kExitConverted},
      {"one file missing", {}, true, false, kExitSomeFailed},
      {"a wrong format", {"-f", "ogg"}, false, false, kExitUsage},
      {"stopped", {}, false, true, kExitStopped},
  };
  for (const ExitCase& c : cases) {
    FreshCommand t;
    t.ScriptTools(100);
    t.Source("a.rm");
    t.Source("b.rmvb");
    std::vector<std::string> arguments = c.extraArguments;
    arguments.push_back(t.media.Path());
    if (c.addMissingFile) arguments.push_back(t.media.Path() + "gone.rm");
    int turns = 0;  // a stop comes after the first turn of the loop, with both files running
    const auto stop = [&] { return c.stopAtOnce && turns++ > 0; };
    EXPECT_EQ(t.Run(arguments, stop), c.exitCode) << c.name << "\n" << t.out_.str() << t.err_.str();
  }
}

TEST_F(CommandTest, WithJsonTheStandardOutputHoldsOnlyOneObjectPerFile) {
  ScriptTools();
  const std::string good = Source("good.rm");
  const std::string gone = media.Path() + "gone.rm";
  EXPECT_EQ(Run({"--json", "-f", "mov", good, gone}), kExitSomeFailed);

  std::istringstream lines(out_.str());
  std::map<std::string, nlohmann::json> bySource;
  for (std::string line; std::getline(lines, line);) {
    const nlohmann::json object = nlohmann::json::parse(line);
    bySource[object.at("source")] = object;
  }
  ASSERT_EQ(bySource.size(), 2u) << out_.str();
  EXPECT_EQ(bySource[good]["status"], "converted");
  EXPECT_EQ(bySource[good]["output"], media.Path() + "good.mov");
  EXPECT_EQ(bySource[gone]["status"], "failed");
  EXPECT_EQ(bySource[gone]["reason"], "The source video file not exists.");
  EXPECT_NE(err_.str().find("1 converted, 1 failed of 2 files"), std::string::npos) << err_.str();
}

TEST_F(CommandTest, AFailedFileShowsWhyAndTheToolsLastLines) {
  ScriptTools();
  sandbox.SetScript(kQuorvex,
                    "print [mpeg4 @ 0x5] one\\n\nprint [mpeg4 @ 0x5] went wrong\\n\nexit 1\n");
  const std::string source = Source("clip.rm");
  EXPECT_EQ(Run({"--json", source}), kExitSomeFailed);
  EXPECT_EQ(nlohmann::json::parse(out_.str())["reason"], "[mpeg4 @ 0x5] went wrong");
  const std::string report = err_.str();
  // No details to point to: the tools' last telling line is the reason.
  const std::string failed = "Failed \"" + source + "\": [mpeg4 @ 0x5] went wrong\n";
  EXPECT_NE(report.find(failed), std::string::npos) << report;
  EXPECT_NE(report.find("\n    [mpeg4 @ 0x5] one\n    [mpeg4 @ 0x5] went wrong\n"),
            std::string::npos)
      << report;
}

TEST(ConvertCommandTest, AnOutputFolderThatCannotTakeTheOutputsStopsTheRunBeforeItStarts) {
  FreshCommand probe;
  const std::string file = probe.media.Write("file.txt", "x");
  const struct {
    const char* name;
    std::string folder;
    std::string message;
  } cases[] = {
      {"missing", probe.media.Path() + "gone", "does not exist."},
      {"a file", file, "is not a folder."},
      // Not even root writes here.
      {"read-only", "/proc", "cannot be written to."},
  };
  for (const auto& c : cases) {
    if (c.folder == "/proc" && !std::filesystem::is_directory("/proc")) continue;
    FreshCommand t;
    t.ScriptTools();
    const std::string source = t.Source("a.rm");
    EXPECT_EQ(t.Run({"-f", "mov", "-o", c.folder, source}), kExitUsage) << c.name;
    EXPECT_NE(t.err_.str().find("-o: "), std::string::npos) << c.name << t.err_.str();
    EXPECT_NE(t.err_.str().find(c.message), std::string::npos) << c.name << t.err_.str();
    EXPECT_EQ(t.sandbox.CallCount(kKestrune), 0) << c.name << ": a tool ran";
  }
}

}  // namespace
}  // namespace zandrel::test
