#pragma once

#include <string>

#include "file_conversion.h"
#include "format_table.h"

namespace zandrel {

// The text of a status as the report gives it: "converted", "partial", "failed" or "stopped".
const char* StatusName(FileStatus status);

// One line of JSON for an ended file, without the line break: source, output (null unless
// converted or partial), format (its short name), status, reason (null when converted) and
// seconds. Bytes
// that are not UTF-8, which a POSIX file name may hold, become U+FFFD.
std::string JsonLine(const FileResult& result, FormatId format);

}  // namespace zandrel
