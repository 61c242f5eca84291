#pragma once

#include <windows.h>
// after windows.h
#include <shellapi.h>

#include "done_notice.h"

namespace zandrel {

// The system calls the notifier makes, given so that a test can record them.
struct WindowNotifierCalls {
  decltype(&FlashWindowEx) flashWindow = FlashWindowEx;
  decltype(&Shell_NotifyIconW) notifyIcon = Shell_NotifyIconW;
  decltype(&GetForegroundWindow) foregroundWindow = GetForegroundWindow;
};

// A word when done while the window is not in front: its taskbar button flashes until it comes
// to the front, and a balloon from an icon in the notification area says how it ended. The icon
// goes when the verdict's box is closed, or with the window.
class WindowNotifier : public DoneNotifier {
 public:
  explicit WindowNotifier(HWND window, WindowNotifierCalls calls = {});
  ~WindowNotifier() override;
  WindowNotifier(const WindowNotifier&) = delete;
  WindowNotifier& operator=(const WindowNotifier&) = delete;

  bool WindowActive() const override;
  void Notify(const DoneNote& note) override;
  void Withdraw() override;

 private:
  NOTIFYICONDATAW IconData() const;

  HWND window_;
  WindowNotifierCalls calls_;
  bool iconShown_ = false;
};

}  // namespace zandrel
