#pragma once

#include <chrono>
#include <cstddef>
#include <string>
#include <vector>

#include "conversion_batch.h"
#include "file_conversion.h"

namespace zandrel {

// "[#####.....]" with `inside` characters between the brackets.
std::string ProgressBar(int percent, std::size_t inside);
// The text cut to at most `columns` terminal columns (a wide character takes two, UTF-8
// sequences are kept whole), so that a line never wraps on the terminal.
std::string FitToColumns(const std::string& text, std::size_t columns);

// A running file: bar, percentage and time left of its step, its name and its step.
std::string RunningFileLine(const FileProgress& file);
// All files: the share done, how many ended and failed, and the time since the start.
std::string OverallLine(const std::vector<FileProgress>& running, const BatchCounts& counts,
                        std::chrono::seconds elapsed);
// An ended file: converted to what, or why not.
std::string EndedFileLine(const FileResult& result);

}  // namespace zandrel
