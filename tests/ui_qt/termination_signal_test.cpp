// The built program under a real display, ended by SIGTERM, SIGINT or SIGHUP in the middle of a
// conversion with the real tools: nothing of the job may outlive it.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "media_files.h"
#include "program_run.h"
#include "tool_sandbox.h"
#include "wait_until.h"

extern char** environ;

namespace zandrel::test {
namespace {

namespace fs = std::filesystem;

const std::string kProgram = ZANDREL_PROGRAM_FOLDER "zandrel";
// The Convert button's centre in the window's stored layout.
const char* const kConvertX = "254";
const char* const kConvertY = "474";

// Starts the program on the display with the given environment additions; its output goes to the
// log file.
pid_t StartProgram(const std::vector<std::string>& arguments, const std::vector<std::string>& env,
                   const std::string& log) {
  std::vector<std::string> environment = env;
  for (char** variable = environ; *variable != nullptr; ++variable) {
    environment.emplace_back(*variable);  // the first of two settings wins
  }
  std::vector<char*> argv;
  std::vector<char*> envp;
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  for (const std::string& variable : environment)
    envp.push_back(const_cast<char*>(variable.c_str()));
  argv.push_back(nullptr);
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, log.c_str(), O_WRONLY | O_CREAT, 0600);
  posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
  pid_t pid = -1;
  const int error = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  return error == 0 ? pid : -1;
}

// The program's window on the display, once it is shown.
std::string WaitForWindow() {
  std::string window;
  const bool shown = WaitUntil(
      [&] {
        const ProgramRun run =
            RunProgram({ZANDREL_XDOTOOL, "search", "--onlyvisible", "--name", "^Zandrel 1\\.8$"});
        window = run.output.substr(0, run.output.find('\n'));
        return run.exitCode == 0 && !window.empty();
      },
      "the program's window");
  return shown ? window : std::string();
}

// The exit status, once the program has ended; none when it did not end.
std::optional<int> WaitForEnd(pid_t pid) {
  int status = 0;
  if (!WaitUntil([&] { return waitpid(pid, &status, WNOHANG) == pid; }, "the program to end")) {
    return std::nullopt;
  }
  return status;
}

// Kills and reaps the program should a check end the test before the program has ended.
struct ProgramGuard {
  pid_t pid = -1;
  ~ProgramGuard() {
    if (pid <= 0) return;
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
  }
};

std::string FileText(const std::string& path) {
  std::ifstream file(path);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

std::vector<pid_t> ProcessTree(pid_t root) {
  std::vector<pid_t> tree;
  for (const pid_t child : ChildrenOf(root)) {
    tree.push_back(child);
    for (const pid_t grandchild : ProcessTree(child)) tree.push_back(grandchild);
  }
  return tree;
}

struct SignalCase {
  int signalNumber;
  int format;  // 0: "MP4 (MPEG4)" writes the output at once; 1: "AVI (MPEG1)" an intermediate
};

class TerminationSignalTest : public ::testing::TestWithParam<SignalCase> {
 public:
  static void SetUpTestSuite() {
    media_ = new TempFolder;
    // Long enough that its conversion is still running when the signal comes.
    WriteRealMediaClip(media_->Path() + "long clip.rm", 240);
  }
  static void TearDownTestSuite() {
    delete media_;
    media_ = nullptr;
  }

 protected:
  static TempFolder* media_;
};

TempFolder* TerminationSignalTest::media_ = nullptr;

TEST_P(TerminationSignalTest, EndsTheToolsAndDeletesTheJobsFilesBeforeItEnds) {
  const auto [signalNumber, format] = GetParam();
  const TempFolder config;
  const TempFolder temp;
  const TempFolder out;
  const std::string output = out.Path() + "long clip.mp4";
  // The intermediate file lies in a folder of the job's own in the temporary folder.
  const auto fileBegun = [&] {
    const std::string folder = format == 0 ? out.Path() : temp.Path();
    std::error_code error;
    for (const auto& entry : fs::recursive_directory_iterator(folder, error)) {
      // The encoder writes an output under a hidden working name until it is whole.
      const std::string name = entry.path().filename().string();
      const bool written = format == 0 ? name.starts_with(".zandrel-") : name == "long clip.mp4";
      if (written && entry.file_size(error) > 0) return true;
    }
    return false;
  };
  // Remembered: the output folder and the format.
  fs::create_directory(config.Path() + "Zandrel");
  std::ofstream(config.Path() + "Zandrel/Zandrel.conf")
      << "[General]\nFormat=" << format << "\nOutputFolder=" << out.Path() << "\n";

  const std::string log = config.Path() + "program.log";
  const pid_t program = StartProgram(
      {kProgram, media_->Path() + "long clip.rm"},
      {"QT_QPA_PLATFORM=xcb", "XDG_CONFIG_HOME=" + config.Path(), "TMPDIR=" + temp.Path()}, log);
  ASSERT_GT(program, 0);
  ProgramGuard guard{program};
  const std::string window = WaitForWindow();
  ASSERT_FALSE(window.empty()) << "the window was not shown; the program said:\n" << FileText(log);
  ASSERT_EQ(RunProgram({ZANDREL_XDOTOOL, "mousemove", "--window", window, kConvertX, kConvertY,
                        "click", "1"})
                .exitCode,
            0);

  // The encoder is writing its file.
  ASSERT_TRUE(WaitUntil(fileBegun, "the encoder to begin its file"));
  const std::vector<pid_t> tools = ProcessTree(program);
  ASSERT_FALSE(tools.empty());
  ASSERT_EQ(kill(program, signalNumber), 0);

  const std::optional<int> status = WaitForEnd(program);
  ASSERT_TRUE(status.has_value());
  guard.pid = -1;
  EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == signalNumber) << *status;
  for (const pid_t tool : tools) EXPECT_FALSE(ProcessAlive(tool)) << "a tool outlived the program";
  std::error_code error;
  for (const auto& entry : fs::recursive_directory_iterator(temp.Path(), error)) {
    const std::string name = entry.path().filename().string();
    EXPECT_FALSE(name == "long clip.mp4" || name.starts_with("zandrel-"))
        << "the intermediate file or its folder was left: " << entry.path();
  }
  EXPECT_TRUE(fs::is_empty(out.Path())) << "the partial output was left";
}

// A kill -9 (or a crash, or a power cut) leaves no file under an output's name, and the next
// conversion into the folder clears what the dead job left there and in the temporary folder.
TEST_F(TerminationSignalTest, AKilledWindowLeavesNoOutputNameAndTheNextJobClearsWhatItLeft) {
  const TempFolder config;
  const TempFolder temp;
  const TempFolder out;
  fs::create_directory(config.Path() + "Zandrel");
  std::ofstream(config.Path() + "Zandrel/Zandrel.conf")
      << "[General]\nFormat=1\nOutputFolder=" << out.Path() << "\n";
  const std::vector<std::string> environment = {
      "QT_QPA_PLATFORM=xcb", "XDG_CONFIG_HOME=" + config.Path(), "TMPDIR=" + temp.Path()};
  const auto convertIn = [&](const std::string& source, const std::string& log) {
    const pid_t program = StartProgram({kProgram, source}, environment, config.Path() + log);
    const std::string window = WaitForWindow();
    EXPECT_FALSE(window.empty()) << FileText(config.Path() + log);
    EXPECT_EQ(RunProgram({ZANDREL_XDOTOOL, "mousemove", "--window", window, kConvertX, kConvertY,
                          "click", "1"})
                  .exitCode,
              0);
    return program;
  };
  const auto intermediateBegun = [&] {
    std::error_code error;
    for (const auto& entry : fs::recursive_directory_iterator(temp.Path(), error)) {
      if (entry.is_regular_file(error) && entry.file_size(error) > 0) return true;
    }
    return false;
  };

  // The jobs' folders in the temporary folder, where Qt keeps a runtime folder of its own too.
  const auto jobFolders = [&] {
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(temp.Path())) {
      const std::string name = entry.path().filename().string();
      if (name.starts_with("zandrel-")) left.push_back(name);
    }
    return left;
  };

