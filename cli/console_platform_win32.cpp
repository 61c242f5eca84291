#include <windows.h>
// After windows.h, which they build on.
#include <io.h>
#include <shellapi.h>

#include <atomic>

#include "console_platform.h"
#include "wide_text.h"

namespace zandrel {
namespace {

std::atomic<bool> stopAsked{false};
// Set once the main thread has stopped its jobs and deleted their files.
const HANDLE stopsFinished = CreateEventW(nullptr, TRUE, FALSE, nullptr);

// The longest the handler waits for the main thread once the console goes: the system ends the
// program when this handler returns, and at the latest after 5 seconds.
constexpr DWORD kCloseCleanUpMs = 4500;

BOOL WINAPI NoteStopEvent(DWORD event) {
  switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
      stopAsked = true;
      return TRUE;
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
      // The console window closes or the session ends: the program ends with this handler's
      // return, so it waits here until the main thread has stopped every job.
      stopAsked = true;
      WaitForSingleObject(stopsFinished, kCloseCleanUpMs);
      return TRUE;
    default:
      return FALSE;
  }
}

HANDLE ConsoleOf(std::FILE* stream) {
  return reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream)));
}

}  // namespace

std::string ProgramFolder() {
  std::wstring program(32768, L'\0');
  program.resize(GetModuleFileNameW(nullptr, program.data(), static_cast<DWORD>(program.size())));
  const std::size_t folderEnd = program.find_last_of(L"\\:");
  return Utf8FromWide(program.substr(0, folderEnd == std::wstring::npos ? 0 : folderEnd + 1));
}

std::vector<std::string> CommandArguments(int, char**) {
  // The narrow argv is in the ANSI code page, which cannot spell every file name.
  int count = 0;
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
  std::vector<std::string> arguments;
  for (int i = 1; i < count; ++i) arguments.push_back(Utf8FromWide(wide[i]));
  LocalFree(wide);
  return arguments;
}

bool PrepareLiveConsole(std::FILE* stream) {
  DWORD mode = 0;
  if (!GetConsoleMode(ConsoleOf(stream), &mode)) return false;  // a file or a pipe
  SetConsoleOutputCP(CP_UTF8);
  // Windows 10 and later take the escapes once asked to; Windows 7 gets the plain lines.
  return SetConsoleMode(ConsoleOf(stream), mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0;
}

std::size_t ConsoleColumns(std::FILE* stream) {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (!GetConsoleScreenBufferInfo(ConsoleOf(stream), &info)) return 80;
  return static_cast<std::size_t>(info.srWindow.Right - info.srWindow.Left + 1);
}

void CatchStopSignals() { SetConsoleCtrlHandler(NoteStopEvent, TRUE); }

bool StopRequested() { return stopAsked; }

// Ctrl-Z is a character on a Windows console, not a request.
void CatchPauseSignal() {}
bool PauseRequested() { return false; }
void StopUntilContinued() {}

void StopsFinished() { SetEvent(stopsFinished); }

// A closed pipe shows when a write to it fails, which the report's streams tell.
bool OutputClosed() { return false; }

}  // namespace zandrel
