/*
 * Records in memory what a job does to its window. The calls during which a real window would pump
 * messages store their own data first and then run the test's hook, so the hook already sees the
 * new entry and may call back into the job.
 */
#include "fake_window.h"

namespace zandrel::test {

void FakeWindow::JobStateChanged(JobState state) {
  states.push_back(state);
  const bool idle = state == JobState::kIdle;
  // A move from one busy state to another returns here, so this method resets the progress only on
  // a change between idle and busy.
  if (idle == controlsEnabled) return;
  controlsEnabled = idle;
  progress = 0;
  if (idle) progressCaption = "Progress";
}

void FakeWindow::SetProgressCaption(const std::string& caption) {
  progressCaption = caption;
  captionHistory.push_back(caption);
}

void FakeWindow::SetProgressPosition(int position) {
  progress = position;
  progressHistory.push_back(position);
}

void FakeWindow::MessageBox(const std::string& text, const std::string& caption, MessageIcon icon) {
  // Progress and caption are copied as they stand now, before the hook can change them.
  boxes.push_back({text, caption, icon, progress, progressCaption});
  DeliverPending();
}

void FakeWindow::ShowMessage(const std::string& text) {
  plainMessages.push_back(text);
  DeliverPending();
}

void FakeWindow::ProcessMessages() {
  ++processMessagesCalls;
  DeliverPending();
}

void FakeWindow::DeliverPending() {
  if (onPendingMessages) onPendingMessages();
}

}  // namespace zandrel::test
