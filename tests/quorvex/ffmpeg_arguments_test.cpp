/*
 * Compares the complete ffmpeg command that an MEncoder line turns into. A line is split into
 * words, parsed, made into encode settings and written out as ffmpeg arguments, which are joined
 * again so that one string comparison covers every argument and its place. Two tables hold
 * accepted lines with their commands, and a third holds refused lines with the text of the
 * OptionError they raise. The helpers keep no state, so the cases do not depend on each other.
 */
#include "ffmpeg_arguments.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "mencoder_line.h"
#include "option_error.h"

namespace zandrel::quorvex {
namespace {

// Splits at whitespace and knows no shell quoting, so a case cannot hold a name or value with a
// blank in it. Runs of blanks make no empty words.
std::vector<std::string> Words(const std::string& text) {
  std::istringstream stream(text);
  std::vector<std::string> words;
  for (std::string word; stream >> word;) words.push_back(word);
  return words;
}

// The blank goes before a word once there is text, so none is left at the end to upset the
// comparison. An argument with a blank inside would look like two.
std::string Joined(const std::vector<std::string>& words) {
  std::string text;
  for (const std::string& word : words) text += (text.empty() ? "" : " ") + word;
  return text;
}

// The ffmpeg arguments for an MEncoder line, as one text.
std::string Translated(const std::string& mencoderLine) {
  // Nothing is caught here: an OptionError from any of the three stages reaches the caller, which
  // the refusal test relies on.
  return Joined(FfmpegArguments(EncodeSettingsFor(ParseMencoderLine(Words(mencoderLine)))));
}

// The trailing blank matters, as each case's expected text is appended directly. The input is
// fixed here, so the translation cases must all read in.rm. With -nostdin ffmpeg cannot ask before
// overwriting, and -y answers for it.
const std::string kFfmpegStart =
    "-nostdin -hide_banner -nostats -progress pipe:1 -stats_period 0.1 -y -i file:in.rm ";

// Used by both translation tests. The cases are filled in by position and all fields are text, so
// swapping two fields would still compile and mix up the cases.
struct TranslationCase {
  const char* name;
  std::string options;  // after "in.rm -o <output>"
  // Goes into the line as it stands and is expected back behind "file:" as the command's last
  // argument.
  std::string output;
  std::string expected;  // after the input, without the output
};

TEST(FfmpegArgumentsTest, TheProgramsEncoderLinesMakeTheSameFormatsWithFfmpeg) {
  // The container follows the output's name only with -of lavf: o.mp4 then needs no -f, while the
  // intermediate's /tmp/clip.mp4 gets -f avi because its line has no -of. In these cases
  // -avoid_negative_ts disabled goes with -f avi. One option can become two, as -ofps gives both
  // -r and an fps filter, and several can become one, as mv0 and cbp share -mpv_flags. A LAME
  // preset or abr adds -abr:a 1, but cbr does not.
  const TranslationCase cases[] = {
      {"MP4",
       "-noskip -oac lavc -ovc lavc -of lavf -lavcopts aglobal=1:vglobal=1:vcodec=mpeg4 "
       "-lavcopts acodec=libfaac",
       "o.mp4",
       "-c:v mpeg4 -b:v 800k -g:v 250 -threads:v 1 -flags:v +global_header -fps_mode passthrough "
       "-c:a aac -b:a "
       "224k "
       "-flags:a +global_header"},
      {"DivX",
       "-srate 32000 -stereo 0 -oac mp3lame -lameopts mode=2:cbr:br=128 -ovc lavc -ffourcc DX50 "
       "-lavcopts vcodec=mpeg4 -ofps 24000/1001",
       "o-divx.avi",
       "-c:v mpeg4 -b:v 800k -g:v 250 -threads:v 1 -vtag DX50 -r 24000/1001 "
       "-vf fps=24000/1001 -c:a libmp3lame "
       "-compression_level:a "
       "5 -b:a 128k -joint_stereo:a 0 "
       "-ar 32000 -f avi -avoid_negative_ts disabled"},
      {"Xvid", "-oac mp3lame -lameopts preset=128 -ovc xvid -xvidencopts pass=1", "o-xvid.avi",
       "-c:v libxvid -b:v 687k -g:v 250 -threads:v 1 -bf:v 2 -b_qfactor:v 1.5 -b_qoffset:v 1 "
       "-flags:v +pass1 -vtag XVID -vf tpad=stop=2:stop_mode=clone "
       "-pass 1 -passlogfile divx2pass.log -c:a libmp3lame -compression_level:a 5 -b:a 128k "
       "-abr:a 1 -f avi -avoid_negative_ts disabled"},
      {"H.264",
       "-ovc x264 -oac mp3lame -lameopts abr:br=128 "
       "-x264encopts subq=5:8x8dct:frameref=2:bframes=3:b_pyramid:weight_b:bitrate=768",
       "o-h264.avi",
       "-c:v libx264 -b:v 768k -x264-params:v subme=5:8x8dct=1:ref=2:bframes=3:b-pyramid=normal:"
       "weightb=1 -c:a libmp3lame -compression_level:a 5 -b:a 128k -abr:a 1 -f avi -avoid_negative_ts disabled"},
      {"WMV",
       "-of lavf -lavfopts format=asf -ovc lavc -lavcopts vcodec=wmv2 -oac lavc -lavcopts "
       "acodec=wmav2",
       "o.wmv", "-c:v wmv2 -b:v 800k -g:v 250 -threads:v 1 -c:a wmav2 -b:a 224k -f asf"},
      {"FLV",
       "-forceidx -of lavf -oac mp3lame -lameopts abr:br=56 -srate 22050 -ovc lavc -lavcopts "
       "vcodec=flv:vbitrate=250:mbd=2:mv0:trell:v4mv:cbp:last_pred=3 -vf scale=360:240",
       "o.flv",
       "-c:v flv -b:v 250k -g:v 250 -threads:v 1 -flags:v +mv4 -mbd:v rd -trellis:v 1 -mpv_flags:v "
       "+mv0+cbp_rd "
       "-last_pred:v 3 -vf scale=360:240 -c:a libmp3lame -compression_level:a 5 -b:a 56k -abr:a 1 "
       "-ar 22050 "
       "-flvflags add_keyframe_index"},
      {"the two-step intermediate is an AVI, whatever its name",
       "-oac mp3lame -lameopts preset=128 -ovc lavc -lavcopts vcodec=mpeg4", "/tmp/clip.mp4",
       "-c:v mpeg4 -b:v 800k -g:v 250 -threads:v 1 -c:a libmp3lame -compression_level:a 5 -b:a "
       "128k "
       "-abr:a 1 -f avi "
       "-avoid_negative_ts disabled"},
  };
  for (const TranslationCase& c : cases) {
    // The options follow the output here, though the ffmpeg command names its output last. The
    // expected text must neither start nor end with a blank, since the pieces around it bring
    // their own.
    EXPECT_EQ(Translated("in.rm -o " + c.output + " " + c.options),
              kFfmpegStart + c.expected + " file:" + c.output)
        << c.name;
  }
}

TEST(FfmpegArgumentsTest, DefaultsAndVariantsAreMencoders) {
  // Later settings win: vbitrate=16000 gives way to 16001, which is past the limit for kbit/s and
  // so has no k, while abitrate=96 becomes 96k. In the LAME cases cbr survives a later preset but
  // not a later abr. Of the header settings, 2 adds no global_header flag and 3 does. The Xvid
  // filters run in the order fps, scale, tpad: the two cloned frames must come after the rate
  // change, for at 25 fps they last 80 ms, only about one frame at 12 fps.
  const TranslationCase cases[] = {
      {"lavc's own defaults", "-ovc lavc -oac lavc", "o.avi",
       "-c:v mpeg4 -b:v 800k -g:v 250 -threads:v 1 -c:a mp2 -b:a 224k -f avi -avoid_negative_ts disabled"},
      {"lame without options is variable bitrate", "-ovc lavc -oac mp3lame", "o.avi",
       "-c:v mpeg4 -b:v 800k -g:v 250 -threads:v 1 -c:a libmp3lame -compression_level:a 5 -q:a 0 "
       "-f avi "
       "-avoid_negative_ts disabled"},
      {"cbr before a preset keeps it constant",
       "-ovc lavc -oac mp3lame -lameopts cbr:preset=192:mode=3", "o.avi",
       "-c:v mpeg4 -b:v 800k -g:v 250 -threads:v 1 -c:a libmp3lame -compression_level:a 5 -b:a "
       "192k "
       "-ac 1 -f avi -avoid_negative_ts disabled"},
      {"the later lame mode wins", "-ovc lavc -oac mp3lame -lameopts cbr:br=64:abr:mode=1", "o.avi",
       "-c:v mpeg4 -b:v 800k -g:v 250 -threads:v 1 -c:a libmp3lame -compression_level:a 5 -b:a 64k "
       "-abr:a 1 "
       "-joint_stereo:a 1 -f avi -avoid_negative_ts disabled"},
      {"video bitrates above 16000 are bit/s",
       "-ovc lavc -oac lavc -lavcopts vbitrate=16000 -lavcopts vbitrate=16001:abitrate=96", "o.avi",
       "-c:v mpeg4 -b:v 16001 -g:v 250 -threads:v 1 -c:a mp2 -b:a 96k -f avi -avoid_negative_ts disabled"},
      {"xvid's bitrate, a fourcc of choice, and its drain after the line's filters",
       "-ovc xvid -xvidencopts bitrate=1200 -ffourcc DIVX -oac lavc -vf scale=320:240 -ofps 12",
       "o.avi",
       "-c:v libxvid -b:v 1200k -g:v 250 -threads:v 1 -bf:v 2 -b_qfactor:v 1.5 -b_qoffset:v 1 "
       "-vtag DIVX -r 12 -vf fps=12,scale=320:240,tpad=stop=2:stop_mode=clone -c:a mp2 -b:a 224k "
       "-f avi -avoid_negative_ts disabled"},
      {"x264 with no options keeps its own", "-ovc x264 -oac lavc", "o.avi",
       "-c:v libx264 -c:a mp2 -b:a 224k -f avi -avoid_negative_ts disabled"},
      {"vglobal 2 keeps the headers in the stream, 3 also puts them global",
       "-ovc lavc -oac lavc -lavcopts vglobal=2:aglobal=3", "o.avi",
       "-c:v mpeg4 -b:v 800k -g:v 250 -threads:v 1 -c:a mp2 -b:a 224k -flags:a +global_header -f avi "
       "-avoid_negative_ts disabled"},
      {"-of avi", "-of avi -ovc lavc -oac lavc", "o.mp4",
       "-c:v mpeg4 -b:v 800k -g:v 250 -threads:v 1 -c:a mp2 -b:a 224k -f avi -avoid_negative_ts disabled"},
      {"a lavf container by the name's extension, any case",
       "-forceidx -of lavf -ovc lavc -oac lavc", "O.FLV",
       "-c:v mpeg4 -b:v 800k -g:v 250 -threads:v 1 -c:a mp2 -b:a 224k -flvflags "
       "add_keyframe_index"},
      {"a named lavf container wins over the extension",
       "-forceidx -of lavf -lavfopts format=flv -ovc lavc -oac lavc", "o.avi",
       "-c:v mpeg4 -b:v 800k -g:v 250 -threads:v 1 -c:a mp2 -b:a 224k -f flv -flvflags "
       "add_keyframe_index"},
      {"the index is FLV's alone", "-forceidx -of lavf -ovc lavc -oac lavc", "o.flv.avi",
       "-c:v mpeg4 -b:v 800k -g:v 250 -threads:v 1 -c:a mp2 -b:a 224k"},
      {"a ':' in a name is no protocol", "-ovc lavc -oac lavc", "/v/a:b.avi",
       "-c:v mpeg4 -b:v 800k -g:v 250 -threads:v 1 -c:a mp2 -b:a 224k -f avi "
       "-avoid_negative_ts disabled"},
  };
  // A mismatch is reported under the case's name and the loop goes on, so one run shows all the
  // cases that differ.
  for (const TranslationCase& c : cases) {
    EXPECT_EQ(Translated("in.rm -o " + c.output + " " + c.options),
              kFfmpegStart + c.expected + " file:" + c.output)
        << c.name;
  }
}

// Holds the whole line, unlike TranslationCase, because some cases lack the source or the output's
// name.
struct RefusalCase {
  std::string line;
  // The full text of the error, not a part of it.
  std::string message;
};

TEST(FfmpegArgumentsTest, RefusesWhatMencoderRefusesInItsWords) {
  // Each line has a single fault, so the order in which the stages check things does not decide
  // the message. Number errors state the accepted range: mbd=3 is refused with "from 0 to 2", and
  // vbitrate=fast with "from 1 up". A filter error quotes the whole -vf value, even where only its
  // second filter is unknown, as in scale=320:240,eq2.
  const RefusalCase cases[] = {
      {"in.rm -o o.avi -ovc lavc -oac lavc -sws 2", "Unknown option on the command line: -sws"},
      {"in.rm -ovc lavc -oac lavc -o", "Option -o needs a parameter"},
      {"-o o.avi -ovc lavc -oac lavc", "No file given"},
      {"a.rm b.rm -o o.avi -ovc lavc -oac lavc", "Only one source file can be encoded: b.rm"},
      {"in.rm -o o.avi -oac lavc", "No video encoder (-ovc) selected. Select one (see -ovc help)."},
      {"in.rm -o o.avi -ovc lavc", "No audio encoder (-oac) selected. Select one (see -oac help)."},
      {"in.rm -o o.avi -ovc raw -oac lavc", "Unknown video encoder: raw"},
      {"in.rm -o o.avi -ovc lavc -oac faac", "Unknown audio encoder: faac"},
      {"in.rm -o o.avi -of mpeg -ovc lavc -oac lavc", "Unknown output format: mpeg"},
      {"in.rm -o o.avi -of lavf -lavfopts delay=1 -ovc lavc -oac lavc",
       "Option lavfopts: Unknown suboption delay"},
      {"in.rm -o o.avi -ovc lavc -oac lavc -lavcopts vqmin=2",
       "Option lavcopts: Unknown suboption vqmin"},
      {"in.rm -o o.avi -ovc lavc -oac lavc -lavcopts vbitrate=fast",
       "Option lavcopts: vbitrate needs a whole number from 1 up"},
      {"in.rm -o o.avi -ovc lavc -oac lavc -lavcopts mbd=3",
       "Option lavcopts: mbd needs a whole number from 0 to 2"},
      {"in.rm -o o.avi -ovc lavc -oac lavc -lavcopts trell=1",
       "Option lavcopts: trell takes no value"},
      {"in.rm -o o.avi -ovc lavc -oac lavc -lavcopts vcodec",
       "Option lavcopts: vcodec needs a value"},
      {"in.rm -o o.avi -ovc lavc -oac mp3lame -lameopts preset=standard",
       "Option lameopts: preset needs a whole number from 8 to 320"},
      {"in.rm -o o.avi -ovc xvid -xvidencopts pass=3 -oac lavc",
       "Option xvidencopts: pass needs a whole number from 1 to 2"},
      {"in.rm -o o.avi -ovc x264 -x264encopts crf=20 -oac lavc",
       "Option x264encopts: Unknown suboption crf"},
      {"in.rm -o o.avi -ovc lavc -oac lavc -srate fast",
       "Option -srate: fast is not a sample rate"},
      {"in.rm -o o.avi -ovc lavc -oac lavc -vf eq2", "Couldn't find video filter 'eq2'."},
      {"in.rm -o o.avi -ovc lavc -oac lavc -vf scale=320:240,eq2",
       "Couldn't find video filter 'scale=320:240,eq2'."},
  };
  for (const RefusalCase& c : cases) {
    try {
      // The result is dropped, since only the exception counts.
      Translated(c.line);
      // Reached only when the line was accepted. It records the failure without throwing, so the
      // remaining cases still run.
      ADD_FAILURE() << "accepted: " << c.line;
    } catch (const OptionError& error) {
      // The message is a std::string, so the texts are compared and not their addresses. An
      // exception of another type is not caught here and ends the test as failed.
      EXPECT_EQ(error.what(), c.message) << c.line;
    }
  }
}

}  // namespace
}  // namespace zandrel::quorvex
