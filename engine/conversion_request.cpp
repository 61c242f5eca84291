/*
 * Gathers the source text, output folder and format choice into one request, and checks a request
 * before work starts. Building one validates nothing, so RequestError has to pass before the
 * sources and format are relied on. A request for several sources can be narrowed to a single one.
 */
#include "conversion_request.h"

#include "command_lines.h"
#include "file_system.h"
#include "source_list.h"
#include "text_readings.h"
#include "verdict_texts.h"

namespace zandrel {
namespace {

std::optional<std::string> SourceAndFolderError(const std::string& source,
                                                const std::string& folder,
                                                const std::string& appDir,
                                                const ToolSignatures& signatures) {
  // The order decides which message appears when several things are wrong: source, then folder,
  // then tools.
  if (source.empty()) return "Please select one source video file.";
  if (!FileExists(source)) return "The source video file not exists.";
  if (folder.empty()) return "Please input one output folder.";
  if (!DirectoryExists(folder)) return "Directory " + Quoted(folder) + " don't exists.";
  if (!CheckTools(appDir, signatures)) {
    return Quoted(kEncoderFileName) + " or " + Quoted(kTranscoderFileName) + " error.";
  }
  return std::nullopt;
}

}  // namespace

ConversionRequest RequestFromEdits(const std::string& sourceText, const std::string& outputText,
                                   int formatItem) {
  ConversionRequest request;
  request.sources = ParseSourceList(sourceText);
  request.outputFolder = Trim(outputText);
  request.format = FormatAt(formatItem);
  return request;
}

std::string SourceBoxText(const ConversionRequest& request) {
  return FormatSourceList(request.sources);
}

ConversionRequest RequestForSource(const ConversionRequest& request, std::size_t index) {
  ConversionRequest one = request;
  // Every other setting keeps its copied value; at() throws std::out_of_range for an index past
  // the end.
  one.sources = {request.sources.at(index)};
  return one;
}

std::optional<RequestProblem> RequestError(const ConversionRequest& request,
                                           const std::string& appDir,
                                           const ToolSignatures& signatures) {
  const bool several = request.sources.size() > 1;
  // An empty list becomes one empty name, so the loop still runs once and asks for a source file.
  const std::vector<std::string> named =
      request.sources.empty() ? std::vector<std::string>{{}} : request.sources;
  for (const std::string& source : named) {
    if (auto error = SourceAndFolderError(source, request.outputFolder, appDir, signatures)) {
      // With several sources the message must say which one is missing; folder and tool errors
      // concern them all.
      if (several && !FileExists(source)) *error += "\n" + Quoted(source);
      return RequestProblem{*error, ProblemKind::kError};
    }
  }
  // Checked last, so a missing format is reported only once sources, folder and tools have passed.
  if (request.format == nullptr) {
    return RequestProblem{"Please select one output video format.", ProblemKind::kPlain};
  }
  return std::nullopt;
}

}  // namespace zandrel