  ProgramGuard killed{convertIn(media_->Path() + "long clip.rm", "killed.log")};
  ASSERT_TRUE(WaitUntil(intermediateBegun, "the encoder to begin its file"));
  ASSERT_EQ(kill(killed.pid, SIGKILL), 0);
  ASSERT_TRUE(WaitForEnd(killed.pid).has_value());
  killed.pid = -1;
  for (const auto& entry : fs::directory_iterator(out.Path())) {
    EXPECT_TRUE(entry.path().filename().string().starts_with(".zandrel-")) << entry.path();
  }
  EXPECT_EQ(jobFolders().size(), 1u) << "the dead job's folder";

  const std::string shortClip = media_->Path() + "short clip.rm";
  WriteRealMediaClip(shortClip, 2);
  ProgramGuard next{convertIn(shortClip, "next.log")};
  const std::string output = out.Path() + "short clip.mpg";
  ASSERT_TRUE(WaitUntil([&] { return fs::exists(output); }, "the next conversion's output"));
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(out.Path())) {
    names.push_back(entry.path().filename().string());
  }
  EXPECT_EQ(names, std::vector<std::string>{"short clip.mpg"});
  EXPECT_TRUE(WaitUntil([&] { return jobFolders().empty(); }, "the job folders to be gone"))
      << jobFolders().front();
}

INSTANTIATE_TEST_SUITE_P(Signals, TerminationSignalTest,
                         ::testing::Values(SignalCase{SIGTERM, 1}, SignalCase{SIGINT, 0},
                                           SignalCase{SIGHUP, 1}),
                         [](const auto& info) {
                           return std::string(sigabbrev_np(info.param.signalNumber)) +
                                  (info.param.format == 0 ? "_Output" : "_Intermediate");
                         });

}  // namespace
}  // namespace zandrel::test
