// A whole conversion against its steps run directly, the quickest of three rounds of each: the
// job (driven by a 100 ms timer, as a window drives it) with its tools; the same steps run
// directly with the same tools, whose difference to the job is the program's own cost; and the
// same steps with MEncoder, and with the ffmpeg program, in the encoder's place.
// Usage: job_overhead PROGRAM_FOLDER SOURCE FORMAT WORK_FOLDER MENCODER FFMPEG

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include "child_runner.h"
#include "command_lines.h"
#include "conversion_job.h"
#include "job_events.h"
#include "verdict_texts.h"
#include "encode_settings.h"
#include "ffmpeg_arguments.h"
#include "format_table.h"
#include "mencoder_line.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace zandrel;

constexpr auto kTimerInterval = std::chrono::milliseconds(100);
constexpr auto kDirectPollInterval = std::chrono::milliseconds(1);
constexpr int kRounds = 3;

// A host with nothing to show: it keeps the timer's state and what the job said last.
class BenchHost : public JobHost, public JobObserver {
 public:
  bool timerEnabled = false;
  std::string verdict;

  void SetTimerEnabled(bool enabled) override { timerEnabled = enabled; }
  void ProcessMessages() override {}
  StopAnswer Ask(const StopQuestion&) override { return StopAnswer::kNone; }
  void ProblemFound(const RequestProblem& problem) override { verdict = problem.text; }
  void VerdictGiven(const JobOutcome& outcome) override { verdict = VerdictText(outcome); }
};

// Which program does the encoder's step when the steps run directly.
enum class Encoder { kQuorvex, kMencoder, kFfmpeg };
constexpr Encoder kEncoders[] = {Encoder::kQuorvex, Encoder::kMencoder, Encoder::kFfmpeg};

double SecondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// The whole job, ticked on the window's cadence. Returns its wall time; the job's fields stay.
double RunJob(ConversionJob& job, const ConversionRequest& request, BenchHost& host) {
  const Clock::time_point start = Clock::now();
  job.Start(request);
  for (Clock::time_point tick = start + kTimerInterval; host.timerEnabled;
       tick += kTimerInterval) {
    std::this_thread::sleep_until(tick);
    job.Tick();
  }
  return SecondsSince(start);
}

// One tool run through the program's runner, its output read at once. Returns its wall time.
double RunDirectly(const ToolCommand& command) {
  ChildRunner runner;
  const Clock::time_point start = Clock::now();
  if (!runner.StartChild(command)) {
    throw std::runtime_error("cannot start " + command.CommandLine());
  }
  while (!runner.ChildHasEnded()) {
    runner.ReadChildOutput();
    std::this_thread::sleep_for(kDirectPollInterval);
  }
  runner.ReadChildOutput();
  return SecondsSince(start);
}

ToolCommand CommandOf(const std::string& program, const std::vector<std::string>& arguments) {
  ToolCommand command;
  command.AddPath(program);
  for (const std::string& argument : arguments) command.AddPath(argument);
  return command;
}

// The encoder's step with the program in quorvex's place: MEncoder takes quorvex's very line,
// the ffmpeg program the arguments that make the same file.
ToolCommand EncoderCommand(const ToolCommand& quorvex, Encoder encoder, const std::string& mencoder,
                           const std::string& ffmpeg) {
  const std::vector<std::string> line(quorvex.Arguments().begin() + 1, quorvex.Arguments().end());
  switch (encoder) {
    case Encoder::kQuorvex:
      return quorvex;
    case Encoder::kMencoder:
      return CommandOf(mencoder, line);
    case Encoder::kFfmpeg:
      return CommandOf(ffmpeg, quorvex::FfmpegArguments(
                                   quorvex::EncodeSettingsFor(quorvex::ParseMencoderLine(line))));
  }
  return quorvex;
}

// The steps of a job of the format, to run directly. The job ends with a probe of its output,
// a tool's work like the others: it runs among quorvex's steps, so that it is no part of the
// program's own cost.
std::vector<TStep> DirectSteps(int format, Encoder encoder) {
  std::vector<TStep> steps{stProbe, stEncode};
  if (IsTwoStep(kOutputFormats[format])) steps.push_back(stTranscode);
  if (encoder == Encoder::kQuorvex) steps.push_back(stVerify);
  return steps;
}

