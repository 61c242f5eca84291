#pragma once

#include <optional>
#include <string>
#include <vector>

#include "format_table.h"

namespace zandrel {

// What the command line asks of zandrel-convert.
struct ConvertOptions {
  FormatId format = FormatId::kMp4;
  std::string outputFolder;         // empty: each source's own folder
  int jobs = 1;                     // conversions at once
  bool recursive = false;           // folders are walked into their subfolders
  bool json = false;                // one JSON object per finished file on standard output
  std::vector<std::string> inputs;  // files and folders, as given
  bool skipConverted = false;       // sources whose output is there and whole are left alone

  bool operator==(const ConvertOptions&) const = default;
};

// The most conversions at once that -j takes.
inline constexpr int kMostJobs = 256;

inline constexpr int kExitConverted = 0;
inline constexpr int kExitSomeFailed = 1;
inline constexpr int kExitUsage = 2;
inline constexpr int kExitStopped = 130;

struct ParsedCommandLine {
  std::optional<ConvertOptions> options;  // nothing when the program is to exit at once
  int exitCode = kExitConverted;          // then: 0 after --help or --version, else kExitUsage
  std::string text;                       // then: the help, version or error text
};

// Reads the arguments that follow the program's name; `defaultJobs` is the number of
// conversions at once when -j is not given.
ParsedCommandLine ParseCommandLine(const std::vector<std::string>& arguments, int defaultJobs);

}  // namespace zandrel
