/*
 * Keeps what a job tells its window instead of drawing it: progress goes to the step clock, the
 * texts of boxes and messages to one list.
 */
#include "console_window.h"

#include <utility>

namespace zandrel {

ConsoleWindow::ConsoleWindow(std::string source, std::string outputFolder, int format)
    : source_(std::move(source)), outputFolder_(std::move(outputFolder)), format_(format) {}

void ConsoleWindow::SetProgressPosition(int position) { stepClock_.Report(position, Clock::now()); }

void ConsoleWindow::StepStarted() { stepClock_.Start(Clock::now()); }

void ConsoleWindow::SetTimerEnabled(bool enabled) {
  // Enabling a timer that is already on must not push its next tick back.
  if (enabled && !timerEnabled_) TickTaken(Clock::now());
  timerEnabled_ = enabled;
}

void ConsoleWindow::MessageBox(const std::string& text, const std::string&, MessageIcon) {
  messages_.push_back(text);
}

void ConsoleWindow::ShowMessage(const std::string& text) { messages_.push_back(text); }

}  // namespace zandrel