std::string StepTimes(const std::vector<double>& seconds, double& total) {
  std::string text;
  total = 0;
  for (const double step : seconds) {
    total += step;
    char item[32];
    std::snprintf(item, sizeof item, "%s%.2f", text.empty() ? "" : " + ", step);
    text += item;
  }
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 7) {
    std::cerr << "usage: job_overhead PROGRAM_FOLDER SOURCE FORMAT WORK_FOLDER MENCODER FFMPEG\n";
    return 2;
  }
  const std::string programFolder = std::string(argv[1]) + "/";
  const std::string source = argv[2];
  const int format = std::stoi(argv[3]);
  const std::string work = std::string(argv[4]) + "/";
  const std::string mencoder = argv[5];
  const std::string ffmpeg = argv[6];
  std::filesystem::create_directories(work + "job");
  std::filesystem::create_directories(work + "direct");

  // The quickest of a few rounds, so that other work on the machine weighs less.
  double jobSeconds = 1e9;
  std::vector<std::vector<double>> stepSeconds(std::size(kEncoders));
  for (int round = 0; round < kRounds; ++round) {
    BenchHost host;
    ConversionRequest request;
    request.sources = {source};
    request.outputFolder = work + "job";
    request.format = &kOutputFormats.at(static_cast<std::size_t>(format));
    ConversionJob job(host, host, programFolder);
    jobSeconds = std::min(jobSeconds, RunJob(job, request, host));
    if (host.verdict.rfind("Success", 0) != 0) {
      std::cerr << "the job failed: " << host.verdict << '\n';
      return 1;
    }

    JobFields direct;
    direct.FSourceFile = source;
    direct.FOutputFile = work + "direct/output" + std::string(kOutputFormats[format].suffix);
    direct.FTempFile = work + "direct/intermediate.mp4";
    direct.FBitrate = job.Fields().FBitrate;
    for (std::size_t e = 0; e < std::size(kEncoders); ++e) {
      const std::vector<TStep> steps = DirectSteps(format, kEncoders[e]);
      stepSeconds[e].resize(steps.size(), 1e9);
      for (std::size_t i = 0; i < steps.size(); ++i) {
        direct.FStep = steps[i];
        ToolCommand command = BuildStepCommand(direct, kOutputFormats[format], programFolder);
        if (steps[i] == stEncode) command = EncoderCommand(command, kEncoders[e], mencoder, ffmpeg);
        stepSeconds[e][i] = std::min(stepSeconds[e][i], RunDirectly(command));
      }
      std::filesystem::remove_all(work + "direct");
      std::filesystem::create_directories(work + "direct");
    }
    std::filesystem::remove_all(work + "job");
    std::filesystem::create_directories(work + "job");
  }

  double quorvexSeconds = 0;
  double mencoderSeconds = 0;
  double ffmpegSeconds = 0;
  const std::string quorvexSteps = StepTimes(stepSeconds[0], quorvexSeconds);
  const std::string mencoderSteps = StepTimes(stepSeconds[1], mencoderSeconds);
  const std::string ffmpegSteps = StepTimes(stepSeconds[2], ffmpegSeconds);
  const double overhead = jobSeconds - quorvexSeconds;
  std::printf(
      "format %d (%s), %zu steps:\n"
      "  the job with its tools            %6.2f s\n"
      "  its steps run directly, quorvex   %6.2f s (%s, the last the output's check)\n"
      "  the same steps with MEncoder      %6.2f s (%s)  job/these %.2f\n"
      "  the same steps with ffmpeg        %6.2f s (%s)  job/these %.2f\n"
      "  the program's own cost            %6.2f s, %.2f s a step\n",
      format, std::string(kOutputFormats[format].caption).c_str(), stepSeconds[0].size(),
      jobSeconds, quorvexSeconds, quorvexSteps.c_str(), mencoderSeconds, mencoderSteps.c_str(),
      jobSeconds / mencoderSeconds, ffmpegSeconds, ffmpegSteps.c_str(), jobSeconds / ffmpegSeconds,
      overhead, overhead / static_cast<double>(stepSeconds[0].size()));
  return 0;
}
