/*
 * Starts the installed program as a separate process over the real tools and checks what is left
 * when it ends, fails, is signalled or is killed. Tests write short generated clips into the media
 * folder, start one or more programs, and then compare exit status, output streams and the files
 * on disk. The override points temporary files at the fixture's own folder, which lets a test see
 * when an encoder has begun and whether anything stays behind. Tests that interrupt a run wait for
 * that beginning first, because a signal sent earlier might find no tool at work.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>

#include "failure_reasons.h"
#include "file_system.h"
#include "folder_listing.h"
#include "media_files.h"
#include "private_bus.h"
#include "sleep_inhibitor.h"
#include "small_disk.h"
#include "started_program.h"
#include "temp_directory_override.h"
#include "tool_sandbox.h"
#include "wait_until.h"

namespace zandrel::test {
namespace {

namespace fs = std::filesystem;

// The macro has to be a string literal that ends with a separator, because it is joined to the
// program's name at compile time.
const std::string kProgram = ZANDREL_PROGRAM_FOLDER "zandrel-convert";

std::vector<std::string> FilesIn(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::recursive_directory_iterator(PathFromText(folder))) {
    if (entry.is_regular_file()) names.push_back(entry.path().filename().string());
  }
  // Sorting goes by character code, so capitals come first: three.RMVB stands before three.mp4 in
  // the lists below.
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
  // This has to stay below temp, whose path it takes. Members are destroyed in reverse order, so
  // the override also ends before the folder goes.
  TempDirectoryOverride tempOverride{temp.Path()};
};

TEST_F(ConvertProgramTest, ConvertsWhatItCanAndSaysWhyNotForTheRest) {
  fs::create_directory(PathFromText(media.Path() + "more"));
  WriteRealMediaClip(media.Path() + "one.rmvb");
  WriteRealMediaClip(media.Path() + "two.rm");
  WriteRealMediaClip(media.Path() + "more/three.RMVB");
  WriteRealMediaAudioOnly(media.Path() + "tone.rm");
  // The extension gets this file picked up from the folder, but one byte repeated 4000 times is
  // nothing a probe can read.
  media.Write("broken.rmvb", std::string(4000, '\x5A'));

  // The -r brings in the clip in the sub-folder. The streams go to a folder outside media, so they
  // do not show up in the listing checked at the end.
  StartedProgram program({kProgram, "-j", "2", "-r", "--json", media.Path()}, streams.Path());
  const int status = program.Wait();
  EXPECT_EQ(status, 1) << program.StandardError();

  std::map<std::string, nlohmann::json> bySource;
  std::istringstream lines(program.StandardOutput());
  for (std::string line; std::getline(lines, line);) {
    const nlohmann::json object = nlohmann::json::parse(line);  // throws on a line that is not JSON
    // The key is the bare file name, which works because no two sources here share one, even
    // across the two folders.
    bySource[fs::path(object.at("source").get<std::string>()).filename().string()] = object;
  }
  ASSERT_EQ(bySource.size(), 5u) << program.StandardOutput();
  for (const char* name : {"one.rmvb", "two.rm", "three.RMVB"}) {
    const nlohmann::json& object = bySource[name];
    EXPECT_EQ(object["status"], "converted") << object;
    EXPECT_EQ(object["format"], "mp4") << object;
    // A failed file has null here, and turning null into a path would throw; the assertion ends
    // the test with the record shown instead.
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
  // Only the damaged file's cause is fixed. For the clip with sound alone it is enough that some
  // reason is given.
  EXPECT_EQ(bySource["broken.rmvb"]["reason"], CauseText(FailureCause::kDamagedSource));
  const std::string report = program.StandardError();
  EXPECT_NE(report.find("3 converted, 2 failed of 5 files"), std::string::npos) << report;
  EXPECT_NE(report.find("broken.rmvb\": " + bySource["broken.rmvb"]["reason"].get<std::string>()),
            std::string::npos)
      << report;
  // The list has three outputs for five sources, so the two failures left no partial file under
  // any name.
  EXPECT_EQ(FilesIn(media.Path()),
            (std::vector<std::string>{"broken.rmvb", "one.mp4", "one.rmvb", "three.RMVB",
                                      "three.mp4", "tone.rm", "two.mp4", "two.rm"}));
  EXPECT_TRUE(FilesIn(temp.Path()).empty());
}

// A disk too small for one file's output is told of for that file before its encoder starts,
// and the batch goes on with the others.
TEST_F(ConvertProgramTest, AFileTooBigForTheDiskIsRefusedAndTheOthersGoOn) {
  WriteRealMediaClip(media.Path() + "long.rm", 60);
  WriteRealMediaClip(media.Path() + "short.rm", 3);
  const std::string folder = media.Path() + "usb";
  fs::create_directory(PathFromText(folder));
  // The size is 4,000,000 bytes, which the refusal below shows as 4.0 MB, counting a million bytes
  // to the megabyte. The disk is declared before the program and so is destroyed after it.
  const SmallDisk disk(folder, 4 * 1000 * 1000);
  if (!disk.Mounted()) GTEST_SKIP() << "mounting a small file system needs root";
  // One job at a time, with the long clip named first, puts the refusal before the short clip's
  // turn. That shows the batch going on after it.
  StartedProgram program({kProgram, "-f", "mp4", "-j", "1", "--json", "-o", folder,
                          media.Path() + "long.rm", media.Path() + "short.rm"},
                         streams.Path());

  EXPECT_EQ(program.Wait(), 1) << program.StandardError();
  std::map<std::string, nlohmann::json> records;
  std::istringstream lines(program.StandardOutput());
  for (std::string line; std::getline(lines, line);) {
    const nlohmann::json record = nlohmann::json::parse(line);
    records[record["source"].get<std::string>()] = record;
  }
  const nlohmann::json& refused = records[media.Path() + "long.rm"];
  EXPECT_EQ(refused["status"], "failed");
  const std::string reason = refused["reason"].get<std::string>();
  // The space needed is an estimate, so the test checks the text on both sides of that number and
  // not the number itself.
  EXPECT_TRUE(reason.starts_with("Not enough free space: needs about ") &&
              reason.ends_with(" MB, 4.0 MB free on " + folder + "."))
      << reason;
  EXPECT_EQ(records[media.Path() + "short.rm"]["status"], "converted");
  // The refused file must leave nothing on the small disk, not even an empty output.
  EXPECT_EQ(FilesIn(folder), std::vector<std::string>{"short.mp4"});
  EXPECT_NE(program.StandardError().find("Failed \"" + media.Path() + "long.rm\": " + reason),
            std::string::npos)
      << program.StandardError();
}

// Ctrl-C, a kill and a closing terminal alike.
TEST_F(ConvertProgramTest, AStopSignalStopsEveryJobAndLeavesNothingBehind) {
  // Long enough that both jobs are still encoding when the signal comes.
  WriteRealMediaClip(media.Path() + "first.rmvb", 60, "640x480");
  // A copy gives the second job the same length of work without generating another clip.
  fs::copy_file(PathFromText(media.Path() + "first.rmvb"),
                PathFromText(media.Path() + "second.rmvb"));
  // The sources are used again for each signal, while every round gets an output folder of its
  // own, so a file left by one signal cannot be blamed on the next.
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(signal);
    const TempFolder out;
    StartedProgram program({kProgram, "-f", "mov", "-j", "2", "-o", out.Path(), media.Path()},
                           streams.Path());
    // Two begun files mean that both jobs are at work, so the signal has two encoders to end and
    // two files to clear.
    ASSERT_TRUE(WaitUntil([&] { return FilesBegunIn(temp.Path()) == 2; },
                          "both encoders to begin their intermediate files"));
    program.Signal(signal);

    // The status is 130, which is 128 + 2 for SIGINT, whichever signal came. SIGTERM does not give
    // 143 here, nor SIGHUP 129.
    EXPECT_EQ(program.Wait(), 130) << program.StandardOutput() << program.StandardError();
    // A tool killed with its group needs a moment to be gone, though it does nothing more.
    EXPECT_TRUE(WaitUntil([&] { return ProcessesMentioning(media.Path()).empty(); },
                          "the tools to end after the program"));
    EXPECT_TRUE(FilesIn(temp.Path()).empty()) << "an intermediate file is left";
    EXPECT_TRUE(FilesIn(out.Path()).empty()) << "a partial output is left";
    // Without --json the report is on the standard output; the tests that pass --json look for it
    // on the standard error.
    EXPECT_NE(program.StandardOutput().find("2 stopped of 2 files"), std::string::npos)
        << program.StandardOutput();
  }
}

// A kill -9, a crash or a power cut in the middle of a batch: no file under an output's name that
// is not whole, and a rerun clears what the dead run left, converts what is not done and settles.
TEST_F(ConvertProgramTest, AKilledBatchLeavesNoCutFileUnderARealNameAndARerunSettles) {
  WriteRealMediaClip(media.Path() + "h1.rmvb", 20);
  fs::copy_file(PathFromText(media.Path() + "h1.rmvb"), PathFromText(media.Path() + "h2.rmvb"));
  const std::string out = media.Path() + "out/";
  fs::create_directory(PathFromText(out));
  // What an older run that died left under a real name.
  std::ofstream(PathFromText(out + "h2.mov")) << "cut short";
  const std::vector<std::string> command = {kProgram, "-f", "mov", "-j", "2", "-o", out,
                                            media.Path() + "h1.rmvb", media.Path() + "h2.rmvb"};
  // Each run gets its own folder for its streams, so the three runs in this test keep their texts
  // apart.
  const auto runIn = [&](const std::string& name) {
    const std::string folder = streams.Path() + name + "/";
    fs::create_directory(PathFromText(folder));
    return folder;
  };

  StartedProgram killed(command, runIn("killed"));
  ASSERT_TRUE(WaitUntil([&] { return FilesBegunIn(temp.Path()) == 2; },
                        "both encoders to begin their intermediate files"));
  killed.Signal(SIGKILL);
  // Wait tells of a death by signal as a shell does: 128 + 9, so 137.
  EXPECT_EQ(killed.Wait(), 128 + SIGKILL);
  // SIGKILL cannot be caught, so the program has no chance to end its tools itself. They have to
  // die by some other means than its normal stop.
  EXPECT_TRUE(WaitUntil([&] { return ProcessesMentioning(media.Path()).empty(); },
                        "the tools to die with the program"));
  for (const std::string& name : FilesIn(out)) {
    // Only h2.mov, planted above, may carry a real name. An h1.mov at this point would be a cut
    // file that looks finished.
    EXPECT_TRUE(name.starts_with(".zandrel-") || name == "h2.mov") << name;
  }
  EXPECT_FALSE(fs::is_empty(PathFromText(temp.Path()))) << "the dead jobs' folders";

  std::vector<std::string> rerun = command;
  // The first element is the program itself, so the option goes in right after it.
  rerun.insert(rerun.begin() + 1, "--skip-converted");
  StartedProgram first(rerun, runIn("first"));
  EXPECT_EQ(first.Wait(), 0) << first.StandardError();
  // h1.mov did not exist and is made. h2.mov exists but cannot be read, so its source is converted
  // to h2(1).mov beside it and the planted file stays. The bracket sorts before the dot, which
  // puts h2(1).mov first.
  const std::vector<std::string> settled = {"h1.mov", "h2(1).mov", "h2.mov"};
  EXPECT_EQ(FilesIn(out), settled);
  // This is stricter than listing files: an empty folder left by a dead job would fail it too.
  EXPECT_TRUE(fs::is_empty(PathFromText(temp.Path()))) << "nothing stale is left";
  for (const char* name : {"h1.mov", "h2(1).mov"}) {
    EXPECT_NEAR(ProbeMedia(out + name).seconds, 20, 0.5) << name;
  }
  EXPECT_NE(first.StandardOutput().find("\"" + out + "h2.mov\", does not read back whole"),
            std::string::npos)
      << first.StandardOutput();

  StartedProgram second(rerun, runIn("second"));
  EXPECT_EQ(second.Wait(), 0) << second.StandardError();
  // This time h1.mov and h2(1).mov both read whole, so both sources are skipped although h2.mov is
  // still cut. Without a look at the numbered name, every rerun would add another copy.
  EXPECT_EQ(FilesIn(out), settled) << "a rerun copies nothing again";
  EXPECT_NE(second.StandardOutput().find("0 converted, 2 skipped, 0 failed"), std::string::npos)
      << second.StandardOutput();
  EXPECT_EQ(second.StandardOutput().find("does not read back whole"), std::string::npos);
}

// The lock comes from logind on the system bus, here the listener on a private bus: taken when
// the run starts, and released when it ends, when it is stopped, and by the system when the
// program is killed.
TEST_F(ConvertProgramTest, TheSleepLockLastsAsLongAsTheRunAndNotLonger) {
  WriteRealMediaClip(media.Path() + "short.rmvb");
  WriteRealMediaClip(media.Path() + "long.rmvb", 60, "640x480");
  struct Case {
    const char* name;
    const char* source;
    int signal;  // 0: the run ends by itself
    int exitStatus;
  };
  const Case cases[] = {
      {"the run ends", "short.rmvb", 0, 0},
      {"Ctrl-C stops it", "long.rmvb", SIGINT, 130},
      {"the program is killed", "long.rmvb", SIGKILL, 128 + SIGKILL},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new bus for each case starts the counts at zero. It has to exist before the program
    // starts, since the program looks for it when it takes the lock.
    PrivateBus bus;
    const auto count = [&](const std::string& call) {
      return std::count_if(bus.Calls().begin(), bus.Calls().end(), [&](const std::string& line) {
        return nlohmann::json::parse(line).at("call") == call;
      });
    };
    const TempFolder out;
    StartedProgram program({kProgram, "-o", out.Path(), media.Path() + c.source}, streams.Path());
    ASSERT_TRUE(WaitUntil([&] { return count("Inhibit") == 1; }, "the program to take the lock"));
    // The first call on the bus has to be the one that takes the lock, as its fields are read from
    // here.
    const nlohmann::json lock = nlohmann::json::parse(bus.Calls().front());
    EXPECT_EQ(lock.at("what"), "sleep");
    EXPECT_EQ(lock.at("who"), "Zandrel");
    EXPECT_EQ(lock.at("why"), kConvertingReason);
    EXPECT_EQ(lock.at("mode"), "block");
    // In the first case no signal is sent, and the short clip lets the run end by itself.
    if (c.signal != 0) program.Signal(c.signal);
    // After SIGKILL the program cannot release anything itself, so this also proves that the lock
    // does not depend on its clean-up.
    EXPECT_TRUE(WaitUntil([&] { return count("Released") == 1; }, "the lock to be released"));
    EXPECT_EQ(program.Wait(), c.exitStatus) << program.StandardOutput() << program.StandardError();
  }
}

nlohmann::json OnlyJsonLine(const StartedProgram& program) {
  const std::string output = program.StandardOutput();
  // Exactly one line end means exactly one record. The check does not end the function, so a wrong
  // count is reported and the first line is still parsed; empty output makes the parse throw.
  EXPECT_EQ(std::count(output.begin(), output.end(), '\n'), 1) << output;
  return nlohmann::json::parse(output.substr(0, output.find('\n')));
}

// The intermediate files in the folder that have begun to be written.
int BegunFiles(const std::string& folder) {
  int begun = 0;
  std::error_code error;
  // Opening a missing folder with an error code gives an empty range, so the count is 0 and a
  // caller that polls can try again.
  for (const auto& entry : fs::recursive_directory_iterator(folder, error)) {
    // An empty file does not count: an encoder may have created it without having written anything
    // yet. The condition adds 1 or 0.
    begun += entry.is_regular_file(error) && entry.file_size(error) > 0;
  }
  return begun;
}

// Ctrl-Z, then fg. The test is the program's parent, not a shell: the program stops itself, and
// the test continues it as fg would.
TEST_F(ConvertProgramTest, CtrlZHoldsTheRunningToolAndTheProgramAndFgLetsThemFinish) {
  const std::string source = media.Path() + "clip.rmvb";
  // Long enough that the encoder still runs when the test sees it begin.
  WriteRealMediaClip(source, 30, "640x480");
  StartedProgram program({kProgram, "-f", "mov", "--json", source}, streams.Path());
  ASSERT_TRUE(WaitUntil([&] { return BegunFiles(temp.Path()) == 1; },
                        "the encoder to begin its intermediate file"));
  std::vector<pid_t> tools = ProcessesMentioning(source);
  // The search also finds the program, whose own arguments name the source. Once it is taken out,
  // the tools are left.
  std::erase(tools, program.Pid());
  ASSERT_FALSE(tools.empty()) << "no tool runs";

  program.Signal(SIGTSTP);
  // The program has to be seen stopped before SIGCONT is sent; a signal sent too early would find
  // nothing to continue.
  ASSERT_TRUE(WaitUntil([&] { return ProcessStopped(program.Pid()); },
                        "the program to stop itself"));
  for (const pid_t tool : tools) {
    EXPECT_TRUE(WaitUntil([&] { return ProcessStopped(tool); }, "the tool to be held"));
  }
  EXPECT_NE(program.StandardError().find("Paused 1 conversion."), std::string::npos)
      << program.StandardError();

  program.Signal(SIGCONT);
  for (const pid_t tool : tools) {
    EXPECT_TRUE(WaitUntil([&] { return !ProcessStopped(tool); }, "the tool to go on"));
  }
  EXPECT_EQ(program.Wait(), 0) << program.StandardError();
  EXPECT_NE(program.StandardError().find("Resumed 1 conversion."), std::string::npos)
      << program.StandardError();
  const nlohmann::json line = OnlyJsonLine(program);
  EXPECT_EQ(line["status"], "converted") << line;
  EXPECT_EQ(line["output"], media.Path() + "clip.mov") << line;
  const ProbedMedia output = ProbeMedia(media.Path() + "clip.mov");
  EXPECT_TRUE(output.video.has_value()) << line;
  EXPECT_TRUE(output.audio.has_value()) << line;
  // The full 30 seconds show that the pause cost the output nothing.
  EXPECT_NEAR(output.seconds, 30, 0.5) << line;
  EXPECT_TRUE(FilesIn(temp.Path()).empty()) << "an intermediate file is left";
}

// The README's recipe for GNU parallel starts one program per file: programs that know nothing of
// each other must never write one name, nor share an intermediate file.
TEST_F(ConvertProgramTest, ProgramsRunningAtOnceNeverShareAName) {
  fs::create_directory(PathFromText(media.Path() + "s1"));
  fs::create_directory(PathFromText(media.Path() + "s2"));
  WriteRealMediaClip(media.Path() + "a.rm", 4);
  WriteRealMediaClip(media.Path() + "a.rmvb", 6);
  WriteRealMediaClip(media.Path() + "s1/clip.rm", 4);
  WriteRealMediaClip(media.Path() + "s2/clip.rm", 6);
  // In the first pair both programs want a.mp4 in the same folder. In the second the outputs are
  // in different folders, but both sources are called clip and both programs use one temporary
  // folder. The lengths of 4 and 6 seconds tell the sources apart, as the tolerance below is only
  // half a second.
  const struct {
    const char* format;
    const char* first;
    const char* second;
  } cases[] = {{"mp4", "a.rm", "a.rmvb"}, {"mov", "s1/clip.rm", "s2/clip.rm"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.format);
    const std::string firstStreams = streams.Path() + c.format + "-first/";
    const std::string secondStreams = streams.Path() + c.format + "-second/";
    fs::create_directory(PathFromText(firstStreams));
    fs::create_directory(PathFromText(secondStreams));
    StartedProgram first({kProgram, "-f", c.format, "--json", media.Path() + c.first},
                         firstStreams);
    // The second program starts without waiting for the first, so the two can reach the choice of
    // a name at the same time.
    StartedProgram second({kProgram, "-f", c.format, "--json", media.Path() + c.second},
                          secondStreams);
    EXPECT_EQ(first.Wait(), 0) << first.StandardError();
    EXPECT_EQ(second.Wait(), 0) << second.StandardError();

    const nlohmann::json firstLine = OnlyJsonLine(first);
    const nlohmann::json secondLine = OnlyJsonLine(second);
    ASSERT_TRUE(firstLine["output"].is_string() && secondLine["output"].is_string());
    EXPECT_NE(firstLine["output"], secondLine["output"]);
    // Each output is its own source's: 4 and 6 seconds long.
    EXPECT_NEAR(ProbeMedia(firstLine["output"]).seconds, 4, 0.5) << firstLine;
    EXPECT_NEAR(ProbeMedia(secondLine["output"]).seconds, 6, 0.5) << secondLine;
    // The folder is shared, so it can be expected empty only now that both programs have ended.
    EXPECT_TRUE(fs::is_empty(PathFromText(temp.Path())));
  }
}

TEST_F(ConvertProgramTest, ASourceThatEndsEarlyIsKeptAndReportedAsPartial) {
  const std::string source = media.Path() + "cut.rm";
  WriteRealMediaClip(source, 8);
  // Cutting the file in half leaves its start intact, so it still announces 8 seconds while the
  // data ends well before that.
  fs::resize_file(PathFromText(source), fs::file_size(PathFromText(source)) / 2);
  StartedProgram program({kProgram, "--json", source}, streams.Path());
  // A partial conversion keeps its output but does not count as a success, so a script that looks
  // only at the status still notices.
  EXPECT_EQ(program.Wait(), 1) << program.StandardError();

  const nlohmann::json line = OnlyJsonLine(program);
  EXPECT_EQ(line["status"], "partial") << line;
  ASSERT_TRUE(line["output"].is_string()) << line;
  EXPECT_TRUE(FileExists(line["output"]));
  const std::string reason = line["reason"];
  // Searching backwards from position 0 can match only at the start, which makes this a prefix
  // test. The length that could be read is not fixed, so it is left out of both checks.
  EXPECT_EQ(reason.rfind("The source ends early: ", 0), 0u) << reason;
  EXPECT_NE(reason.find(" of 0:08 could be read."), std::string::npos) << reason;
  EXPECT_NE(program.StandardError().find("1 partial, "), std::string::npos)
      << program.StandardError();
}

// "zandrel-convert --json ... | head -1": the reader goes after the first line. The program stops
// its other jobs and cleans up as after Ctrl-C, whatever it was writing.
TEST_F(ConvertProgramTest, AReaderThatGoesAwayStopsTheRestCleanly) {
  WriteRealMediaClip(media.Path() + "short.rm", 1);
  WriteRealMediaClip(media.Path() + "long.rmvb", 60, "640x480");
  const std::string out = media.Path() + "out/";
  fs::create_directory(PathFromText(out));
  // The output goes to a pipe and not to a file, because only a pipe has a reader that can go
  // away.
  StartedProgram program({kProgram, "-f", "mov", "-j", "2", "--json", "-o", out,
                          media.Path() + "short.rm", media.Path() + "long.rmvb"},
                         streams.Path(), StartedProgram::Output::kPipe);
  // This waits for the first record. One second of video is done long before sixty, so it is the
  // short clip's, and the long one is still encoding when the pipe closes.
  const nlohmann::json first = nlohmann::json::parse(program.ReadOutputLine());
  EXPECT_EQ(first["status"], "converted") << first;
  program.CloseOutput();

  // A reader that leaves gives the same status as Ctrl-C, not the 1 of a run with failed files.
  EXPECT_EQ(program.Wait(), 130) << program.StandardError();
  EXPECT_TRUE(WaitUntil([&] { return ProcessesMentioning(media.Path()).empty(); },
                        "the tools to end after the program"));
  // The short clip was finished before the reader left, so its output stays; the long one must
  // leave nothing, not even a hidden file.
  EXPECT_EQ(FilesIn(out), std::vector<std::string>{"short.mov"});
  EXPECT_TRUE(fs::is_empty(PathFromText(temp.Path()))) << "an intermediate file is left";
}

}  // namespace
}  // namespace zandrel::test
