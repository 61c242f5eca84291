/*
 * Builds commands from ordered parts and checks the two forms they yield: the command-line text
 * and the argument list. Each table row is replayed through AddPath and AddOptions in order, on a
 * fresh command, so rows cannot affect each other.
 */
#include "tool_command.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zandrel {
namespace {

struct Part {
  bool is_path;
  std::string text;
};

// The text keeps blanks exactly as given, while the list drops them: options "  -a   b  " stay
// whole in command_line but give just "-a" and "b" in arguments. A path is always one argument,
// even when empty, and its inner quotes are not escaped in the text.
struct CommandCase {
  const char* name;
  std::vector<Part> parts;
  std::string command_line;
  std::vector<std::string> arguments;
};

TEST(ToolCommandTest, KeepsCommandLineAndArgumentListInStep) {
  const CommandCase cases[] = {
      {"paths and options",
       {{true, "/opt/z/quorvex.dll"},
        {false, " -o "},
        {true, "/tmp/out file.avi"},
        {false, " -ovc lavc"}},
       R"("/opt/z/quorvex.dll" -o "/tmp/out file.avi" -ovc lavc)",
       {"/opt/z/quorvex.dll", "-o", "/tmp/out file.avi", "-ovc", "lavc"}},
      {"runs of blanks make no empty arguments",
       {{true, "t"}, {false, "  -a   b  "}},
       R"("t"  -a   b  )",
       {"t", "-a", "b"}},
      {"blank-only options add no argument", {{true, "t"}, {false, "   "}}, R"("t"   )", {"t"}},
      {"an empty path is still one argument",
       {{true, "t"}, {false, " "}, {true, ""}},
       R"("t" "")",
       {"t", ""}},
      {"a path with blanks and quotes stays whole",
       {{true, "t"}, {false, " "}, {true, R"(a "b" c)"}},
       R"("t" "a "b" c")",
       {"t", R"(a "b" c)"}},
  };
  for (const CommandCase& test_case : cases) {
    SCOPED_TRACE(test_case.name);
    ToolCommand command;
    for (const Part& part : test_case.parts) {
      if (part.is_path) {
        command.AddPath(part.text);
      } else {
        command.AddOptions(part.text);
      }
    }
    EXPECT_EQ(command.CommandLine(), test_case.command_line);
    EXPECT_EQ(command.Arguments(), test_case.arguments);
  }
}

}  // namespace
}  // namespace zandrel
