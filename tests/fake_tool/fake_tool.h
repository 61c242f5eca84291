#pragma once

#include <string>
#include <string_view>
#include <vector>

// What the fake tool's script interpreter (fake_tool.cpp) shares with the commands of its
// platform (fake_tool_posix.cpp, fake_tool_win32.cpp).
namespace fake_tool {

inline constexpr int kUnknownCommandExit = 99;
inline constexpr int kCommandFailedExit = 98;

struct Run {
  std::string program;  // argv[0]: the path the tool was started by
  int call = 0;
  std::vector<std::string> arguments;
};

enum class Stream { kOut, kErr };

// Says why on stderr and exits with the code at once.
[[noreturn]] void Fail(std::string_view message, int exit_code);
long ParseNumber(std::string_view text);
std::string DecodeEscapes(std::string_view text);
// The argument that a script names: its argv index, "last", or "after:TEXT".
const std::string& ResolveArgument(const Run& run, std::string_view name);
// The file of this run beside the tool: program + "." + call + suffix.
std::string CallFile(const Run& run, std::string_view suffix);
// Keeps a core busy until the process is killed, writing the growing count of its turns to the
// file at counter_path (see `spin` in fake_tool.cpp).
[[noreturn]] void Spin(const std::string& counter_path);
// Tests poll some files while the tool runs: they must never see half a file.
void WriteFileAtomically(const std::string& path, std::string_view content);

// Implemented per platform:

// The program's arguments in UTF-8, argv[0] first.
std::vector<std::string> ProgramArguments(int argc, char** argv);
// All of the data to stdout or stderr in one write where the system allows, blocking until done;
// false when a write fails.
bool WriteAll(Stream stream, std::string_view data);
// Runs a command that only this platform has; false when the platform has no such command.
bool RunPlatformCommand(const Run& run, std::string_view command, std::string_view operand);

}  // namespace fake_tool
