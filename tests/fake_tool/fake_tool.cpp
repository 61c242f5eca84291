// A scripted stand-in for the external tools in tests. Copied into a program folder under a
// tool's name and started with its full path P as argv[0], each run:
//   - counts itself: it takes the lowest number N for which it can create the folder P.N.call,
//     its call number; runs that start at once thus never share a number;
//   - records its argv: every element, argv[0] included, followed by a NUL byte, in P.N.argv;
//   - follows the script P.N.script, else P.script, else an empty one.
//
// Script lines are run in order; blank lines and lines starting with '#' are skipped. After the
// last line the tool exits with 0. Commands on every platform:
//   print TEXT       TEXT (all after the first space) to stdout in one write; the escapes
//                    \n \r \t \0 (NUL byte) \\ and \xHH are decoded
//   eprint TEXT      the same to stderr
//   sleep MS         pause MS milliseconds
//   flood BYTES      BYTES bytes of 'x' lines ended by '\n' (see flood_text.h) to stdout in one
//                    write, blocking until all is written
//   write ARG BYTES  create or overwrite the file named by ARG with BYTES 'z' bytes
//   remove ARG       delete the file named by ARG if it exists
//   hang             sleep until killed
//   spin             keep a core busy until killed, writing how far it has counted to P.N.spin
//                    (a number in a fixed width, rewritten in place); tests watch it stand while
//                    the tool is paused
//   await NAME       wait until a file NAME exists beside the tool (a test opens the gate with
//                    ToolSandbox::Open when it has seen what it waits for)
//   exit CODE        exit at once with CODE
// and the commands of the platform: see fake_tool_posix.cpp and fake_tool_win32.cpp.
// ARG names an argument: its argv index (0 is the program), "last", or "after:TEXT" for the
// argument following the first one equal to TEXT.
// An unknown command exits with 99; a command that cannot be carried out exits with 98.

#include "fake_tool.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <thread>

#include "flood_text.h"

namespace fake_tool {
namespace {

namespace fs = std::filesystem;

fs::path PathOf(const std::string& utf8) {
  return fs::path(std::u8string(utf8.begin(), utf8.end()));
}

void Write(Stream stream, std::string_view data) {
  if (!WriteAll(stream, data)) Fail("write failed", kCommandFailedExit);
}

std::optional<std::string> ReadFile(const std::string& path) {
  std::ifstream file(PathOf(path), std::ios::binary);
  if (!file) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

void WriteFile(const std::string& path, std::string_view content) {
  std::ofstream file(PathOf(path), std::ios::binary | std::ios::trunc);
  file.write(content.data(), static_cast<std::streamsize>(content.size()));
  file.close();
  if (!file) Fail("cannot write " + path, kCommandFailedExit);
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Splits "ARG BYTES" into its two words.
std::pair<std::string_view, std::string_view> SplitPair(std::string_view operand) {
  const std::size_t space = operand.find(' ');
  if (space == std::string_view::npos) Fail("expected two operands", kCommandFailedExit);
  return {operand.substr(0, space), operand.substr(space + 1)};
}

// The file NAME in the tool's own folder.
std::string GateFile(const Run& run, std::string_view name) {
  const std::size_t folder_end = run.program.find_last_of("/\\");
  return run.program.substr(0, folder_end == std::string::npos ? 0 : folder_end + 1) +
         std::string(name);
}

void RunCommand(const Run& run, std::string_view command, std::string_view operand) {
  if (command == "print") {
    Write(Stream::kOut, DecodeEscapes(operand));
  } else if (command == "eprint") {
    Write(Stream::kErr, DecodeEscapes(operand));
  } else if (command == "sleep") {
    std::this_thread::sleep_for(std::chrono::milliseconds(ParseNumber(operand)));
  } else if (command == "flood") {
    Write(Stream::kOut, FloodText(static_cast<std::size_t>(ParseNumber(operand))));
  } else if (command == "write") {
    const auto [name, bytes] = SplitPair(operand);
    WriteFile(ResolveArgument(run, name), std::string(ParseNumber(bytes), 'z'));
  } else if (command == "remove") {
    const std::string& path = ResolveArgument(run, operand);
    std::error_code error;
    fs::remove(PathOf(path), error);
    if (error) Fail("cannot remove " + path, kCommandFailedExit);
  } else if (command == "await") {
    const std::string gate = GateFile(run, operand);
    while (!fs::exists(PathOf(gate))) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  } else if (command == "hang") {
    for (;;) std::this_thread::sleep_for(std::chrono::hours(1));
  } else if (command == "spin") {
    Spin(CallFile(run, ".spin"));
  } else if (command == "exit") {
    std::exit(static_cast<int>(ParseNumber(operand)));
  } else if (!RunPlatformCommand(run, command, operand)) {
    Fail("unknown command: " + std::string(command), kUnknownCommandExit);
  }
}

bool IsBlank(std::string_view line) {
  return line.find_first_not_of(" \t\r") == std::string_view::npos;
}

void RunScript(const Run& run, std::string_view script) {
  while (!script.empty()) {
    const std::size_t end = std::min(script.find('\n'), script.size());
    const std::string_view line = script.substr(0, end);
    script.remove_prefix(std::min(end + 1, script.size()));
    if (IsBlank(line) || line.front() == '#') continue;
    const std::size_t space = line.find(' ');
    const std::string_view command = line.substr(0, space);
    const std::string_view operand =
        space == std::string_view::npos ? std::string_view() : line.substr(space + 1);
    RunCommand(run, command, operand);
  }
}

int NextCallNumber(const std::string& program) {
  // Creating a folder succeeds for one process only, where a count in a file would be lost
  // between two runs that read it at once.
  for (int call = 1;; ++call) {
    std::error_code error;
    if (fs::create_directory(PathOf(program + "." + std::to_string(call) + ".call"), error)) {
      return call;
    }
    if (error) Fail("cannot count the call", kCommandFailedExit);
  }
}

}  // namespace

[[noreturn]] void Spin(const std::string& counter_path) {
  std::ofstream counter(PathOf(counter_path), std::ios::binary | std::ios::trunc);
  // The count is written in place, always in the same width, so a reader never sees the file
  // empty or a shorter number; a write every million turns keeps the core busy all the same.
  volatile unsigned long long turns = 0;
  for (;;) {
    turns = turns + 1;
    if (turns % (1ULL << 20) != 0) continue;
    char record[32];
    const int length = std::snprintf(record, sizeof record, "%020llu\n",
                                     static_cast<unsigned long long>(turns));
    counter.seekp(0);
    counter.write(record, length);
    counter.flush();
    if (!counter) Fail("cannot write " + counter_path, kCommandFailedExit);
  }
}

void Fail(std::string_view message, int exit_code) {
  WriteAll(Stream::kErr, "fake_tool: " + std::string(message) + "\n");
  std::_Exit(exit_code);
}

long ParseNumber(std::string_view text) {
  long value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) {
    Fail("not a number: " + std::string(text), kCommandFailedExit);
  }
  return value;
}

std::string DecodeEscapes(std::string_view text) {
  std::string decoded;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\' || i + 1 == text.size()) {
      decoded += text[i];
      continue;
    }
    const char kind = text[++i];
    switch (kind) {
      case 'n':
        decoded += '\n';
        break;
      case 'r':
        decoded += '\r';
        break;
      case 't':
        decoded += '\t';
        break;
      case '0':
        decoded += '\0';
        break;
      case '\\':
        decoded += '\\';
        break;
      case 'x': {
        const int high = i + 1 < text.size() ? HexDigit(text[i + 1]) : -1;
        const int low = i + 2 < text.size() ? HexDigit(text[i + 2]) : -1;
        if (high < 0 || low < 0) Fail("bad \\x escape", kCommandFailedExit);
        decoded += static_cast<char>(high * 16 + low);
        i += 2;
        break;
      }
      default:
        Fail(std::string("unknown escape \\") + kind, kCommandFailedExit);
    }
  }
  return decoded;
}

