/*
 * Checks how argument lists become ConvertOptions or an exit code with a text, and how format
 * names and numbers find their table entry. The parsing tests hand ParseCommandLine the arguments
 * without a program name, together with a default job count. Expected formats are written as table
 * indexes, which ties these tests to the order of the format table.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "command_line.h"
#include "format_names.h"
#include "format_table.h"

namespace zandrel {
namespace {

// Differs from the 4 and 1 given with -j below, so a count taken from the default can be told from
// one that was read.
constexpr int kDefaultJobs = 3;

ConvertOptions Options(int format, std::string folder, int jobs, bool recursive, bool json,
                       std::vector<std::string> inputs, bool skipConverted = false) {
  // The index becomes the id that parsed options carry, so 9 here has to match what "-f mov"
  // gives.
  return {FormatAt(format)->id, std::move(folder), jobs, recursive, json, std::move(inputs),
          skipConverted};
}

struct ParseCase {
  const char* name;
  std::vector<std::string> arguments;
  std::optional<ConvertOptions> expected;  // nothing: the program exits at once
  // Compared only when `expected` is empty.
  int exitCode = kExitConverted;
};

TEST(CommandLineTest, ReadsTheOptionsOrSaysWhyNot) {
  const ParseCase cases[] = {
      {"defaults", {"a.rm"}, Options(0, "", kDefaultJobs, false, false, {"a.rm"})},
      {"short options",
       {"-f", "mov", "-o", "out", "-j", "4", "-r", "--json", "a.rm", "dir"},
       Options(9, "out", 4, true, true, {"a.rm", "dir"})},
      {"long options",
       {"--format=psp", "--output", "o", "--jobs", "1", "--recursive", "x"},
       Options(8, "o", 1, true, false, {"x"})},
      {"skipping what is converted",
       {"--skip-converted", "x"},
       Options(0, "", kDefaultJobs, false, false, {"x"}, true)},
      {"options after the files",
       {"x", "-f", "3gp"},
       Options(10, "", kDefaultJobs, false, false, {"x"})},
      {"format by number", {"-f", "11", "x"}, Options(11, "", kDefaultJobs, false, false, {"x"})},
      {"format name in capitals",
       {"-f", "H264", "x"},
       Options(4, "", kDefaultJobs, false, false, {"x"})},
      {"a file that looks like an option",
       {"--", "-f"},
       Options(0, "", kDefaultJobs, false, false, {"-f"})},
      {"unknown format", {"-f", "avi", "x"}, std::nullopt, kExitUsage},
      {"format number past the table", {"-f", "12", "x"}, std::nullopt, kExitUsage},
      {"negative format number", {"-f", "-1", "x"}, std::nullopt, kExitUsage},
      {"no jobs", {"-j", "0", "x"}, std::nullopt, kExitUsage},
      {"jobs not a number", {"-j", "two", "x"}, std::nullopt, kExitUsage},
      {"format without its value", {"x", "-f"}, std::nullopt, kExitUsage},
      {"unknown option", {"--fast", "x"}, std::nullopt, kExitUsage},
      {"no file", {"-f", "mp4"}, std::nullopt, kExitUsage},
      {"help", {"--help"}, std::nullopt, kExitConverted},
      {"version", {"--version"}, std::nullopt, kExitConverted},
  };
  for (const ParseCase& c : cases) {
    const ParsedCommandLine parsed = ParseCommandLine(c.arguments, kDefaultJobs);
    // Compares the optionals whole: options where none were expected fail here, and so does the
    // reverse.
    EXPECT_EQ(parsed.options, c.expected) << c.name;
    if (c.expected) continue;
    EXPECT_EQ(parsed.exitCode, c.exitCode) << c.name;
    // Holds for --help and --version too, although they exit with kExitConverted.
    EXPECT_FALSE(parsed.text.empty()) << c.name << ": exits without a word";
  }
}

TEST(CommandLineTest, AWrongNumberOfJobsIsToldInPlainWords) {
  // 0 and 257 lie just outside the range. The last value has 20 digits, more than a 64-bit integer
  // holds, so an overflow must end in the same message and not in a wrapped number.
  for (const char* jobs : {"0", "-3", "two", "257", "99999999999999999999"}) {
    const ParsedCommandLine parsed = ParseCommandLine({"-j", jobs, "x"}, kDefaultJobs);
    EXPECT_EQ(parsed.exitCode, kExitUsage) << jobs;
    EXPECT_NE(parsed.text.find("-j takes a number from 1 to 256"), std::string::npos)
        << jobs << ": " << parsed.text;
  }
  // The upper limit itself still parses.
  EXPECT_EQ(ParseCommandLine({"-j", "256", "x"}, kDefaultJobs).options->jobs, 256);
}

TEST(CommandLineTest, TheHelpNamesEveryFormatWithItsNumber) {
  const std::string help = ParseCommandLine({"--help"}, kDefaultJobs).text;
  for (const OutputFormat& format : kOutputFormats) {
    // Number, two spaces, console name: the spacing is part of what is searched for, so a change
    // to the layout of the help fails here.
    const std::string row =
        std::to_string(FormatNumber(format)) + "  " + std::string(format.consoleName);
    EXPECT_NE(help.find(row), std::string::npos) << row;
  }
}

TEST(FormatNamesTest, EachNameAndNumberTakesItsFormat) {
  // The names as the user knows them, against the captions of the window's list.
  const std::pair<const char*, const char*> names[] = {
      {"mp4", "MP4 (MPEG4)"},
      {"mpeg1", "AVI (MPEG1)"},
      {"divx", "DivX (Digital Video Express)"},
      {"xvid", "Xvid"},
      {"h264", "H.264/AVC"},
      {"wmv", "WMV (Windows Media Video)"},
      {"xbox", "WMV (Xbox 360)"},
      {"flv", "FLV (Flash Video)"},
      {"psp", "MP4 (Sony PSP)"},
      {"mov", "MOV (QuickTime)"},
      {"3gp", "3GP (Mobile Phone)"},
      {"mp3", "MP3 (Only Audio)"},
  };
  // The rows stand in table order, so the index of a row is also its format number: row 9 is
  // "mov", and "9" must find the same entry.
  for (int index = 0; index < 12; ++index) {
    const auto [name, caption] = names[index];
    const OutputFormat* byName = FormatFromText(name);
    // Ends the test before a null pointer is read below.
    ASSERT_NE(byName, nullptr) << name;
    EXPECT_EQ(byName->caption, caption) << name;
    // Compares addresses: name and number must lead to one table entry, not to two that look
    // alike.
    EXPECT_EQ(FormatFromText(std::to_string(index)), byName);
  }
  // The whole text has to match: "mp" is a mere start of a name, "mp44" runs past one, and "1x"
  // and " 1" are not digits throughout. 12 is one past the last index, 11, and a sign is refused
  // even before a digit that would do.
  for (const char* wrong : {"", "avi", "mp", "mp44", "1x", " 1", "12", "+1", "-1"}) {
    EXPECT_EQ(FormatFromText(wrong), nullptr) << wrong;
  }
}

}  // namespace
}  // namespace zandrel
