#pragma once

#include <array>
#include <string_view>

namespace zandrel {

// The formats by name, in the order of the format list.
enum class FormatId { kMp4, kMpeg1, kDivx, kXvid, kH264, kWmv, kXbox, kFlv, kPsp, kMov, k3gp, kMp3 };

// How many tools a format takes: the encoder alone writes a one-step format; for a two-step
// format the encoder writes an intermediate MP4 file that the transcoder turns into the output.
enum class FormatSteps { kOneStep, kTwoStep };

// Where a tool option carries the source's bitrate (kb/s).
inline constexpr std::string_view kBitrateMark = "{bitrate}";

// What a file's streams come to, in kbit/s, for the estimate of its size: the rate its line names,
// or where it names none the tool's default; where a line is known to make more than it asks (the
// low rates settle slowly, bench/README.md), what it makes. kSourceKbps: the source's bitrate, as
// kBitrateMark takes it.
struct StreamRates {
  int videoKbps = 0;
  int audioKbps = 0;
};
inline constexpr int kSourceKbps = -1;

// Every fact of one output format.
struct OutputFormat {
  FormatId id;
  std::string_view caption;      // the text of its item in the format list
  std::string_view suffix;       // takes the place of the source's extension, as written
  std::string_view consoleName;  // how the console program names it
  FormatSteps steps;
  // The encoder's options after the output's path, and for a two-step format the transcoder's
  // between the intermediate file's path and the output's. kBitrateMark takes the source's
  // bitrate, or defaultBitrate when the probe found none.
  std::string_view encoderOptions;
  std::string_view transcoderOptions;
  std::string_view defaultBitrate;
  // The output's rates; a two-step format's intermediate file has kIntermediateRates.
  StreamRates rates;
  // What the output must hold: the source's sound alone, or its picture and, when the source has
  // sound, its sound.
  bool audioOnly = false;
  // The encoder keeps a first pass's statistics in the folder it runs in.
  bool writesPassLog = false;
};

// One encoder line serves all five two-step formats; they differ in the transcode step.
inline constexpr std::string_view kIntermediateEncoderOptions =
    " -oac mp3lame -lameopts preset=128 -ovc lavc -lavcopts vcodec=mpeg4";
// MEncoder's 800 kbit/s for libavcodec, and LAME's preset 128.
inline constexpr StreamRates kIntermediateRates{800, 128};

inline constexpr std::array<OutputFormat, 12> kOutputFormats{{
    {FormatId::kMp4, "MP4 (MPEG4)", ".mp4", "mp4", FormatSteps::kOneStep,
     " -noskip -oac lavc -ovc lavc -of lavf -lavcopts aglobal=1:vglobal=1:vcodec=mpeg4 "
     "-lavcopts acodec=libfaac",
     {}, {}, {800, 224}},  // libavcodec's defaults in MEncoder: 800 and 224 kbit/s
    {FormatId::kMpeg1, "AVI (MPEG1)", ".mpg", "mpeg1", FormatSteps::kTwoStep,
     kIntermediateEncoderOptions, " -y -vcodec mpeg1video -ar 48000 -b {bitrate}k -acodec mp2 ",
     "800", {kSourceKbps, 384}},  // FFmpeg's MP2 default
    {FormatId::kDivx, "DivX (Digital Video Express)", "-divx.avi", "divx", FormatSteps::kOneStep,
     " -srate 32000 -stereo 0 -oac mp3lame -lameopts mode=2:cbr:br=128 -ovc lavc -ffourcc DX50 "
     "-lavcopts vcodec=mpeg4 -ofps 24000/1001",
     {}, {}, {800, 128}},
    {FormatId::kXvid, "Xvid", "-xvid.avi", "xvid", FormatSteps::kOneStep,
     " -oac mp3lame -lameopts preset=128 -ovc xvid -xvidencopts pass=1", {}, {},
     // A first pass has no bitrate: at its fixed quantisers it made 2200 kbit/s of the
     // benchmarks' 640x360 clip, and less of smaller pictures.
     {2200, 128}, false, true},
    {FormatId::kH264, "H.264/AVC", "-h264.avi", "h264", FormatSteps::kOneStep,
     " -ovc x264 -oac mp3lame -lameopts abr:br=128 "
     "-x264encopts subq=5:8x8dct:frameref=2:bframes=3:b_pyramid:weight_b:bitrate={bitrate}",
     {}, "768", {kSourceKbps, 128}},
    {FormatId::kWmv, "WMV (Windows Media Video)", ".wmv", "wmv", FormatSteps::kOneStep,
     " -of lavf -lavfopts format=asf -ovc lavc -lavcopts vcodec=wmv2 -oac lavc -lavcopts "
     "acodec=wmav2",
     {}, {}, {800, 224}},
    {FormatId::kXbox, "WMV (Xbox 360)", "-xbox.wmv", "xbox", FormatSteps::kOneStep,
     " -of lavf -lavfopts format=asf -ovc lavc -lavcopts vcodec=wmv2 -oac lavc -lavcopts "
     "acodec=wmav2",
     {}, {}, {800, 224}},
    {FormatId::kFlv, "FLV (Flash Video)", ".flv", "flv", FormatSteps::kOneStep,
     " -forceidx -of lavf -oac mp3lame -lameopts abr:br=56 -srate 22050 -ovc lavc "
     "-lavcopts vcodec=flv:vbitrate=250:mbd=2:mv0:trell:v4mv:cbp:last_pred=3 -vf scale=360:240",
     {}, {}, {275, 56}},  // 250 kbit/s settles at 1.09 times
    {FormatId::kPsp, "MP4 (Sony PSP)", "-psp.mp4", "psp", FormatSteps::kTwoStep,
     kIntermediateEncoderOptions,
     " -y -vcodec mpeg4 -s 480x272 -acodec libfaac -ac 2 -ar 48000 -ab 64 -f psp ", {},
     {235, 64}},  // FFmpeg's 200 kbit/s settles at 1.11 to 1.17 times
    {FormatId::kMov, "MOV (QuickTime)", ".mov", "mov", FormatSteps::kTwoStep,
     kIntermediateEncoderOptions, " -y -vcodec copy ", {},
     {kIntermediateRates.videoKbps, 128}},  // the sound in FFmpeg's AAC at its 128 kbit/s
    {FormatId::k3gp, "3GP (Mobile Phone)", ".3gp", "3gp", FormatSteps::kTwoStep,
     kIntermediateEncoderOptions,
     " -y -ar 8000 -ac 1 -acodec libfaac -vcodec h263 -s 176x144 -r 12 -b 30 -ab 12 ", {},
     {45, 12}},  // 30 kbit/s comes to 1.5 times
    {FormatId::kMp3, "MP3 (Only Audio)", ".mp3", "mp3", FormatSteps::kTwoStep,
     kIntermediateEncoderOptions, " -y -acodec copy ", {}, {0, kIntermediateRates.audioKbps},
     true},
}};

// The table is in the order of its names: an entry's number is its place.
constexpr bool TableFollowsIds() {
  for (std::size_t i = 0; i < kOutputFormats.size(); ++i) {
    if (static_cast<std::size_t>(kOutputFormats[i].id) != i) return false;
  }
  return true;
}
static_assert(TableFollowsIds());

inline constexpr const OutputFormat& Format(FormatId id) {
  return kOutputFormats[static_cast<std::size_t>(id)];
}

// The format of an item of the format list, 0 to 11; nothing for any other number (-1: no item
// selected).
inline constexpr const OutputFormat* FormatAt(int index) {
  if (index < 0 || index >= static_cast<int>(kOutputFormats.size())) return nullptr;
  return &kOutputFormats[static_cast<std::size_t>(index)];
}

// The item of the format list that shows the format.
inline constexpr int FormatNumber(const OutputFormat& format) {
  return static_cast<int>(format.id);
}

inline constexpr bool IsTwoStep(const OutputFormat& format) {
  return format.steps == FormatSteps::kTwoStep;
}

// The job runs the format's tools in a folder of its own under the temporary folder, which holds
// the intermediate file and whatever else the tools write there.
inline constexpr bool NeedsJobFolder(const OutputFormat& format) {
  return IsTwoStep(format) || format.writesPassLog;
}

}  // namespace zandrel
