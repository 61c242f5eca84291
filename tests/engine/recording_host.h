#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "conversion_request.h"
#include "job_events.h"

namespace zandrel::test {

// What a user typed and chose, as a window's edits hold it; the request is made from them as the
// windows make it.
struct FormEdits {
  std::string source;
  std::string output;
  int format = 0;  // the format list's item, -1 for none
  bool skipConverted = false;

  ConversionRequest Request() const {
    ConversionRequest request = RequestFromEdits(source, output, format);
    request.skipConverted = skipConverted;
    return request;
  }
};

enum class MessageIcon { kError, kInformation };

struct RecordedBox {
  std::string text;
  std::string caption;
  MessageIcon icon;
  int progressWhileShown;
  std::string progressCaptionWhileShown;
};

// A host that keeps, in memory, what a job or a queue tells it, and shows problems, verdicts and
// summaries as the windows' boxes would read.
class RecordingHost : public JobHost, public JobObserver {
 public:
  bool controlsEnabled = true;   // the looks: idle or busy
  std::vector<JobState> states;  // every state told, in order
  bool timerEnabled = false;
  std::string progressCaption = "Progress";
  std::vector<std::string> captionHistory;
  int progress = 0;
  std::vector<int> progressHistory;
  std::vector<RecordedBox> boxes;
  std::vector<std::string> plainMessages;
  std::vector<JobOutcome> verdicts;
  int processMessagesCalls = 0;
  std::vector<StopQuestion> questions;  // asked, in order
  std::deque<StopAnswer> answers;       // given to the questions in turn; kNone when none is left
  int outdatedQuestions = 0;
  std::optional<SizeEstimate> expectedSize;
  // Runs inside ProcessMessages and inside every modal box, as a real message loop would.
  std::function<void()> onPendingMessages;

  // JobHost
  void SetTimerEnabled(bool enabled) override { timerEnabled = enabled; }
  void ProcessMessages() override;
  StopAnswer Ask(const StopQuestion& question) override;
  // JobObserver
  void StateChanged(JobState state) override;
  void ProgressCaptionChanged(const std::string& caption) override;
  void ProgressPositionChanged(int position) override;
  void ProblemFound(const RequestProblem& problem) override;
  void VerdictGiven(const JobOutcome& outcome) override;
  void QueueFinished(const std::vector<JobOutcome>& outcomes) override;
  void QuestionOutdated() override { ++outdatedQuestions; }
  void SizeExpected(const SizeEstimate& estimate) override { expectedSize = estimate; }

 private:
  void Box(const std::string& text, const std::string& caption, MessageIcon icon);
  void DeliverPending();
};

}  // namespace zandrel::test
