#pragma once

#include <functional>
#include <string>
#include <vector>

#include "converter_window.h"

namespace zandrel::test {

struct RecordedBox {
  std::string text;
  std::string caption;
  MessageIcon icon;
  int progressWhileShown;
  std::string progressCaptionWhileShown;
};

// A window that keeps what the job does to it, in memory.
class FakeWindow : public ConverterWindow {
 public:
  std::string source;
  std::string output;
  int format = 0;
  bool controlsEnabled = true;  // the looks: idle or busy
  std::vector<JobState> states;  // every state the job told, in order
  bool timerEnabled = false;
  std::string progressCaption = "Progress";
  std::vector<std::string> captionHistory;
  int progress = 0;
  std::vector<int> progressHistory;
  std::vector<RecordedBox> boxes;
  std::vector<std::string> plainMessages;
  int processMessagesCalls = 0;
  // Runs inside ProcessMessages and inside every modal box, as a real message loop would.
  std::function<void()> onPendingMessages;

  std::string SourceText() const override { return source; }
  void SetSourceText(const std::string& text) override { source = text; }
  std::string OutputText() const override { return output; }
  void SetOutputText(const std::string& text) override { output = text; }
  int SelectedFormatIndex() const override { return format; }
  void JobStateChanged(JobState state) override;
  void SetProgressCaption(const std::string& caption) override;
  void SetProgressPosition(int position) override;
  int ProgressMin() const override { return 0; }
  int ProgressMax() const override { return 100; }
  void SetTimerEnabled(bool enabled) override { timerEnabled = enabled; }
  void MessageBox(const std::string& text, const std::string& caption, MessageIcon icon) override;
  void ShowMessage(const std::string& text) override;
  void ProcessMessages() override;

 private:
  void DeliverPending();
};

}  // namespace zandrel::test
