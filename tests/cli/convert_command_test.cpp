/*
 * Runs the convert command inside the test process, over the fake tools, and checks what a user or
 * a script would see: exit status, records, report, bell and sleep lock. Run builds the command's
 * environment from the fixture and hands it two string streams, which the tests search afterwards.
 * The streams and the inhibitor belong to the fixture and keep their contents between calls, so
 * tests with a table build a new fixture for each case.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>

#include "batch_fixture.h"
#include "command_line.h"
#include "convert_command.h"
#include "file_system.h"
#include "sleep_inhibitor.h"

namespace zandrel::test {
namespace {

// The program's command over the fake tools, its two streams kept.
class CommandTest : public BatchTest {
 public:
  // The environment is built anew for each call, so onTerminal has to be set before Run. The
  // default stop never asks for an end, which lets the command run until its files are done.
  int Run(
      std::vector<std::string> arguments, std::function<bool()> stop = [] { return false; }) {
    CommandEnvironment env{sandbox.AppDir(),
                           {sandbox.SampledBytes(kQuorvex), sandbox.SampledBytes(kKestrune)},
                           {out_, onTerminal, 80},
                           {err_, onTerminal, 80},
                           2,
                           std::move(stop)};
    // The command gets a plain pointer; the inhibitor is a member of the fixture and so outlives
    // the call.
    env.sleepInhibitor = &inhibitor;
    return RunConvertCommand(arguments, env);
  }

  // Counts how often it is held and released.
  struct CountingInhibitor : SleepInhibitor {
    void Hold(const std::string& why) override {
      held = true;
      reasons.push_back(why);
    }
    void Release() override {
      held = false;
      ++releases;
    }
    bool held = false;
    std::vector<std::string> reasons;
    int releases = 0;
  };

  // The trailing underscore matters: out without it is the output folder inherited from BatchTest.
  std::ostringstream out_;
  std::ostringstream err_;
  bool onTerminal = false;
  CountingInhibitor inhibitor;
};

// The empty TestBody makes the fixture a concrete class, so a plain TEST can create one for each
// row of its table.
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
  // In the second row both files from the folder still convert; the one named file that is missing
  // is enough to change the exit status.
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
    // The first call compares 0 > 0 and lets the loop go on; the second compares 1 > 0 and stops
    // it. In the other cases the && ends early and the counter stays at 0.
    const auto stop = [&] { return c.stopAtOnce && turns++ > 0; };
    EXPECT_EQ(t.Run(arguments, stop), c.exitCode) << c.name << "\n" << t.out_.str() << t.err_.str();
  }
}

TEST_F(CommandTest, TheComputerStaysAwakeWhileFilesRunAndOnlyThen) {
  ScriptTools(100);
  Source("a.rm");
  bool heldWhileRunning = true;
  const auto stop = [&] {
    // The result is carried along, so a single turn without the lock makes it false for good.
    heldWhileRunning = heldWhileRunning && inhibitor.held;
    return false;
  };
  ASSERT_EQ(Run({media.Path()}, stop), kExitConverted) << out_.str() << err_.str();
  EXPECT_TRUE(heldWhileRunning);
  EXPECT_EQ(inhibitor.reasons, std::vector<std::string>{kConvertingReason});
  EXPECT_EQ(inhibitor.releases, 1);

  // A folder without sources converts nothing and keeps nothing awake.
  const TempFolder empty;
  Run({empty.Path()});
  // The inhibitor is the one from the run before, so a count that is still 1 means the empty
  // folder added no hold.
  EXPECT_EQ(inhibitor.reasons.size(), 1u);
}

TEST(ConvertCommandTest, TheBellRingsOnceAtTheEndOnATerminalOnly) {
  struct Case {
    const char* name;
    bool onTerminal;
    bool json;
    bool bellOnOut;
    bool bellOnErr;
  };
  // The bell belongs to the report. With --json the standard output carries the records and the
  // report moves to the standard error, so the bell moves with it.
  const Case cases[] = {
      {"a terminal", true, false, true, false},
      {"a terminal, JSON lines: the report is on the standard error", true, true, false, true},
      {"a pipe or a file", false, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FreshCommand t;
    t.ScriptTools(100);
    t.Source("a.rm");
    t.onTerminal = c.onTerminal;
    std::vector<std::string> arguments{t.media.Path()};
    if (c.json) arguments.insert(arguments.begin(), "--json");
    t.Run(arguments);
    const std::string out = t.out_.str();
    const std::string err = t.err_.str();
    // Counting instead of searching also catches a bell that rings twice.
    EXPECT_EQ(std::count(out.begin(), out.end(), '\a'), c.bellOnOut ? 1 : 0) << out;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\a'), c.bellOnErr ? 1 : 0) << err;
    // After the summary, the last thing written.
    if (c.bellOnOut) {
      EXPECT_EQ(out.back(), '\a');
    }
    if (c.bellOnErr) {
      EXPECT_EQ(err.back(), '\a');
    }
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
    // Parsing throws on a line that is not JSON, so any report text straying into the standard
    // output fails the test.
    const nlohmann::json object = nlohmann::json::parse(line);
    bySource[object.at("source")] = object;
  }
  ASSERT_EQ(bySource.size(), 2u) << out_.str();
  EXPECT_EQ(bySource[good]["status"], "converted");
  // Without -o the output lies beside its source, under the extension of the chosen format.
  EXPECT_EQ(bySource[good]["output"], media.Path() + "good.mov");
  EXPECT_EQ(bySource[gone]["status"], "failed");
  EXPECT_EQ(bySource[gone]["reason"], "The source video file not exists.");
  EXPECT_NE(err_.str().find("1 converted, 1 failed of 2 files"), std::string::npos) << err_.str();
}

TEST_F(CommandTest, AFailedFileShowsWhyAndTheToolsLastLines) {
  ScriptTools();
  // The doubled backslash leaves \n in the script for the tool to print, while the plain one ends
  // the script's own line. The tool thus prints two lines and then fails.
  sandbox.SetScript(kQuorvex,
                    "print [mpeg4 @ 0x5] one\\n\nprint [mpeg4 @ 0x5] went wrong\\n\nexit 1\n");
  const std::string source = Source("clip.rm");
  EXPECT_EQ(Run({"--json", source}), kExitSomeFailed);
  // The tools' last telling line is the reason, as in the window, without ffmpeg's address.
  EXPECT_EQ(nlohmann::json::parse(out_.str())["reason"], "[mpeg4] went wrong");
  const std::string report = err_.str();
  const std::string failed = "Failed \"" + source + "\": [mpeg4] went wrong\n";
  EXPECT_NE(report.find(failed), std::string::npos) << report;
  // The report keeps the tool's lines as printed, address included and indented by four spaces;
  // only the reason is shortened.
  EXPECT_NE(report.find("\n    [mpeg4 @ 0x5] one\n    [mpeg4 @ 0x5] went wrong\n"),
            std::string::npos)
      << report;
}

TEST(ConvertCommandTest, AnOutputFolderThatCannotTakeTheOutputsStopsTheRunBeforeItStarts) {
  // This fixture runs no command. It lends its media folder to the table below and has to live as
  // long as the cases do.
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
    // The read-only row needs a folder that refuses writes even to root, so it is left out on
    // systems without /proc.
    if (c.folder == "/proc" && !std::filesystem::is_directory("/proc")) continue;
    FreshCommand t;
    t.ScriptTools();
    const std::string source = t.Source("a.rm");
    EXPECT_EQ(t.Run({"-f", "mov", "-o", c.folder, source}), kExitUsage) << c.name;
    EXPECT_NE(t.err_.str().find("-o: "), std::string::npos) << c.name << t.err_.str();
    EXPECT_NE(t.err_.str().find(c.message), std::string::npos) << c.name << t.err_.str();
    // The refusal has to come before the first probe, not after a source has been read.
    EXPECT_EQ(t.sandbox.CallCount(kKestrune), 0) << c.name << ": a tool ran";
  }
}

// A rerun with --skip-converted leaves alone what an earlier run converted whole, and converts
// again what it left cut short or unreadable, beside it.
TEST(ConvertCommandTest, ARerunSkipsOnlyOutputsThatReadWhole) {
  // A readable report of 4 seconds. The cut-short case depends on this differing from the length
  // that kProbeScript gives for the source.
  constexpr const char* kShortReport =
      "print Input #0, mp4, from 'a.mp4':\\n  Duration: 00:00:04.00, start: 0.000000\\n"
      "  Stream #0:0: Video: mpeg4, yuv420p, 320x240\\n"
      "  Stream #0:1: Audio: aac, 44100 Hz, stereo\\n\n";
  constexpr const char* kUnreadable = "print a.mp4: Invalid data found when processing input\\n\n";
  // Without a length for the source there is nothing to measure the earlier output against, so
  // even a readable one does not count as done.
  constexpr const char* kNoLength =
      "print Input #0, rm, from 'a.rm':\\n  Duration: N/A, bitrate: N/A\\n"
      "  Stream #0:0: Video: rv40, yuv420p, 320x240\\n\n";
  const struct {
    const char* name;
    bool earlierOutput;
    bool skipConverted;
    std::string sourceReport;   // the first probe's
    std::string earlierReport;  // the second probe's, on the earlier output
    const char* status;
    const char* output;
  } cases[] = {
      {"whole", true, true, kProbeScript, kProbeScript, "skipped", "a.mp4"},
      {"cut short", true, true, kProbeScript, kShortReport, "converted", "a(1).mp4"},
      {"unreadable", true, true, kProbeScript, kUnreadable, "converted", "a(1).mp4"},
      {"a source of unknown length", true, true, kNoLength, kProbeScript, "converted", "a(1).mp4"},
      {"none there", false, true, kProbeScript, kProbeScript, "converted", "a.mp4"},
      {"not asked to skip", true, false, kProbeScript, kProbeScript, "converted", "a(1).mp4"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FreshCommand t;
    t.ScriptTools();
    // Call 1 probes the source and call 2 the earlier output. If the command probed them the other
    // way round, the rows would test the wrong file.
    t.sandbox.SetScript(kKestrune, c.sourceReport, 1);
    t.sandbox.SetScript(kKestrune, c.earlierReport, 2);
    const std::string source = t.Source("a.rm");
    const std::string earlier = t.media.Path() + "a.mp4";
    if (c.earlierOutput) t.media.Write("a.mp4", "earlier");
    std::vector<std::string> arguments{"--json", source};
    if (c.skipConverted) arguments.insert(arguments.begin(), "--skip-converted");

    EXPECT_EQ(t.Run(arguments), kExitConverted) << t.err_.str();
    const nlohmann::json line = nlohmann::json::parse(t.out_.str());
    EXPECT_EQ(line["status"], c.status);
    EXPECT_EQ(line["output"], t.media.Path() + c.output);
    // The reason is null for a skipped file too; skipping is not reported as a failure.
    EXPECT_TRUE(line["reason"].is_null());
    const bool skipped = std::string(c.status) == "skipped";
    // A skipped file must not reach the encoder at all, while a new conversion calls it exactly
    // once.
    EXPECT_EQ(t.sandbox.CallCount(kQuorvex), skipped ? 0 : 1);
    // The earlier output is never touched, whatever it holds.
    if (c.earlierOutput) {
      // The earlier file holds 7 bytes, so a conversion written over it would show in its size.
      EXPECT_EQ(std::filesystem::file_size(PathFromText(earlier)), std::string("earlier").size());
    }
    // The summary names skipped files only when there are some. The second text is matched as one
    // piece, so a "0 skipped" in the middle would fail it.
    const std::string summary = skipped ? "0 converted, 1 skipped, 0 failed of 1 files"
                                        : "1 converted, 0 failed of 1 files";
    EXPECT_NE(t.err_.str().find(summary), std::string::npos) << t.err_.str();
    EXPECT_TRUE(t.FilesIn(t.temp.Path()).empty());
  }
}

}  // namespace
}  // namespace zandrel::test
