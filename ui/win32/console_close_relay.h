#pragma once

#include <windows.h>

namespace zandrel {

// Console control events (Ctrl+C, Ctrl+Break, the console closed, log-off, shut-down) arrive on
// a thread of their own, and the system may end the process once its handler returns. While a
// relay lives, such an event is posted to the window as `message`, for a close that cannot be
// refused, and the event's thread waits, a bounded time, until the relay goes: the window ends
// the relay when it is destroyed, its clean-up done. One relay at a time.
class ConsoleCloseRelay {
 public:
  ConsoleCloseRelay(HWND window, UINT message);
  ~ConsoleCloseRelay();
  ConsoleCloseRelay(const ConsoleCloseRelay&) = delete;
  ConsoleCloseRelay& operator=(const ConsoleCloseRelay&) = delete;
};

}  // namespace zandrel
