// The fake tool's Windows commands:
//   spawn [spin]            start another copy of this program, named P.N.spawned, whose script
//                           sleeps 300 s, or with "spin" keeps a core busy, counting in
//                           P.N.spawned.1.spin (stdout and stderr kept, inside this tool's job),
//                           and write its process id to P.N.child; the script goes on at once
//   commandline             write this process's command-line text, as the system gave it, to
//                           P.N.cmdline
//   write-handle VALUE TEXT write TEXT (escapes decoded) through the handle numbered VALUE, when
//                           this process has one open under that number; nothing otherwise

#include <windows.h>
// after windows.h
#include <shellapi.h>

#include <cstdint>

#include "fake_tool.h"
#include "wide_text.h"

namespace fake_tool {
namespace {

using zandrel::Utf8FromWide;
using zandrel::WideFromUtf8;

std::wstring OwnProgramPath() {
  std::wstring path(32768, L'\0');
  const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
  if (length == 0 || length == path.size()) Fail("cannot find own program", kCommandFailedExit);
  path.resize(length);
  return path;
}

// Windows has no fork: the sleeping child is this program again, under a name of its own so
// that it counts its calls and finds its script beside the tool without touching the tool's.
void Spawn(const Run& run, std::string_view operand) {
  const std::string name = CallFile(run, ".spawned");
  WriteFileAtomically(name + ".script", operand == "spin" ? "spin\n" : "sleep 300000\n");

  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  startup.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
  startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
  std::wstring command_line = L"\"" + WideFromUtf8(name) + L"\"";
  PROCESS_INFORMATION info{};
  if (!CreateProcessW(OwnProgramPath().c_str(), command_line.data(), nullptr, nullptr, TRUE, 0,
                      nullptr, nullptr, &startup, &info)) {
    Fail("cannot start the spawned child", kCommandFailedExit);
  }
  CloseHandle(info.hThread);
  CloseHandle(info.hProcess);
  WriteFileAtomically(CallFile(run, ".child"), std::to_string(info.dwProcessId));
}

void WriteThroughHandle(std::string_view operand) {
  const std::size_t space = operand.find(' ');
  if (space == std::string_view::npos) Fail("expected two operands", kCommandFailedExit);
  const auto handle =
      reinterpret_cast<HANDLE>(static_cast<std::uintptr_t>(ParseNumber(operand.substr(0, space))));
  DWORD flags = 0;
  if (!GetHandleInformation(handle, &flags)) return;
  const std::string text = DecodeEscapes(operand.substr(space + 1));
  DWORD written = 0;
  WriteFile(handle, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
}

}  // namespace

std::vector<std::string> ProgramArguments(int, char**) {
  int count = 0;
  LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
  std::vector<std::string> arguments;
  if (wide == nullptr) return arguments;
  for (int i = 0; i < count; ++i) arguments.push_back(Utf8FromWide(wide[i]));
  LocalFree(wide);
  return arguments;
}

bool WriteAll(Stream stream, std::string_view data) {
  const HANDLE handle = GetStdHandle(stream == Stream::kOut ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE);
  while (!data.empty()) {
    DWORD written = 0;
    if (!WriteFile(handle, data.data(), static_cast<DWORD>(data.size()), &written, nullptr)) {
      return false;
    }
    data.remove_prefix(written);
  }
  return true;
}

bool RunPlatformCommand(const Run& run, std::string_view command, std::string_view operand) {
  if (command == "spawn") {
    Spawn(run, operand);
  } else if (command == "commandline") {
    WriteFileAtomically(CallFile(run, ".cmdline"), Utf8FromWide(GetCommandLineW()));
  } else if (command == "write-handle") {
    WriteThroughHandle(operand);
  } else {
    return false;
  }
  return true;
}

}  // namespace fake_tool
