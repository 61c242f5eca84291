/*
 * Checks how ModernFfmpegLine turns an older ffmpeg command line into the expected one, comparing
 * the whole argument list, order included. Three tables drive it: the first passes only the line,
 * the second adds a callback that supplies facts about the input, and the third sets a thread
 * limit. Rows leave out the fixed start of the line and the whitelists before inputs, which the
 * loops add before comparing. Moving an added option to another place therefore fails many rows at
 * once.
 */
#include "legacy_options.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace zandrel::kestrune {
namespace {

// Adds the arguments, each input preceded by what has it read from files alone, as one of the
// formats the program's files come in.
void AddWithInputWhitelists(std::vector<std::string>& line, const std::vector<std::string>& add) {
  for (std::size_t i = 0; i < add.size(); ++i) {
    // Only an "-i" with something after it counts as an input; one that ended the list would be
    // copied bare. The value is not looked at, so "-" for standard input gets the whitelists too.
    if (add[i] == "-i" && i + 1 < add.size()) {
      // ffmpeg applies options to the next file named, so these must stand before "-i". They come
      // after the input's other options: "-threads 1 -i file:c.rmvb" becomes "-threads 1
      // -protocol_whitelist ... -format_whitelist ... -i file:c.rmvb". The pipe protocol is listed
      // because ffmpeg reads "-" through it.
      line.insert(line.end(), {"-protocol_whitelist", "file,pipe", "-format_whitelist",
                               "rm,mov,avi,mpeg,asf,flv,mp3"});
    }
    line.push_back(add[i]);
  }
}

// One line and what is to become of it. A row that leaves out the last two fields still has them
// compared, as no outputs and no overwriting.
struct RewriteCase {
  const char* name;
  std::vector<std::string> arguments;
  std::vector<std::string> expected;  // after "-nostdin", without the inputs' whitelists
  // The paths as the line spells them, in its order and without the "file:" they carry in the
  // arguments. The standard output "-" is not among them.
  std::vector<std::string> outputs = {};
  // True in the rows where "-y" stands as an option.
  bool overwrite = false;
};

// No callback is passed here, so the MPEG-1 and PSP rows show the result without facts about the
// input: the source's own frame rate, and a sound stream mapped only if there is one.
TEST(LegacyOptionsTest, RewritesOnlyWhatTodaysFfmpegRefusesOrReadsOtherwise) {
  // A "-map" switches off ffmpeg's own choice of streams, so rows that gain one for video gain one
  // for sound as well, unless "-an" drops it; the "?" lets an input without sound pass. The
  // bitrate rows pin the boundary: "-b 999" becomes "-b:v 999k", while "-b 1000" keeps its number
  // and only the option is renamed. Signs, exponents and the eleven-digit number go through
  // unscaled.
  const RewriteCase cases[] = {
      {"probe", {"-i", "/v/clip.rmvb"}, {"-i", "file:/v/clip.rmvb"}},
      {"MPEG-1 transcode",
       {"-i", "/t/c.mp4", "-y", "-vcodec", "mpeg1video", "-ar", "48000", "-b", "800k", "-acodec",
        "mp2", "/o/c.mpg"},
       {"-i", "file:/t/c.mp4", "-y", "-vcodec", "mpeg1video", "-ar", "48000", "-b:v", "800k",
        "-acodec", "mp2", "-vf", "fps=source_fps", "-fps_mode:v", "vfr", "-map", "0:v:0", "-map",
        "0:a:0?", "file:/o/c.mpg"},
       {"/o/c.mpg"},
       true},
      {"PSP transcode",
       {"-i", "t.mp4", "-y", "-vcodec", "mpeg4", "-s", "480x272", "-acodec", "libfaac", "-ac", "2",
        "-ar", "48000", "-ab", "64", "-f", "psp", "o-psp.mp4"},
       {"-i", "file:t.mp4", "-y", "-vcodec", "mpeg4", "-s", "480x272", "-acodec", "aac", "-ac",
        "2", "-ar", "48000", "-b:a", "64k", "-f", "psp", "-vf", "fps=source_fps", "-fps_mode:v",
        "vfr", "-map", "0:v:0", "-map", "0:a:0?", "file:o-psp.mp4"},
       {"o-psp.mp4"},
       true},
      {"3GP transcode",
       {"-i",   "t.mp4", "-y",      "-ar", "8000", "-ac", "1",  "-acodec", "libfaac", "-vcodec",
        "h263", "-s",    "176x144", "-r",  "12",   "-b",  "30", "-ab",     "12",      "o.3gp"},
       {"-i", "file:t.mp4", "-y", "-ar", "8000", "-ac", "1", "-acodec", "aac", "-vcodec", "h263",
        "-s", "176x144", "-r", "12", "-b:v", "30k", "-b:a", "12k", "-vf", "fps=12", "-fps_mode:v",
        "vfr", "-map", "0:v:0", "-map", "0:a:0?", "file:o.3gp"},
       {"o.3gp"},
       true},
      {"an output rate picks the nearest frames ahead of the output's own filters and keeps their "
       "times; an input's rate is left alone",
       {"-r", "25", "-i", "t", "-vf", "scale=8:8", "-r", "10", "-an", "o.mp4"},
       {"-r", "25", "-i", "file:t", "-vf", "fps=10,scale=8:8", "-r", "10", "-an", "-fps_mode:v",
        "vfr", "file:o.mp4"},
       {"o.mp4"}},
      {"a line that chooses how frames are timed keeps its choice",
       {"-i", "t", "-vcodec", "mpeg4", "-vsync", "cfr", "a.mp4", "-vcodec", "mpeg4", "-fps_mode:v",
        "passthrough", "b.mp4"},
       {"-i", "file:t", "-vcodec", "mpeg4", "-vsync", "cfr", "-vf", "fps=source_fps", "-map",
        "0:v:0", "-map", "0:a:0?", "file:a.mp4", "-vcodec", "mpeg4", "-fps_mode:v", "passthrough",
        "-vf", "fps=source_fps", "-map", "0:v:0", "-map", "0:a:0?", "file:b.mp4"},
       {"a.mp4", "b.mp4"}},
      {"MOV transcode: a copied video stream is still a video stream",
       {"-i", "t.mp4", "-y", "-vcodec", "copy", "o.mov"},
       {"-i", "file:t.mp4", "-y", "-vcodec", "copy", "-map", "0:v:0", "-map", "0:a:0?",
        "file:o.mov"},
       {"o.mov"},
       true},
      {"MP3 transcode: no video asked for, streams chosen by ffmpeg",
       {"-i", "t.mp4", "-y", "-acodec", "copy", "o.mp3"},
       {"-i", "file:t.mp4", "-y", "-acodec", "copy", "file:o.mp3"},
       {"o.mp3"},
       true},
      {"a colon in a relative path is no protocol",
       {"-i", "x:y/t.mp4", "-acodec", "copy", "x:y/o.mp3"},
       {"-i", "file:x:y/t.mp4", "-acodec", "copy", "file:x:y/o.mp3"},
       {"x:y/o.mp3"}},
      {"the standard streams are no files",
       {"-i", "-", "-c:v", "mpeg4", "-f", "avi", "-"},
       {"-i", "-", "-c:v", "mpeg4", "-f", "avi", "-vf", "fps=source_fps", "-fps_mode:v", "vfr",
        "-map", "0:v:0", "-map", "0:a:0?", "-"}},
      {"each output by its own options",
       {"-i", "t", "-vcodec", "mpeg4", "a.mp4", "-acodec", "copy", "b.mp3"},
       {"-i", "file:t", "-vcodec", "mpeg4", "-vf", "fps=source_fps", "-fps_mode:v", "vfr", "-map",
        "0:v:0", "-map", "0:a:0?", "file:a.mp4", "-acodec", "copy", "file:b.mp3"},
       {"a.mp4", "b.mp3"}},
      {"streams the line maps, drops or reads with a codec of their own are left alone",
       {"-vcodec", "rv20",   "-i",      "t",     "o1.mp4", "-i",      "u",
        "-map",    "1:v",    "-vcodec", "mpeg4", "o2.mp4", "-vcodec", "mpeg4",
        "-vn",     "o3.mp4", "-c:v",    "mpeg4", "-an",    "o4.mp4"},
       {"-vcodec", "rv20", "-i", "file:t", "file:o1.mp4", "-i", "file:u", "-map", "1:v",
        "-vcodec", "mpeg4", "-vf", "fps=source_fps", "-fps_mode:v", "vfr", "file:o2.mp4",
        "-vcodec", "mpeg4", "-vn", "file:o3.mp4", "-c:v", "mpeg4", "-an", "-vf", "fps=source_fps",
        "-fps_mode:v", "vfr", "-map", "0:v:0", "file:o4.mp4"},
       {"o1.mp4", "o2.mp4", "o3.mp4", "o4.mp4"}},
      {"bare bitrates from 1000 up are bit/s",
       {"-b", "999", "-b", "1000", "-ab", "64000", "-ab", "0"},
       {"-b:v", "999k", "-b:v", "1000", "-b:a", "64000", "-b:a", "0k"}},
      {"bitrates with a unit or no number stay",
       {"-b", "64k", "-ab", "1.5M", "-b", "-12", "-ab", "1e2", "-b", "99999999999"},
       {"-b:v", "64k", "-b:a", "1.5M", "-b:v", "-12", "-b:a", "1e2", "-b:v", "99999999999"}},
      {"only the acodec value libfaac changes",
       {"-vcodec", "libfaac", "-acodec", "libfaacx", "-metadata", "title=libfaac"},
       {"-vcodec", "libfaac", "-acodec", "libfaacx", "-metadata", "title=libfaac"}},
      {"an option's value is not read as an option, nor as a file",
       {"-metadata", "x", "-b", "-ab", "-acodec", "-b", "-f", "mp3", "-y", "o.mp3"},
       {"-metadata", "x", "-b:v", "-ab", "-acodec", "-b", "-f", "mp3", "-y", "file:o.mp3"},
       {"o.mp3"},
       true},
      {"an option at the end has no value to change", {"-i", "x", "-ab"}, {"-i", "file:x", "-ab"}},
      {"nothing at all", {}, {}},
  };
  for (const RewriteCase& c : cases) {
    // All rows share the checks below, so the name is what tells which one failed.
    SCOPED_TRACE(c.name);
    // This start is expected even of an empty line.
    std::vector<std::string> expected{"-nostdin"};
    AddWithInputWhitelists(expected, c.expected);
    const ModernLine line = ModernFfmpegLine(c.arguments);
    EXPECT_EQ(line.arguments, expected);
    EXPECT_EQ(line.outputs, c.outputs);
    EXPECT_EQ(line.overwrite, c.overwrite);
  }
}

// A line together with what the callback answers for its input.
struct InputCase {
  const char* name;
  std::vector<std::string> arguments;
  // Empty stands for an input that cannot be read. That differs from facts without a frame rate,
  // which stand for an input that was read but has no video.
  std::optional<InputFacts> input;    // what reading the first input gives
  std::vector<std::string> expected;  // after "-nostdin", without the inputs' whitelists
  // 0 in rows whose outputs need no facts. Two outputs that need them still expect 1, so the facts
  // from one read must serve both.
  int reads = 1;                      // how often the input is read
};

// The program's two transcodes that cannot always be made of the intermediate file as it is.
const std::vector<std::string> kMpeg1Line{"-i",         "/t/c.mp4", "-y",    "-vcodec",
                                          "mpeg1video", "-ar",      "48000", "-b",
                                          "800k",       "-acodec",  "mp2",   "/o/c.mpg"};
const std::vector<std::string> kPspLine{
    "-i",  "t.mp4", "-y",  "-vcodec", "mpeg4", "-s", "480x272", "-acodec", "libfaac",
    "-ac", "2",     "-ar", "48000",   "-ab",   "64", "-f",      "psp",     "o.mp4"};

// Two kinds of output depend on the facts: MPEG-1 video without a rate of its own depends on the
// frame rate, and a PSP file that may have sound depends on whether the input has any and how long
// it is.
TEST(LegacyOptionsTest, WhatAnOutputCannotBeMadeOfTheInputAsItIsTheInputsFactsAdd) {
  // The values are the video's frame rate, whether there is sound, and the length in seconds.
  const InputFacts at15WithSound{FrameRate{15, 1}, true, 4};
  const InputFacts at25Silent{FrameRate{25, 1}, false, 3.5};
  const std::vector<std::string> mpeg1Start{"-i",         "file:/t/c.mp4", "-y",    "-vcodec",
                                            "mpeg1video", "-ar",           "48000", "-b:v",
                                            "800k",       "-acodec",       "mp2"};
  // Puts a row's additions between the line's own options and the stream maps, which are the same
  // in every MPEG-1 row built with it.
  const auto mpeg1 = [&](std::vector<std::string> more) {
    std::vector<std::string> line = mpeg1Start;
    line.insert(line.end(), more.begin(), more.end());
    line.insert(line.end(), {"-map", "0:v:0", "-map", "0:a:0?", "file:/o/c.mpg"});
    return line;
  };
  const std::vector<std::string> pspStart{"-i",      "file:t.mp4", "-y",  "-vcodec", "mpeg4", "-s",
                                          "480x272", "-acodec",    "aac", "-ac",     "2",     "-ar",
                                          "48000",   "-b:a",       "64k", "-f",      "psp"};
  // Unlike the MPEG-1 helper this adds no maps, because the sound's map is what differs between
  // the PSP rows.
  const auto psp = [&](std::vector<std::string> more) {
    std::vector<std::string> line = pspStart;
    line.insert(line.end(), more.begin(), more.end());
    line.push_back("file:o.mp4");
    return line;
  };
  // What an MPEG-1 line gets when its rate need not change or is not known; no "-r" is added then.
  const std::vector<std::string> kAtTheInputsRate{"-vf", "fps=source_fps", "-fps_mode:v", "vfr"};
  // 15 fps doubled is 30, so the first row gains both "-r 30" and "fps=30". A silent input of 3.5
  // seconds gives "anullsrc=d=3.500000", and its label takes the place of "0:a:0?" in the map. A
  // length of 0 means unknown: no silence can be sized, so the optional map stays.
  const InputCase cases[] = {
      {"MPEG-1 from 15 fps: 30, each frame twice", kMpeg1Line, at15WithSound,
       mpeg1({"-r", "30", "-vf", "fps=30", "-fps_mode:v", "vfr"})},
      {"MPEG-1 from 23.976 fps, a rate it allows", kMpeg1Line,
       InputFacts{FrameRate{24000, 1001}, true, 4}, mpeg1(kAtTheInputsRate)},
      {"MPEG-1 from an input without video", kMpeg1Line, InputFacts{std::nullopt, true, 4},
       mpeg1(kAtTheInputsRate)},
      {"MPEG-1 from an input that cannot be read: ffmpeg says why", kMpeg1Line, std::nullopt,
       mpeg1(kAtTheInputsRate)},
      {"MPEG-1 at the line's own rate: the input is not read",
       {"-i", "t.mp4", "-vcodec", "mpeg1video", "-r", "25", "o.mpg"},
       at15WithSound,
       {"-i", "file:t.mp4", "-vcodec", "mpeg1video", "-r", "25", "-vf", "fps=25", "-fps_mode:v",
        "vfr", "-map", "0:v:0", "-map", "0:a:0?", "file:o.mpg"},
       0},
      {"PSP without sound: silence of the input's length in its place", kPspLine, at25Silent,
       psp({"-filter_complex", "anullsrc=d=3.500000[silence]", "-vf", "fps=source_fps",
            "-fps_mode:v", "vfr", "-map", "0:v:0", "-map", "[silence]"})},
      {"PSP with sound", kPspLine, at15WithSound,
       psp({"-vf", "fps=source_fps", "-fps_mode:v", "vfr", "-map", "0:v:0", "-map", "0:a:0?"})},
      {"PSP from an input of unknown length", kPspLine, InputFacts{FrameRate{25, 1}, false, 0},
       psp({"-vf", "fps=source_fps", "-fps_mode:v", "vfr", "-map", "0:v:0", "-map", "0:a:0?"})},
      {"an output that asks for no sound gets none",
       {"-i", "t.mp4", "-vcodec", "mpeg4", "-an", "-f", "psp", "o.mp4"},
       at25Silent,
       {"-i", "file:t.mp4", "-vcodec", "mpeg4", "-an", "-f", "psp", "-vf", "fps=source_fps",
        "-fps_mode:v", "vfr", "-map", "0:v:0", "file:o.mp4"},
       0},
      {"other outputs: the input is not read",
       {"-i", "t.mp4", "-y", "-vcodec", "copy", "o.mov"},
       at25Silent,
       {"-i", "file:t.mp4", "-y", "-vcodec", "copy", "-map", "0:v:0", "-map", "0:a:0?",
        "file:o.mov"},
       0},
      {"two outputs that need it: read once",
       {"-i", "t.mp4", "-vcodec", "mpeg1video", "a.mpg", "-vcodec", "mpeg1video", "b.mpg"},
       at15WithSound,
       {"-i", "file:t.mp4", "-vcodec", "mpeg1video", "-r", "30", "-vf", "fps=30", "-fps_mode:v",
        "vfr", "-map", "0:v:0", "-map", "0:a:0?", "file:a.mpg", "-vcodec", "mpeg1video", "-r",
        "30", "-vf", "fps=30", "-fps_mode:v", "vfr", "-map", "0:v:0", "-map", "0:a:0?",
        "file:b.mpg"}},
  };
  for (const InputCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> expected{"-nostdin"};
    AddWithInputWhitelists(expected, c.expected);
    // Counted afresh for each row.
    int reads = 0;
    // The 0 means no thread limit, so neither "-threads" nor "-filter_threads" is expected.
    const ModernLine line = ModernFfmpegLine(c.arguments, 0, [&](const std::string& path) {
      ++reads;
      // The callback gets the path as the line wrote it, without "file:". Every row must keep its
      // first input at index 1 for this check to hold.
      EXPECT_EQ(path, c.arguments[1]);
      return c.input;
    });
    EXPECT_EQ(line.arguments, expected);
    EXPECT_EQ(reads, c.reads);
  }
}

// A line and its expected form under a limit of one thread.
struct ThreadsCase {
  const char* name;
  std::vector<std::string> arguments;
  std::vector<std::string> expected;  // after "-nostdin -filter_threads 1"
};

// ffmpeg's "-threads" belongs to a single file, so it is repeated for the input and the output.
// Standing first lets a later one override it: in "-threads 1 -threads 4" the 4 counts.
TEST(LegacyOptionsTest, AThreadLimitComesFirstInEveryFilesOptions) {
  const ThreadsCase cases[] = {
      {"probe", {"-i", "c.rmvb"}, {"-threads", "1", "-i", "file:c.rmvb"}},
      {"transcode",
       {"-i", "t.mp4", "-y", "-vcodec", "copy", "o.mov"},
       {"-threads", "1", "-i", "file:t.mp4", "-threads", "1", "-y", "-vcodec", "copy", "-map",
        "0:v:0", "-map", "0:a:0?", "file:o.mov"}},
      {"the line's own limit for a file wins",
       {"-i", "t.mp4", "-threads", "4", "-acodec", "copy", "o.mp3"},
       {"-threads", "1", "-i", "file:t.mp4", "-threads", "1", "-threads", "4", "-acodec", "copy",
        "file:o.mp3"}},
      {"nothing at all", {}, {}},
  };
  for (const ThreadsCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The filters' limit is global and appears once, even for an empty line.
    std::vector<std::string> expected{"-nostdin", "-filter_threads", "1"};
    AddWithInputWhitelists(expected, c.expected);
    EXPECT_EQ(ModernFfmpegLine(c.arguments, 1).arguments, expected);
  }
}

}  // namespace
}  // namespace zandrel::kestrune
