#pragma once

#include <chrono>
#include <cstddef>
#include <ostream>
#include <string>
#include <vector>

#include "conversion_batch.h"

namespace zandrel {

// A stream for the report, and whether it is a terminal that redraws lines in place.
struct ReportStream {
  std::ostream& stream;
  bool live = false;
  std::size_t columns = 80;
};

// Tells the user how a batch goes. On a live terminal: a line per running file and an overall
// line, redrawn in place, with a line for each file as it ends above them. Otherwise: a line as
// each file starts and ends. With a JSON stream, also one JSON line per ended file there.
class ConsoleReport : public BatchObserver {
 public:
  using Clock = FileConversion::Clock;

  ConsoleReport(ReportStream text, std::ostream* json, FormatId format);

  void FileStarted(const FileProgress& file) override;
  void FileEnded(const FileResult& result) override;
  void Running(const std::vector<FileProgress>& files, const BatchCounts& counts) override;
  // On a live terminal the running lines say "paused" at once; otherwise a line says so. Once
  // resumed, the lines start again below what the shell wrote meanwhile.
  void PauseChanged(const std::vector<FileProgress>& files, const BatchCounts& counts,
                    bool paused) override;
  // A line of its own, such as a note on the input, above the running lines.
  void Note(const std::string& text);
  // The end: how many files ended how, and why each failed or partly converted one did.
  void Summary(const BatchCounts& counts);

 private:
  void EraseRunningLines();
  void DrawRunningLines(const std::vector<FileProgress>& files, const BatchCounts& counts,
                        Clock::time_point now);

  ReportStream text_;
  std::ostream* json_;
  const FormatId format_;
  const Clock::time_point start_;
  Clock::time_point lastDrawn_{};
  std::size_t linesDrawn_ = 0;
  std::vector<FileResult> failed_;  // and the partly converted ones
};

}  // namespace zandrel
