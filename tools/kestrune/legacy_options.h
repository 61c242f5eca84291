#pragma once

#include <string>
#include <vector>

#include "input_facts.h"

namespace zandrel::kestrune {

// Inputs are read from files only, whatever a file holds: a playlist or a description that names
// network addresses opens nothing. The formats are those of a RealMedia source, of the encoder's
// intermediate MP4 file and of the twelve outputs, which the probe reads back.
inline constexpr const char* kInputProtocols = "file,pipe";
inline constexpr const char* kInputFormats = "rm,mov,avi,mpeg,asf,flv,mp3";

// A command line written for the FFmpeg of old, brought up to date for today's ffmpeg.
struct ModernLine {
  std::vector<std::string> arguments;  // ffmpeg's, after the program's name
  std::vector<std::string> outputs;    // the files it writes, as the line named them
  bool overwrite = false;              // "-y": files already there are given up
};

// The rewriting:
// - "-nostdin" goes in front: nobody ever writes to the tool's standard input;
// - every input is read from a file or pipe alone, as one of the few formats the program's files
//   come in ("-protocol_whitelist", "-format_whitelist");
// - "-acodec libfaac" becomes the native "aac" encoder;
// - a bare "-b N" or "-ab N" below 1000 means kbit/s as it used to, and both get their stream
//   specifiers;
// - an output rate ("-r N") also takes each output frame from the input frame nearest its time
//   (an "fps=N" filter before the output's own "-vf" filters): ffmpeg's own rate conversion
//   lets pictures fall up to two frames behind their sound when it lowers the rate. An output
//   that encodes video without a rate of its own gets the filter at the input's rate
//   ("fps=source_fps"), and either keeps the filter's times ("-fps_mode:v vfr", unless the line
//   sets "-vsync" or "-fps_mode"): at a fixed rate, ffmpeg would repeat the first picture from
//   the file's start to a video that starts later (the intermediate file's, after its sound's
//   lead-in), adding frames that the source never had;
// - input and output paths become "file:" names ("-", the standard streams, stays);
// - an output whose options name a video codec gets the input's video stream, and its first
//   audio stream when there is one, mapped explicitly: old FFmpeg refused to write such an
//   output from an input without video, where today's would write it with the audio alone. A
//   line that maps streams itself, or drops the video ("-vn"), is left to do so.
// - with threads above 0, the filters and each file's decoders or encoders get that many threads
//   ("-filter_threads", and "-threads" first among each file's options), unless the line says
//   otherwise for a file.
// Where an output cannot be made from the input as it is, the first input is read (readInput,
// once at most; nothing is added when it cannot be read):
// - MPEG-1 video ("-vcodec mpeg1video") without an output rate, from video at a rate that MPEG-1
//   does not allow, gets the rate Mpeg1FrameRate chooses ("-r", with its nearest frames above);
// - a PSP file ("-f psp"), whose muxer takes only one video and one audio stream, from an input
//   without sound gets a silent track of the input's length ("-filter_complex anullsrc", mapped
//   in place of the input's audio).
// Everything else passes unchanged. An option is taken to have a value unless it is one of the
// few known to have none.
ModernLine ModernFfmpegLine(const std::vector<std::string>& arguments, int threads = 0,
                            const InputReader& readInput = {});

}  // namespace zandrel::kestrune
