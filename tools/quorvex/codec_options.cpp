/*
 * Turns the suboption lists of a MEncoder line into typed option structs. Each parser starts from
 * its struct's defaults, walks its list once and stores what each known name sets, while
 * ListReader checks the values and names the list in its errors. Nothing is kept between calls, so
 * the audio-only check and the settings code can each parse the same list.
 */
#include "codec_options.h"

#include <charconv>
#include <limits>

#include "option_error.h"

namespace zandrel::quorvex {
namespace {

// MEncoder reads a video bitrate up to this as kbit/s and above it as bit/s.
constexpr int kHighestKbitVideoBitrate = 16000;

// Reads the items of one suboption list, naming the list in its errors.
class ListReader {
 public:
  explicit ListReader(std::string list) : list_(std::move(list)) {}

  [[noreturn]] void Unknown(const Suboption& item) const {
    throw OptionError("Option " + list_ + ": Unknown suboption " + item.name);
  }

  std::string Text(const Suboption& item) const {
    if (!item.value || item.value->empty()) Refuse(item, "needs a value");
    return *item.value;
  }

  // The text must be digits to its end, after an optional minus: from_chars takes no leading space
  // or plus, and the end check turns away a tail as in "800k". A number too large for int comes
  // back as an error, not a wrapped value, so it is refused too.
  int Whole(const Suboption& item, int lowest,
            int highest = std::numeric_limits<int>::max()) const {
    const std::string text = Text(item);
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < lowest ||
        value > highest) {
      Refuse(item,
             "needs a whole number from " + std::to_string(lowest) +
                 (highest == std::numeric_limits<int>::max() ? std::string(" up")
                                                             : " to " + std::to_string(highest)));
    }
    return value;
  }

  void ExpectNoValue(const Suboption& item) const {
    if (item.value) Refuse(item, "takes no value");
  }

 private:
  // Because this throws, Text can dereference the value and Whole can return its number straight
  // after their checks.
  [[noreturn]] void Refuse(const Suboption& item, const std::string& why) const {
    throw OptionError("Option " + list_ + ": " + item.name + " " + why);
  }

  std::string list_;
};

// 16000 becomes "16000k" but 16001 stays "16001", since ffmpeg reads a bare number as bit/s.
std::string MencoderVideoBitrate(int value) {
  return value <= kHighestKbitVideoBitrate ? std::to_string(value) + "k" : std::to_string(value);
}

}  // namespace

LavcOptions ParseLavcOptions(const std::vector<Suboption>& items) {
  const ListReader reader("lavcopts");
  LavcOptions options;
  for (const Suboption& item : items) {
    const std::string& name = item.name;
    if (name == "vcodec") {
      options.video.codec = reader.Text(item);
    } else if (name == "vbitrate") {
      options.video.bitrate = MencoderVideoBitrate(reader.Whole(item, 1));
    } else if (name == "acodec") {
      options.audioCodec = reader.Text(item);
    } else if (name == "abitrate") {
      options.audioKbps = reader.Whole(item, 1);
    } else if (name == "vglobal" || name == "aglobal") {
      // 1 and 3 put the codec's headers into the container's global header.
      const bool global = (reader.Whole(item, 0, 3) & 1) != 0;
      (name == "vglobal" ? options.video.globalHeader : options.audioGlobalHeader) = global;
    } else if (name == "mbd") {
      // LavcVideo uses this value as an index into a table of three names, so a wider range here
      // needs a longer table there.
      options.video.macroblockDecision = reader.Whole(item, 0, 2);
    } else if (name == "trell") {
      reader.ExpectNoValue(item);
      options.video.trellis = true;
    } else if (name == "v4mv") {
      reader.ExpectNoValue(item);
      options.video.fourMotionVectors = true;
    } else if (name == "mv0") {
      reader.ExpectNoValue(item);
      options.video.zeroMotionVector = true;
    } else if (name == "cbp") {
      reader.ExpectNoValue(item);
      options.video.codedBlockRateDistortion = true;
    } else if (name == "last_pred") {
      options.video.lastPredictors = reader.Whole(item, 0, 99);
    } else {
      reader.Unknown(item);
    }
  }
  return options;
}

LameOptions ParseLameOptions(const std::vector<Suboption>& items) {
  const ListReader reader("lameopts");
  LameOptions options;
  for (const Suboption& item : items) {
    const std::string& name = item.name;
    if (name == "abr" || name == "cbr") {
      reader.ExpectNoValue(item);
      options.mode = name == "abr" ? LameMode::kAverage : LameMode::kConstant;
    } else if (name == "br") {
      // Sets the rate alone: br=192 without abr or cbr leaves the mode variable, where the rate
      // goes unused.
      options.kbps = reader.Whole(item, 1, 1024);
    } else if (name == "preset") {
      // A bitrate preset is an average bitrate, or a constant one after "cbr".
      options.kbps = reader.Whole(item, 8, 320);
      // Order matters: preset=128 after cbr stays constant, preset=128 alone turns average, and a
      // cbr that follows it makes it constant.
      if (options.mode != LameMode::kConstant) options.mode = LameMode::kAverage;
    } else if (name == "mode") {
      options.channelMode = reader.Whole(item, 0, 3);
    } else {
      reader.Unknown(item);
    }
  }
  return options;
}

XvidOptions ParseXvidOptions(const std::vector<Suboption>& items) {
  const ListReader reader("xvidencopts");
  XvidOptions options;
  for (const Suboption& item : items) {
    if (item.name == "pass") {
      // 0 is refused: a single pass is asked for by leaving the suboption out.
      options.pass = reader.Whole(item, 1, 2);
    } else if (item.name == "bitrate") {
      options.bitrate = MencoderVideoBitrate(reader.Whole(item, 1));
    } else {
      reader.Unknown(item);
    }
  }
  return options;
}

X264Options ParseX264Options(const std::vector<Suboption>& items) {
  const ListReader reader("x264encopts");
  X264Options options;
  // Items are appended, not replaced: subq=5 then subq=6 gives "subme=5:subme=6", both kept in the
  // order of the line.
  const auto add = [&options](const std::string& param) {
    options.params += (options.params.empty() ? "" : ":") + param;
  };
  for (const Suboption& item : items) {
    const std::string& name = item.name;
    if (name == "bitrate") {
      // Kept out of params: the settings code hands it to ffmpeg as the "b" option with a "k"
      // added, without the 16000 rule of the other encoders.
      options.kbps = reader.Whole(item, 1);
    } else if (name == "subq") {
      add("subme=" + std::to_string(reader.Whole(item, 0, 11)));
    } else if (name == "frameref") {
      add("ref=" + std::to_string(reader.Whole(item, 1, 16)));
    } else if (name == "bframes") {
      add("bframes=" + std::to_string(reader.Whole(item, 0, 16)));
    } else if (name == "8x8dct") {
      reader.ExpectNoValue(item);
      add("8x8dct=1");
    } else if (name == "b_pyramid") {
      // A bare b_pyramid means "normal"; a given value passes through as written, but an empty one
      // is refused.
      add("b-pyramid=" + (item.value ? reader.Text(item) : std::string("normal")));
    } else if (name == "weight_b") {
      reader.ExpectNoValue(item);
      add("weightb=1");
    } else {
      reader.Unknown(item);
    }
  }
  return options;
}

}  // namespace zandrel::quorvex
