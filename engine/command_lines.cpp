#include "command_lines.h"

#include "format_table.h"
#include "path_rules.h"

namespace zandrel {
namespace {

constexpr int kH264Format = 4;
constexpr int kMpeg1Format = 1;

// One encoder line serves all five two-step formats; they differ in the transcode step.
constexpr const char* kIntermediateEncoderOptions =
    " -oac mp3lame -lameopts preset=128 -ovc lavc -lavcopts vcodec=mpeg4";

std::string EncoderOptions(int formatIndex, const std::string& bitrate) {
  if (IsTwoStepFormat(formatIndex)) return kIntermediateEncoderOptions;
  switch (formatIndex) {
    case 0:
      return " -noskip -oac lavc -ovc lavc -of lavf -lavcopts aglobal=1:vglobal=1:vcodec=mpeg4 "
             "-lavcopts acodec=libfaac";
    case 2:
      return " -srate 32000 -stereo 0 -oac mp3lame -lameopts mode=2:cbr:br=128 -ovc lavc -ffourcc "
             "DX50 -lavcopts vcodec=mpeg4 -ofps 24000/1001";
    case 3:
      return " -oac mp3lame -lameopts preset=128 -ovc xvid -xvidencopts pass=1";
    case 4:
      return " -ovc x264 -oac mp3lame -lameopts abr:br=128 "
             "-x264encopts subq=5:8x8dct:frameref=2:bframes=3:b_pyramid:weight_b:bitrate=" +
             bitrate;
    case 5:
    case 6:
      return " -of lavf -lavfopts format=asf -ovc lavc -lavcopts vcodec=wmv2 -oac lavc -lavcopts "
             "acodec=wmav2";
    case 7:
      return " -forceidx -of lavf -oac mp3lame -lameopts abr:br=56 -srate 22050 -ovc lavc "
             "-lavcopts vcodec=flv:vbitrate=250:mbd=2:mv0:trell:v4mv:cbp:last_pred=3 -vf "
             "scale=360:240";
    default:
      return {};
  }
}

std::string TranscoderOptions(int formatIndex, const std::string& bitrate) {
  switch (formatIndex) {
    case 1:
      return " -y -vcodec mpeg1video -ar 48000 -b " + bitrate + "k -acodec mp2 ";
    case 8:
      return " -y -vcodec mpeg4 -s 480x272 -acodec libfaac -ac 2 -ar 48000 -ab 64 -f psp ";
    case 9:
      return " -y -vcodec copy ";
    case 10:
      return " -y -ar 8000 -ac 1 -acodec libfaac -vcodec h263 -s 176x144 -r 12 -b 30 -ab 12 ";
    case 11:
      return " -y -acodec copy ";
    default:
      return {};
  }
}

void DefaultBitrate(JobFields& job, const char* bitrate) {
  if (job.FBitrate.empty()) job.FBitrate = bitrate;
}

}  // namespace

std::string ToolArgumentPath(const std::string& path) {
  if (!path.empty() && path.front() == '-') return std::string(".") + kPathDelimiter + path;
  return path;
}

ToolCommand ProbeCommand(const std::string& path, const std::string& appDir) {
  ToolCommand command;
  command.AddPath(appDir + kTranscoderFileName);
  command.AddOptions(" -i ");
  command.AddPath(ToolArgumentPath(path));
  return command;
}

ToolCommand BuildStepCommand(JobFields& job, int formatIndex, const std::string& appDir) {
  const bool twoStep = IsTwoStepFormat(formatIndex);
  ToolCommand command;
  switch (job.FStep) {
    case stProbe:
      return ProbeCommand(job.FSourceFile, appDir);
    case stVerify:
      return ProbeCommand(job.FOutputFile, appDir);
    case stEncode:
      command.AddPath(appDir + kEncoderFileName);
      command.AddOptions(" ");
      command.AddPath(ToolArgumentPath(job.FSourceFile));
      command.AddOptions(" -o ");
      command.AddPath(ToolArgumentPath(twoStep ? job.FTempFile : job.FOutputFile));
      if (formatIndex == kH264Format) DefaultBitrate(job, kDefaultH264Bitrate);
      command.AddOptions(EncoderOptions(formatIndex, job.FBitrate));
      break;
    case stTranscode:
      command.AddPath(appDir + kTranscoderFileName);
      command.AddOptions(" -i ");
      command.AddPath(ToolArgumentPath(job.FTempFile));
      if (formatIndex == kMpeg1Format) DefaultBitrate(job, kDefaultMpeg1Bitrate);
      command.AddOptions(TranscoderOptions(formatIndex, job.FBitrate));
      command.AddPath(ToolArgumentPath(job.FOutputFile));
      break;
    default:
      break;
  }
  return command;
}

}  // namespace zandrel
