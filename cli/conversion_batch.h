#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "file_conversion.h"
#include "format_table.h"
#include "name_claims.h"
#include "tool_check.h"

namespace zandrel {

struct BatchSettings {
  FormatId format = FormatId::kMp4;
  std::string outputFolder;  // empty: each source's own folder
  int jobs = 1;              // conversions at once
  bool skipConverted = false;
  std::string appDir;        // the folder of the tools, ending in the delimiter
  ToolSignatures signatures;
};

struct BatchCounts {
  int total = 0;
  int converted = 0;
  int partial = 0;
  int failed = 0;
  int stopped = 0;
  int skipped = 0;
  int Ended() const { return converted + partial + failed + stopped + skipped; }
};

// What a batch tells as it goes. Every call comes from the batch's loop.
class BatchObserver {
 public:
  virtual ~BatchObserver() = default;
  virtual void FileStarted(const FileProgress& file) = 0;
  virtual void FileEnded(const FileResult& result) = 0;
  // After every turn of the loop: the conversions that run.
  virtual void Running(const std::vector<FileProgress>& files, const BatchCounts& counts) = 0;
  // The batch has paused, or resumed, every running conversion.
  virtual void PauseChanged(const std::vector<FileProgress>& files, const BatchCounts& counts,
                            bool paused) = 0;
};

// The folder a source's output goes to when no folder is given: the source's own.
std::string SourceFolder(const std::string& source);

// The cores that each tool of a batch may keep busy: an even share of the cores given to the
// batch among the files it converts at once, at least one; all of them for a lone file.
int ToolCoresShare(int cores, int jobs, std::size_t files);

// What the program's surroundings ask of a running batch, between two turns of its loop.
struct BatchRequests {
  // Stop: every running conversion is stopped and the files not yet started are left alone.
  std::function<bool()> stop;
  // Pause (Ctrl-Z): every running tool is paused, then `holdWhilePaused` returns once the
  // program may go on (`fg`), and the tools are resumed.
  std::function<bool()> pause = [] { return false; };
  std::function<void()> holdWhilePaused = [] {};
};

// Converts many files on one loop, up to `jobs` at once, each its own engine job and tool, and
// ticks every running job on its own 100 ms timer. The tools keep to their ToolCoresShare of
// the cores that the batch may use, so that with more files at once than cores none spreads. Files whose names could meet (NameClaims)
// never run at the same time; otherwise files start in the order given.
class ConversionBatch {
 public:
  ConversionBatch(const std::vector<std::string>& sources, BatchSettings settings,
                  BatchObserver& observer);
  ~ConversionBatch();

  // Runs until every file has ended, or until a stop is asked for.
  BatchCounts Run(const BatchRequests& requests);

 private:
  struct Pending {
    std::string source;
    std::string outputFolder;
    NameClaims claims;
  };
  struct Active {
    std::unique_ptr<FileConversion> conversion;
    NameClaims claims;
  };

  void StartWhatMayRun();
  bool MayStart(const Pending& file) const;
  void PollRunning();
  void StopRunning();
  void PauseUntilHeld(const std::function<void()>& holdWhilePaused);
  std::vector<FileProgress> RunningProgress() const;
  void End(const FileConversion& conversion);
  void SleepUntilNextTick() const;

  BatchSettings settings_;
  BatchObserver& observer_;
  std::vector<Pending> pending_;
  std::vector<Active> running_;
  BatchCounts counts_;
};

}  // namespace zandrel
