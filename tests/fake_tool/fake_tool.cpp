// A scripted stand-in for the external tools in tests. Copied into a program folder under a
// tool's name and started with its full path P as argv[0], each run:
//   - counts itself: the number in P.calls goes up by one, giving this run's call number N;
//   - records its argv: every element, argv[0] included, followed by a NUL byte, in P.N.argv;
//   - follows the script P.N.script, else P.script, else an empty one.
//
// Script lines are run in order; blank lines and lines starting with '#' are skipped. After the
// last line the tool exits with 0. Commands:
//   print TEXT       TEXT (all after the first space) to stdout in one write; the escapes
//                    \n \r \t \0 (NUL byte) \\ and \xHH are decoded
//   eprint TEXT      the same to stderr
//   sleep MS         pause MS milliseconds
//   flood BYTES      BYTES bytes of 'x' lines ended by '\n' (see flood_text.h) to stdout in one
//                    write, blocking until all is written
//   write ARG BYTES  create or overwrite the file named by ARG with BYTES 'z' bytes
//   remove ARG       delete the file named by ARG if it exists
//   socket ARG       bind a Unix-domain stream socket at the path named by ARG and leave it
//   spawn            fork a child that sleeps 300 s (same group, stdout and stderr kept, no death
//                    signal) and write its pid to P.N.child; the script goes on at once
//   fds              print this process's open descriptors as "FD=TARGET" words, lowest first,
//                    separated by spaces and ended by '\n' (the one used to list them left out)
//   hang             sleep until killed
//   exit CODE        exit at once with CODE
// ARG names an argument: its argv index (0 is the program), "last", or "after:TEXT" for the
// argument following the first one equal to TEXT.
// An unknown command exits with 99; a command that cannot be carried out exits with 98.

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "flood_text.h"

namespace {

constexpr int kUnknownCommandExit = 99;
constexpr int kCommandFailedExit = 98;

struct Run {
  std::string program;
  int call = 0;
  std::vector<std::string> arguments;
};

[[noreturn]] void Fail(std::string_view message, int exit_code) {
  const std::string line = "fake_tool: " + std::string(message) + "\n";
  [[maybe_unused]] ssize_t ignored = write(STDERR_FILENO, line.data(), line.size());
  _exit(exit_code);
}

void WriteAll(int fd, std::string_view data) {
  while (!data.empty()) {
    const ssize_t written = write(fd, data.data(), data.size());
    if (written < 0 && errno == EINTR) continue;
    if (written < 0) Fail("write failed: " + std::string(std::strerror(errno)), kCommandFailedExit);
    data.remove_prefix(static_cast<std::size_t>(written));
  }
}

std::optional<std::string> ReadFile(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  std::string content;
  char buffer[4096];
  ssize_t count;
  while ((count = read(fd, buffer, sizeof buffer)) > 0) content.append(buffer, count);
  close(fd);
  return content;
}

void WriteFile(const std::string& path, std::string_view content) {
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) Fail("cannot write " + path, kCommandFailedExit);
  WriteAll(fd, content);
  close(fd);
}

// Tests poll some of these files while the tool runs: they must never see half a file.
void WriteFileAtomically(const std::string& path, std::string_view content) {
  const std::string temporary = path + ".tmp";
  WriteFile(temporary, content);
  if (rename(temporary.c_str(), path.c_str()) != 0)
    Fail("cannot rename " + path, kCommandFailedExit);
}

long ParseNumber(std::string_view text) {
  long value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) {
    Fail("not a number: " + std::string(text), kCommandFailedExit);
  }
  return value;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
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

void BindSocket(const std::string& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (path.size() >= sizeof address.sun_path) Fail("socket path too long", kCommandFailedExit);
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  if (fd < 0 || bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    Fail("cannot bind socket at " + path, kCommandFailedExit);
  }
  // The descriptor stays open: the socket file is what matters and it outlives this process.
}

void Spawn(const Run& run) {
  const pid_t child = fork();
  if (child < 0) Fail("fork failed", kCommandFailedExit);
  if (child == 0) {
    unsigned remaining = 300;
    while (remaining > 0) remaining = sleep(remaining);
    _exit(0);
  }
  WriteFileAtomically(CallFile(run, ".child"), std::to_string(child));
}

void ListDescriptors() {
  DIR* directory = opendir("/proc/self/fd");
  if (directory == nullptr) Fail("cannot list /proc/self/fd", kCommandFailedExit);
  const int listing_fd = dirfd(directory);
  std::vector<int> descriptors;
  while (const dirent* entry = readdir(directory)) {
    if (entry->d_name[0] == '.') continue;
    const int fd = std::atoi(entry->d_name);
    if (fd != listing_fd) descriptors.push_back(fd);
  }
  closedir(directory);
  std::sort(descriptors.begin(), descriptors.end());

  std::string listing;
  for (int fd : descriptors) {
    char target[PATH_MAX];
    const std::string link = "/proc/self/fd/" + std::to_string(fd);
    const ssize_t length = readlink(link.c_str(), target, sizeof target);
    if (!listing.empty()) listing += ' ';
    listing += std::to_string(fd) + "=" + std::string(target, length > 0 ? length : 0);
  }
  WriteAll(STDOUT_FILENO, listing + "\n");
}

// Splits "ARG BYTES" into its two words.
std::pair<std::string_view, std::string_view> SplitPair(std::string_view operand) {
  const std::size_t space = operand.find(' ');
  if (space == std::string_view::npos) Fail("expected two operands", kCommandFailedExit);
  return {operand.substr(0, space), operand.substr(space + 1)};
}

void RunCommand(const Run& run, std::string_view command, std::string_view operand) {
  if (command == "print") {
    WriteAll(STDOUT_FILENO, DecodeEscapes(operand));
  } else if (command == "eprint") {
    WriteAll(STDERR_FILENO, DecodeEscapes(operand));
  } else if (command == "sleep") {
    std::this_thread::sleep_for(std::chrono::milliseconds(ParseNumber(operand)));
  } else if (command == "flood") {
    WriteAll(STDOUT_FILENO, fake_tool::FloodText(static_cast<std::size_t>(ParseNumber(operand))));
  } else if (command == "write") {
    const auto [name, bytes] = SplitPair(operand);
    WriteFile(ResolveArgument(run, name), std::string(ParseNumber(bytes), 'z'));
  } else if (command == "remove") {
    const std::string& path = ResolveArgument(run, operand);
    if (unlink(path.c_str()) != 0 && errno != ENOENT)
      Fail("cannot remove " + path, kCommandFailedExit);
  } else if (command == "socket") {
    BindSocket(ResolveArgument(run, operand));
  } else if (command == "spawn") {
    Spawn(run);
  } else if (command == "fds") {
    ListDescriptors();
  } else if (command == "hang") {
    for (;;) pause();
  } else if (command == "exit") {
    std::exit(static_cast<int>(ParseNumber(operand)));
  } else {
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
  const std::string path = program + ".calls";
  const std::optional<std::string> previous = ReadFile(path);
  const int call =
      (previous && !previous->empty() ? static_cast<int>(ParseNumber(*previous)) : 0) + 1;
  WriteFileAtomically(path, std::to_string(call));
  return call;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 1) Fail("started without argv[0]", kCommandFailedExit);
  Run run;
  run.program = argv[0];
  run.arguments.assign(argv, argv + argc);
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
