/*
 * Flashes the window's taskbar button and shows a balloon from one notification icon. iconShown_
 * links the steps: Notify adds the icon or, once it is there, modifies it, and Withdraw, which the
 * destructor also runs, deletes it.
 */
#include "window_notifier.h"

#include <algorithm>
#include <cwchar>
#include <string>

#include "wide_text.h"

namespace zandrel {
namespace {

// The window's one icon in the notification area.
constexpr UINT kNotifyIconId = 1;
constexpr const wchar_t* kTitle = L"Zandrel";

// Copies as much of the text as the field holds, cut with "..." when it is longer.
template <std::size_t N>
void CopyCut(wchar_t (&field)[N], const std::wstring& text) {
  std::wstring shown = text;
  // N counts the terminator: a field of 64 holds 63 characters, so a text of 64 or more becomes
  // its first 60 and three dots.
  if (shown.size() >= N) shown = shown.substr(0, N - 4) + L"...";
  std::wcsncpy(field, shown.c_str(), N - 1);
  field[N - 1] = L'\0';
}

}  // namespace

WindowNotifier::WindowNotifier(HWND window, WindowNotifierCalls calls)
    : window_(window), calls_(calls) {}

WindowNotifier::~WindowNotifier() { Withdraw(); }

bool WindowNotifier::WindowActive() const { return calls_.foregroundWindow() == window_; }

NOTIFYICONDATAW WindowNotifier::IconData() const {
  NOTIFYICONDATAW data{};
  data.cbSize = sizeof data;
  data.hWnd = window_;
  data.uID = kNotifyIconId;
  return data;
}

void WindowNotifier::Notify(const DoneNote& note) {
  FLASHWINFO flash{sizeof flash, window_, FLASHW_ALL | FLASHW_TIMERNOFG, 0, 0};
  calls_.flashWindow(&flash);

  NOTIFYICONDATAW data = IconData();
  data.uFlags = NIF_ICON | NIF_TIP | NIF_INFO;
  data.hIcon = reinterpret_cast<HICON>(SendMessageW(window_, WM_GETICON, ICON_SMALL, 0));
  CopyCut(data.szTip, kTitle);
  CopyCut(data.szInfoTitle, kTitle);
  CopyCut(data.szInfo, WideFromUtf8(note.text));
  data.dwInfoFlags = note.good ? NIIF_INFO : NIIF_ERROR;
  // A failed modify keeps iconShown_ true, so Withdraw still deletes the icon; a failed add leaves
  // it false, and the next note tries to add again.
  iconShown_ = calls_.notifyIcon(iconShown_ ? NIM_MODIFY : NIM_ADD, &data) != FALSE || iconShown_;
}

void WindowNotifier::Withdraw() {
  if (!iconShown_) return;
  NOTIFYICONDATAW data = IconData();
  calls_.notifyIcon(NIM_DELETE, &data);
  iconShown_ = false;
}

}  // namespace zandrel
