/*
 * Reads MEncoder's arguments into a MencoderLine without judging their values. ParseMencoderLine
 * walks the arguments once, looks each option up in a table and lets the type of the table's
 * target decide both whether a value follows and how it is stored. A new option therefore needs a
 * table entry, and further code only if its field has a new type.
 */
#include "mencoder_line.h"

#include <string_view>
#include <variant>

#include "option_error.h"

namespace zandrel::quorvex {
namespace {

// Takes a value that changes nothing in the output (the decoder's downmix).
struct IgnoredValue {};

using OptionTarget = std::variant<bool MencoderLine::*, std::string MencoderLine::*,
                                  std::optional<std::string> MencoderLine::*,
                                  std::vector<Suboption> MencoderLine::*, IgnoredValue>;

struct KnownOption {
  std::string_view name;
  OptionTarget target;
};

// Names are compared whole, dash included, so "-o" does not match "-of" or "-ovc" and the order of
// entries does not matter.
const KnownOption kOptions[] = {
    {"-o", &MencoderLine::output},
    {"-of", &MencoderLine::outputFormat},
    {"-lavfopts", &MencoderLine::lavfOptions},
    {"-ovc", &MencoderLine::videoEncoder},
    {"-oac", &MencoderLine::audioEncoder},
    {"-lavcopts", &MencoderLine::lavcOptions},
    {"-lameopts", &MencoderLine::lameOptions},
    {"-xvidencopts", &MencoderLine::xvidOptions},
    {"-x264encopts", &MencoderLine::x264Options},
    {"-srate", &MencoderLine::sampleRate},
    {"-ofps", &MencoderLine::outputFps},
    {"-ffourcc", &MencoderLine::fourcc},
    {"-vf", &MencoderLine::videoFilters},
    {"-noskip", &MencoderLine::noSkip},
    {"-forceidx", &MencoderLine::forceIndex},
    {"-stereo", IgnoredValue{}},
};

const KnownOption* FindOption(std::string_view name) {
  for (const KnownOption& option : kOptions) {
    if (option.name == name) return &option;
  }
  return nullptr;
}

// Only flags stand alone. An ignored option still uses up its value, or the "1" of "-stereo 1"
// would be taken for the source.
bool TakesValue(const OptionTarget& target) {
  return !std::holds_alternative<bool MencoderLine::*>(target);
}

struct Apply {
  MencoderLine& line;
  const std::string& value;

  void operator()(bool MencoderLine::*flag) const { line.*flag = true; }
  void operator()(std::string MencoderLine::*text) const { line.*text = value; }
  void operator()(std::optional<std::string> MencoderLine::*text) const { line.*text = value; }
  // Appends, so "-lavcopts" given twice keeps the suboptions of both in order; the text overloads
  // above overwrite.
  void operator()(std::vector<Suboption> MencoderLine::*list) const {
    for (Suboption& item : SplitSuboptions(value)) (line.*list).push_back(std::move(item));
  }
  void operator()(IgnoredValue) const {}
};

}  // namespace

MencoderLine ParseMencoderLine(const std::vector<std::string>& arguments) {
  MencoderLine line;
  bool haveSource = false;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    // An empty argument counts as the source, and front() may not be called on it. haveSource is
    // kept apart because line.source can thus be empty although one was given.
    if (argument.empty() || argument.front() != '-') {
      if (haveSource) throw OptionError("Only one source file can be encoded: " + argument);
      line.source = argument;
      haveSource = true;
      continue;
    }
    const KnownOption* known = FindOption(argument);
    if (known == nullptr) throw OptionError("Unknown option on the command line: " + argument);
    std::string value;
    if (TakesValue(known->target)) {
      if (i + 1 == arguments.size()) throw OptionError("Option " + argument + " needs a parameter");
      // The next argument is taken as it stands, even with a leading dash: "-o -x" names the
      // output "-x". Advancing i keeps the loop from reading it again.
      value = arguments[++i];
    }
    std::visit(Apply{line, value}, known->target);
  }
  if (!haveSource) throw OptionError("No file given");
  return line;
}

}  // namespace zandrel::quorvex
