#include "console_close_relay.h"

#include <atomic>

namespace zandrel {
namespace {

// How long an event's thread waits for the window's clean-up. The system ends a process whose
// handler takes longer than about five seconds over a closed console or a log-off anyway.
constexpr DWORD kCleanUpWaitMs = 4500;

// The handler takes no context: the relay's state is the process's.
std::atomic<HWND> relayWindow{nullptr};
std::atomic<UINT> relayMessage{0};
// Set when the relay goes. Never closed: an event's thread may still be waiting on it then.
HANDLE cleanUpDone = nullptr;

BOOL WINAPI RelayConsoleEvent(DWORD) {
  const HWND window = relayWindow.load();
  if (window == nullptr || !PostMessageW(window, relayMessage.load(), 0, 0)) return FALSE;
  WaitForSingleObject(cleanUpDone, kCleanUpWaitMs);
  return TRUE;
}

}  // namespace

ConsoleCloseRelay::ConsoleCloseRelay(HWND window, UINT message) {
  if (cleanUpDone == nullptr) cleanUpDone = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  ResetEvent(cleanUpDone);
  relayMessage = message;
  relayWindow = window;
  SetConsoleCtrlHandler(RelayConsoleEvent, TRUE);
}

ConsoleCloseRelay::~ConsoleCloseRelay() {
  relayWindow = nullptr;
  SetConsoleCtrlHandler(RelayConsoleEvent, FALSE);
  SetEvent(cleanUpDone);
}

}  // namespace zandrel
