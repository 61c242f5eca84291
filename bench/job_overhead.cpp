// The program's own cost of one conversion: the wall time of a whole job, driven by a 100 ms
// timer as the window drives it, minus the wall times of the same tool runs made directly; the
// quickest of three rounds of each.
// Usage: job_overhead PROGRAM_FOLDER SOURCE FORMAT WORK_FOLDER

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
#include "converter_window.h"
#include "format_table.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace zandrel;

constexpr auto kTimerInterval = std::chrono::milliseconds(100);
constexpr auto kDirectPollInterval = std::chrono::milliseconds(1);
constexpr int kRounds = 3;

// A window with nothing to show: it keeps the texts and the verdict.
class BenchWindow : public ConverterWindow {
 public:
  std::string source;
  std::string output;
  int format = 0;
  bool timerEnabled = false;
  std::string verdict;

  std::string SourceText() const override { return source; }
  void SetSourceText(const std::string& text) override { source = text; }
  std::string OutputText() const override { return output; }
  void SetOutputText(const std::string& text) override { output = text; }
  int SelectedFormatIndex() const override { return format; }
  bool EncodeButtonEnabled() const override { return idle_; }
  void SetControlsEnabled(bool enabled) override { idle_ = enabled; }
  void SetProgressCaption(const std::string&) override {}
  void SetProgressPosition(int) override {}
  int ProgressMin() const override { return 0; }
  int ProgressMax() const override { return 100; }
  void SetTimerEnabled(bool enabled) override { timerEnabled = enabled; }
  void MessageBox(const std::string& text, const std::string&, MessageIcon) override {
    verdict = text;
  }
  void ShowMessage(const std::string& text) override { verdict = text; }
  void ProcessMessages() override {}

 private:
  bool idle_ = true;
};

double SecondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// The whole job, ticked on the window's cadence. Returns its wall time; the job's fields stay.
double RunJob(ConversionJob& job, BenchWindow& window) {
  const Clock::time_point start = Clock::now();
  job.EncodeButtonClick();
  for (Clock::time_point tick = start + kTimerInterval; window.timerEnabled;
       tick += kTimerInterval) {
    std::this_thread::sleep_until(tick);
    job.TimerTimer();
  }
  return SecondsSince(start);
}

// One tool run through the program's runner, its output read at once. Returns its wall time.
double RunDirectly(const ToolCommand& command) {
  ChildRunner runner;
  const Clock::time_point start = Clock::now();
  if (!runner.StartChild(command))
    throw std::runtime_error("cannot start " + command.CommandLine());
  while (!runner.ChildHasEnded()) {
    runner.ReadChildOutput();
    std::this_thread::sleep_for(kDirectPollInterval);
  }
  runner.ReadChildOutput();
  return SecondsSince(start);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    std::cerr << "usage: job_overhead PROGRAM_FOLDER SOURCE FORMAT WORK_FOLDER\n";
    return 2;
  }
  const std::string programFolder = std::string(argv[1]) + "/";
  const std::string source = argv[2];
  const int format = std::stoi(argv[3]);
  const std::string work = std::string(argv[4]) + "/";
  std::filesystem::create_directories(work + "job");
  std::filesystem::create_directories(work + "direct");

  // The quickest of a few rounds, so that other work on the machine weighs less.
  double jobSeconds = 1e9;
  std::vector<double> stepSeconds;
  for (int round = 0; round < kRounds; ++round) {
    BenchWindow window;
    window.source = source;
    window.output = work + "job";
    window.format = format;
    ConversionJob job(window, programFolder);
    jobSeconds = std::min(jobSeconds, RunJob(job, window));
    if (window.verdict.rfind("Success", 0) != 0) {
      std::cerr << "the job failed: " << window.verdict << '\n';
      return 1;
    }

    JobFields direct;
    direct.FSourceFile = source;
    direct.FOutputFile = work + "direct/output" + std::string(kOutputFormats[format].suffix);
    direct.FTempFile = work + "direct/intermediate.mp4";
    direct.FBitrate = job.Fields().FBitrate;
    std::vector<TStep> steps{stProbe, stEncode};
    if (IsTwoStepFormat(format)) steps.push_back(stTranscode);
    stepSeconds.resize(steps.size(), 1e9);
    for (std::size_t i = 0; i < steps.size(); ++i) {
      direct.FStep = steps[i];
      stepSeconds[i] =
          std::min(stepSeconds[i], RunDirectly(BuildStepCommand(direct, format, programFolder)));
    }
    std::filesystem::remove_all(work + "job");
    std::filesystem::create_directories(work + "job");
  }

  double toolSeconds = 0;
  std::string stepTimes;
  for (const double seconds : stepSeconds) {
    toolSeconds += seconds;
    char text[32];
    std::snprintf(text, sizeof text, "%s%.2f s", stepTimes.empty() ? "" : " + ", seconds);
    stepTimes += text;
  }
  std::printf("format %d (%s): job %.2f s, tools run directly %.2f s (%s), overhead %.2f s\n",
              format, std::string(kOutputFormats[format].caption).c_str(), jobSeconds, toolSeconds,
              stepTimes.c_str(), jobSeconds - toolSeconds);
  return 0;
}
