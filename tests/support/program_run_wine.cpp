// Running a program of the machine that hosts Wine, from a test that runs under Wine.

#include <windows.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "program_run.h"
#include "tool_sandbox.h"
#include "wait_until.h"
#include "wide_text.h"
#include "windows_command_line.h"

namespace zandrel::test {
namespace {

// The shell of the host, where Wine's drive Z: is the host's root folder.
constexpr wchar_t kHostShell[] = L"Z:\\bin\\sh";
// Runs "$@", its output into "$0.output", then writes its exit status into "$0.status".
constexpr wchar_t kRunScript[] =
    L"\"$@\" >\"$0.output\" 2>&1 </dev/null; echo $? >\"$0.part\"; mv \"$0.part\" \"$0.status\"";

std::filesystem::path PathOf(const std::string& utf8) {
  return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

std::string ReadWholeFile(const std::string& path) {
  std::ifstream file(PathOf(path), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

}  // namespace

std::string HostPath(const std::string& path) {
  using UnixFileName = char*(CDECL*)(LPCWSTR);
  const auto unixFileName = reinterpret_cast<UnixFileName>(reinterpret_cast<void*>(
      GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
  if (unixFileName == nullptr) throw std::runtime_error("the tests run only under Wine");
  char* const hostPath = unixFileName(WideFromUtf8(path).c_str());
  if (hostPath == nullptr) throw std::runtime_error("no host path for " + path);
  std::string result(hostPath);
  HeapFree(GetProcessHeap(), 0, hostPath);
  return result;
}

// Wine starts a program of its host from CreateProcessW, but hands back neither a process handle
// nor the standard handles: a shell of the host writes the program's output and then its exit
// status into files, and the status file's arrival tells the end.
ProgramRun RunProgram(const std::vector<std::string>& argv) {
  const TempFolder folder;
  const std::string files = folder.Path() + "run";
  std::vector<std::wstring> arguments{L"-c", kRunScript, WideFromUtf8(HostPath(files))};
  for (const std::string& argument : argv) arguments.push_back(WideFromUtf8(argument));
  std::wstring commandLine = tools::WindowsCommandLine(kHostShell, arguments);

  ProgramRun run;
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION info{};
  if (argv.empty() || !CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0,
                                      nullptr, nullptr, &startup, &info)) {
    return run;
  }
  if (info.hThread != nullptr) CloseHandle(info.hThread);
  if (info.hProcess != nullptr) CloseHandle(info.hProcess);
  const std::string status = files + ".status";
  if (!WaitUntil([&] { return std::filesystem::exists(PathOf(status)); },
                 "the host's program to end")) {
    return run;
  }
  run.output = ReadWholeFile(files + ".output");
  run.exitCode = std::stoi(ReadWholeFile(status));
  return run;
}

}  // namespace zandrel::test