const std::string& ResolveArgument(const Run& run, std::string_view name) {
  const std::vector<std::string>& arguments = run.arguments;
  if (name == "last") return arguments.back();
  if (name.starts_with("after:")) {
    const std::string_view marker = name.substr(6);
    const auto found = std::find(arguments.begin(), arguments.end(), marker);
    if (found == arguments.end() || found + 1 == arguments.end()) {
      Fail("no argument after " + std::string(marker), kCommandFailedExit);
    }
    return *(found + 1);
  }
  const long index = ParseNumber(name);
  if (index < 0 || static_cast<std::size_t>(index) >= arguments.size()) {
    Fail("no argument " + std::string(name), kCommandFailedExit);
  }
  return arguments[static_cast<std::size_t>(index)];
}

std::string CallFile(const Run& run, std::string_view suffix) {
  return run.program + "." + std::to_string(run.call) + std::string(suffix);
}

void WriteFileAtomically(const std::string& path, std::string_view content) {
  const std::string temporary = path + ".tmp";
  WriteFile(temporary, content);
  std::error_code error;
  fs::rename(PathOf(temporary), PathOf(path), error);
  if (error) Fail("cannot rename " + path, kCommandFailedExit);
}

}  // namespace fake_tool

int main(int argc, char** argv) {
  using namespace fake_tool;
  Run run;
  run.arguments = ProgramArguments(argc, argv);
  if (run.arguments.empty()) Fail("started without argv[0]", kCommandFailedExit);
  run.program = run.arguments.front();
  run.call = NextCallNumber(run.program);

  std::string recorded;
  for (const std::string& argument : run.arguments) {
    recorded += argument;
    recorded += '\0';
  }
  WriteFileAtomically(CallFile(run, ".argv"), recorded);

  std::optional<std::string> script = ReadFile(CallFile(run, ".script"));
  if (!script) script = ReadFile(run.program + ".script");
  RunScript(run, script.value_or(""));
  return 0;
}
