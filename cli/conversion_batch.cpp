/*
 * Drives a list of files through a single-threaded loop that owns the waiting files, the running
 * conversions and the counts. A file moves from `pending_` to `running_` when a slot is free and
 * its claims meet none of the running ones, and leaves through `End`, which counts it and tells
 * the observer. A turn polls before it starts files, so a slot that falls free is filled in the
 * same turn.
 */
#include "conversion_batch.h"

#include <algorithm>
#include <thread>
#include <utility>

#include "path_rules.h"
#include "tool_cores.h"

namespace zandrel {
namespace {

using Clock = FileConversion::Clock;

// The longest the loop sleeps, so that a stop request and a tool's end are seen soon.
constexpr auto kLongestSleep = std::chrono::milliseconds(10);

}  // namespace

// The delimiter stays on the folder, and a bare name gives the current folder. Counting `i` down
// to 1 and reading `i - 1` keeps the unsigned index from wrapping below zero.
std::string SourceFolder(const std::string& source) {
  for (std::size_t i = source.size(); i > 0; --i) {
    if (IsPathDelimiter(source[i - 1])) return source.substr(0, i);
  }
  return std::string(".") + kPathDelimiter;
}

// With 8 cores, 3 jobs and 2 files, two run at once and each gets 4. With 2 cores and 4 running
// jobs the division gives 0, which is raised to 1. No files at all would divide by zero without
// the inner `max`.
int ToolCoresShare(int cores, int jobs, std::size_t files) {
  const auto atOnce =
      static_cast<int>(std::min<std::size_t>(static_cast<std::size_t>(std::max(jobs, 1)), files));
  return std::max(1, cores / std::max(atOnce, 1));
}

ConversionBatch::ConversionBatch(const std::vector<std::string>& sources, BatchSettings settings,
                                 BatchObserver& observer)
    : settings_(std::move(settings)), observer_(observer) {
  for (const std::string& source : sources) {
    const std::string folder =
        settings_.outputFolder.empty() ? SourceFolder(source) : settings_.outputFolder;
    pending_.push_back({source, folder, ClaimsOf(source, folder)});
  }
  counts_.total = static_cast<int>(sources.size());
}

ConversionBatch::~ConversionBatch() = default;

BatchCounts ConversionBatch::Run(const BatchRequests& requests) {
  AllowToolCores(ToolCoresShare(CoresAllowed(), settings_.jobs, pending_.size()));
  while (!pending_.empty() || !running_.empty()) {
    if (requests.stop()) {
      // Files still in `pending_` are not counted, so after a stop `Ended()` may be less than
      // `total`.
      StopRunning();
      break;
    }
    if (requests.pause()) PauseUntilHeld(requests.holdWhilePaused);
    PollRunning();
    StartWhatMayRun();
    observer_.Running(RunningProgress(), counts_);
    SleepUntilNextTick();
  }
  return counts_;
}

std::vector<FileProgress> ConversionBatch::RunningProgress() const {
  std::vector<FileProgress> files;
  for (const Active& active : running_) files.push_back(active.conversion->Progress());
  return files;
}

void ConversionBatch::PauseUntilHeld(const std::function<void()>& holdWhilePaused) {
  // The tools are paused and the pause is reported before the hold, because the hold may stop this
  // very process.
  for (const Active& active : running_) active.conversion->Pause();
  observer_.PauseChanged(RunningProgress(), counts_, true);
  holdWhilePaused();
  for (const Active& active : running_) active.conversion->Resume();
  observer_.PauseChanged(RunningProgress(), counts_, false);
}

// With nothing running this is true, so a file held back by its claims gets its turn in the end.
bool ConversionBatch::MayStart(const Pending& file) const {
  return std::none_of(running_.begin(), running_.end(), [&](const Active& active) {
    return ClaimsOverlap(active.claims, file.claims);
  });
}

void ConversionBatch::StartWhatMayRun() {
  for (auto next = pending_.begin();
       next != pending_.end() && static_cast<int>(running_.size()) < settings_.jobs;) {
    if (!MayStart(*next)) {
      // A blocked file keeps its place while later ones pass it: with two jobs, a.rm starts,
      // a.rmvb waits and b.rm starts.
      ++next;
      continue;
    }
    ConversionRequest request;
    request.sources = {next->source};
    request.outputFolder = next->outputFolder;
    request.format = &Format(settings_.format);
    request.skipConverted = settings_.skipConverted;
    auto conversion =
        std::make_unique<FileConversion>(std::move(request), settings_.appDir, settings_.signatures);
    conversion->Start();
    if (conversion->Finished()) {
      // A file that ends within `Start` is reported as ended without `FileStarted`, and takes no
      // slot.
      End(*conversion);
    } else {
      observer_.FileStarted(conversion->Progress());
      running_.push_back({std::move(conversion), next->claims});
    }
    next = pending_.erase(next);
  }
}

void ConversionBatch::PollRunning() {
  const auto now = Clock::now();
  for (auto active = running_.begin(); active != running_.end();) {
    active->conversion->Poll(now);
    if (active->conversion->Finished()) {
      End(*active->conversion);
      active = running_.erase(active);
    } else {
      ++active;
    }
  }
}

void ConversionBatch::StopRunning() {
  for (Active& active : running_) {
    // Finished conversions have already left `running_`, so `Stop` takes effect on each one here
    // and its result is `kStopped`.
    active.conversion->Stop();
    End(*active.conversion);
  }
  running_.clear();
}

void ConversionBatch::End(const FileConversion& conversion) {
  const FileResult result = conversion.Result();
  switch (result.status) {
    case FileStatus::kConverted:
      ++counts_.converted;
      break;
    case FileStatus::kPartial:
      ++counts_.partial;
      break;
    case FileStatus::kFailed:
      ++counts_.failed;
      break;
    case FileStatus::kStopped:
      ++counts_.stopped;
      break;
    case FileStatus::kSkipped:
      ++counts_.skipped;
      break;
  }
  observer_.FileEnded(result);
}

void ConversionBatch::SleepUntilNextTick() const {
  // After `StartWhatMayRun`, an empty `running_` means that nothing waits either, so the loop can
  // end without a last sleep.
  if (running_.empty()) return;
  auto wake = Clock::now() + kLongestSleep;
  for (const Active& active : running_) {
    // A tick due in 4 ms wakes the loop then; one due in 60 ms leaves the limit of 10 ms in force.
    if (const auto next = active.conversion->NextTick()) wake = std::min(wake, *next);
  }
  std::this_thread::sleep_until(wake);
}

}  // namespace zandrel
