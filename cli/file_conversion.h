#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "console_job_host.h"
#include "conversion_job.h"
#include "conversion_request.h"
#include "tool_check.h"

namespace zandrel {

// kPartial: converted, but the source ends early, so the output holds only what could be read.
// kSkipped: converted by an earlier run, whose output is there and whole.
enum class FileStatus { kConverted, kPartial, kFailed, kStopped, kSkipped };

// How one file's conversion ended.
struct FileResult {
  std::string source;
  std::string output;  // the converted file; empty unless converted (partly or wholly) or skipped
  FileStatus status = FileStatus::kFailed;
  // Why it was not converted, or was converted only partly, in plain words; for a converted file
  // what its user must know all the same, or nothing.
  std::string reason;
  double seconds = 0;                   // from its start to its end
  std::vector<std::string> toolOutput;  // the tools' last lines, oldest first
};

// Where a running conversion stands, for the progress display.
struct FileProgress {
  std::string source;
  std::string output;  // the name the job chose
  int step = 0;        // 1 for the encoder, 2 for the transcoder; 0 while the source is probed
  int stepCount = 1;
  int percent = 0;  // of the step
  std::optional<std::chrono::seconds> stepTimeLeft;
  bool checking = false;  // an output is read back
  bool paused = false;
};

// One file's conversion: the engine's job with a console host of its own, and its own tool.
class FileConversion {
 public:
  using Clock = ConsoleJobHost::Clock;

  // `request` names one source.
  FileConversion(ConversionRequest request, const std::string& appDir,
                 const ToolSignatures& signatures);
  ~FileConversion();
  FileConversion(const FileConversion&) = delete;
  FileConversion& operator=(const FileConversion&) = delete;

  // The Convert command. The job may end at once, when a check fails.
  void Start();
  // Ticks the job when its timer is due, or at once when its step's tool has ended, so that a
  // batch loses no time between one tool and the next.
  void Poll(Clock::time_point now);
  // Ends the tool and deletes the intermediate file and the partial output.
  void Stop();
  // Pauses the running tool, and the step's clock with it; Resume lets both go on.
  void Pause();
  void Resume();

  bool Finished() const { return finished_; }
  // When the job's timer is next due; nothing while it is off.
  std::optional<Clock::time_point> NextTick() const;
  FileProgress Progress() const;
  FileResult Result() const;

 private:
  // Runs an engine handler; an error that escapes it ends the file, as a window would report it.
  template <typename Handler>
  void Dispatch(Handler handler);
  void NoteEnd();

  const ConversionRequest request_;
  ConsoleJobHost host_;
  ConversionJob job_;
  Clock::time_point started_{};
  Clock::time_point ended_{};
  bool finished_ = false;
  bool stopped_ = false;
  std::string chosenOutput_;  // the output name chosen by the Convert command; empty for none
  std::string unhandledError_;
};

}  // namespace zandrel
