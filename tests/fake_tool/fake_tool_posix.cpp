// The fake tool's POSIX commands:
//   socket ARG       bind a Unix-domain stream socket at the path named by ARG and leave it
//   spawn [spin]     fork a child that sleeps 300 s, or with "spin" keeps a core busy until
//                    killed, counting in P.N.spawned.1.spin as the Windows copy does (same group,
//                    stdout and stderr kept, no death signal), and write its pid to P.N.child;
//                    the script goes on at once
//   fds              print this process's open descriptors as "FD=TARGET" words, lowest first,
//                    separated by spaces and ended by '\n' (the one used to list them left out)
//   raise SIGNAL     send itself the signal numbered SIGNAL

#include <dirent.h>
#include <signal.h>
#include <limits.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "fake_tool.h"

namespace fake_tool {
namespace {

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

void Spawn(const Run& run, std::string_view operand) {
  const pid_t child = fork();
  if (child < 0) Fail("fork failed", kCommandFailedExit);
  if (child == 0) {
    if (operand == "spin") Spin(CallFile(run, ".spawned") + ".1.spin");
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
  if (!WriteAll(Stream::kOut, listing + "\n")) Fail("write failed", kCommandFailedExit);
}

}  // namespace

std::vector<std::string> ProgramArguments(int argc, char** argv) {
  return std::vector<std::string>(argv, argv + argc);
}

bool WriteAll(Stream stream, std::string_view data) {
  const int fd = stream == Stream::kOut ? STDOUT_FILENO : STDERR_FILENO;
  while (!data.empty()) {
    const ssize_t written = write(fd, data.data(), data.size());
    if (written < 0 && errno == EINTR) continue;
    if (written < 0) return false;
    data.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

bool RunPlatformCommand(const Run& run, std::string_view command, std::string_view operand) {
  if (command == "socket") {
    BindSocket(ResolveArgument(run, operand));
  } else if (command == "spawn") {
    Spawn(run, operand);
  } else if (command == "fds") {
    ListDescriptors();
  } else if (command == "raise") {
    raise(static_cast<int>(ParseNumber(operand)));
  } else {
    return false;
  }
  return true;
}

}  // namespace fake_tool
