/*
 * Turns the arguments into ConvertOptions, or into an exit code and a text when the program is to
 * end at once. CLI11 writes through references into a local ConvertOptions, except for the format,
 * which stays text until the parse has succeeded. The validators run inside the parse, so a bad
 * format or job count reaches the same handler as a request for help. Nothing is printed here.
 */
#include "command_line.h"

#include <CLI/CLI.hpp>
#include <charconv>
#include <sstream>

#include "format_names.h"
#include "format_table.h"

namespace zandrel {
namespace {

std::string FormatList() {
  std::string text = "Formats (-f takes the name or the number):\n";
  for (const OutputFormat& format : kOutputFormats) {
    const int number = FormatNumber(format);
    std::ostringstream line;
    line << "  " << (number < 10 ? " " : "") << number << "  " << format.consoleName;
    // Pads the name to eight columns: a three-letter name gets five spaces. No name may be longer
    // than eight, since the unsigned subtraction would wrap.
    line << std::string(8 - format.consoleName.size(), ' ') << format.caption
         << ", output name ending in \"" << format.suffix << "\"\n";
    text += line.str();
  }
  return text;
}

const char* const kFooter =
    "\nA folder stands for its own .rm and .rmvb files; with -r also for those in its subfolders.\n"
    "Exit status: 0 when every file was converted (or skipped), 1 when any failed, 2 for a usage\n"
    "error, 130 when stopped by Ctrl-C or SIGTERM.";

// A whole number from 1 to kMostJobs, or the message that says so.
std::string JobsError(const std::string& text) {
  int jobs = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), jobs);
  // The parse stops at the first character that is no digit, so "4x" is refused only by the
  // comparison with the end.
  if (error == std::errc() && end == text.data() + text.size() && jobs >= 1 && jobs <= kMostJobs) {
    return {};
  }
  return "-j takes a number from 1 to " + std::to_string(kMostJobs);
}

}  // namespace

ParsedCommandLine ParseCommandLine(const std::vector<std::string>& arguments, int defaultJobs) {
  ConvertOptions options;
  options.jobs = defaultJobs;
  std::string format = "mp4";

  CLI::App app("Converts RealMedia videos (.rm, .rmvb) with the tools in its own folder.",
               "zandrel-convert");
  app.add_option("-f,--format", format, "Output format, by name or number (default mp4)")
      ->type_name("FORMAT")
      ->check(CLI::Validator(
          [](std::string& text) {
            return FormatFromText(text) ? std::string() : "unknown format \"" + text + "\"";
          },
          "", "format"));
  app.add_option("-o,--output", options.outputFolder,
                 "Folder for the outputs (default: each source's own folder)")
      ->type_name("FOLDER");
  app.add_option(
         "-j,--jobs", options.jobs,
         "Conversions at once (default: the number of cores, " + std::to_string(defaultJobs) + ")")
      ->type_name("N")
      ->check(CLI::Validator([](std::string& text) { return JobsError(text); }, "", "jobs"));
  app.add_flag("-r,--recursive", options.recursive, "Walk folders into their subfolders");
  app.add_flag("--skip-converted", options.skipConverted,
               "Leave alone a source whose output under its own name is already there and whole");
  app.add_flag("--json", options.json,
               "One JSON object per finished file on standard output (source, output, format, "
               "status, reason, seconds)");
  app.add_option("FILE_OR_FOLDER", options.inputs, "Videos, and folders of videos, to convert")
      ->required();
  app.set_version_flag("--version", "zandrel-convert " ZANDREL_VERSION);
  app.footer(FormatList() + kFooter);

  // CLI11 takes the arguments of a vector from its back, so the first one must come last.
  std::vector<std::string> reversed(arguments.rbegin(), arguments.rend());
  try {
    app.parse(reversed);
  } catch (const CLI::ParseError& error) {
    std::ostringstream out;
    std::ostringstream err;
    // Help and version requests arrive as exceptions too, with code 0 and their text in out; every
    // other code becomes kExitUsage.
    const int code = app.exit(error, out, err);
    ParsedCommandLine parsed;
    parsed.exitCode = code == 0 ? kExitConverted : kExitUsage;
    parsed.text = code == 0 ? out.str() : err.str();
    return parsed;
  }
  // The validator has already refused unknown text. It does not see the default, which must
  // therefore stay a name that FormatFromText knows.
  options.format = FormatFromText(format)->id;
  return {options, kExitConverted, {}};
}

}  // namespace zandrel
