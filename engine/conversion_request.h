#pragma once

#include <optional>
#include <string>
#include <vector>

#include "format_table.h"
#include "tool_check.h"

namespace zandrel {

// What the user asked for: fixed when a job starts and never read from anywhere again.
struct ConversionRequest {
  std::vector<std::string> sources;     // one or more files, each converted on its own
  std::string outputFolder;
  const OutputFormat* format = nullptr;  // nothing when no format was chosen
  // A source whose output under its own name is already there and reads back whole is not
  // converted again.
  bool skipConverted = false;
};

// The request that a window's edits make: the source box's text (one path, or several in double
// quotes), the output box's text, trimmed, and the selected item of the format list (-1: none).
ConversionRequest RequestFromEdits(const std::string& sourceText, const std::string& outputText,
                                   int formatItem);

// The source box's text for the request's sources, as the window shows them once they are read.
std::string SourceBoxText(const ConversionRequest& request);

// The same request for one of its sources.
ConversionRequest RequestForSource(const ConversionRequest& request, std::size_t index);

// How a problem is shown: an error box, or the toolkit's plain message.
enum class ProblemKind { kError, kPlain };

struct RequestProblem {
  std::string text;
  ProblemKind kind = ProblemKind::kError;
};

// The checks of the Convert command, in their order: a source is named and each one exists (with
// several, the missing file's path follows on a line of its own), an output folder is named and
// exists, both tools pass the tool check, a format is chosen. The first that fails, or nothing.
std::optional<RequestProblem> RequestError(const ConversionRequest& request,
                                           const std::string& appDir,
                                           const ToolSignatures& signatures);

}  // namespace zandrel
