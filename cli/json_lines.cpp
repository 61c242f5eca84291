/*
 * Turns the result of an ended file into one line of JSON. The ordered JSON type keeps the keys in
 * the order written here.
 */
#include "json_lines.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "format_table.h"

namespace zandrel {

using Json = nlohmann::ordered_json;

const char* StatusName(FileStatus status) {
  switch (status) {
    case FileStatus::kConverted:
      return "converted";
    case FileStatus::kPartial:
      return "partial";
    case FileStatus::kFailed:
      return "failed";
    case FileStatus::kStopped:
      return "stopped";
    case FileStatus::kSkipped:
      return "skipped";
  }
  return "";
}

std::string JsonLine(const FileResult& result, FormatId format) {
  // A skipped file counts as converted here, so its reason is null; a partial one has both output
  // and reason.
  const bool converted =
      result.status == FileStatus::kConverted || result.status == FileStatus::kSkipped;
  const bool kept = converted || result.status == FileStatus::kPartial;
  const Json line = {
      {"source", result.source},
      {"output", kept ? Json(result.output) : Json(nullptr)},
      {"format", Format(format).consoleName},
      {"status", StatusName(result.status)},
      {"reason", converted ? Json(nullptr) : Json(result.reason)},
      {"seconds", std::round(result.seconds * 10) / 10},
  };
  // An indent of -1 keeps everything on one line, and the replace handler avoids an exception on
  // bytes that are not UTF-8.
  return line.dump(-1, ' ', false, Json::error_handler_t::replace);
}

}  // namespace zandrel
