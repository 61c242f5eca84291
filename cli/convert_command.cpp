#include "convert_command.h"

#include "command_line.h"
#include "conversion_batch.h"
#include "output_folder_check.h"
#include "source_files.h"
#include "verdict_texts.h"

namespace zandrel {
namespace {

// Runs the batch with the computer kept awake when there is anything to convert.
BatchCounts RunAwake(SleepInhibitor* inhibitor, bool anything,
                     const std::function<BatchCounts()>& run) {
  if (inhibitor == nullptr || !anything) return run();
  const HeldSleepInhibitor awake(*inhibitor, kConvertingReason);
  return run();
}

// The end of a batch, for a user who has turned to other work in another window.
void RingBellOnTerminal(const ReportStream& report) {
  if (report.live) report.stream << '\a' << std::flush;
}

}  // namespace

int RunConvertCommand(const std::vector<std::string>& arguments, const CommandEnvironment& env) {
  const ParsedCommandLine parsed = ParseCommandLine(arguments, env.defaultJobs);
  if (!parsed.options) {
    (parsed.exitCode == kExitConverted ? env.out : env.err).stream << parsed.text << std::flush;
    return parsed.exitCode;
  }
  const ConvertOptions& options = *parsed.options;
  // Checked once, before any file starts: a two-step format would otherwise run its first step
  // for every file before the folder's fault showed.
  if (!options.outputFolder.empty()) {
    if (const auto problem = OutputFolderProblem(options.outputFolder)) {
      env.err.stream << "zandrel-convert: -o: " << *problem << '\n' << std::flush;
      return kExitUsage;
    }
  }

  ConsoleReport report(options.json ? env.err : env.out, options.json ? &env.out.stream : nullptr,
                       options.format);
  const SourceList sources = CollectSources(options.inputs, options.recursive);
  for (const std::string& folder : sources.notes) {
    report.Note("No .rm or .rmvb files in " + Quoted(folder) +
                (options.recursive ? "." : " (-r also looks in its subfolders)."));
  }

  BatchSettings settings;
  settings.format = options.format;
  settings.outputFolder = options.outputFolder;
  settings.jobs = options.jobs;
  settings.skipConverted = options.skipConverted;
  settings.appDir = env.appDir;
  settings.signatures = env.signatures;
  ConversionBatch batch(sources.files, settings, report);
  bool stopped = false;
  bool outputClosed = false;
  BatchRequests requests;
  requests.stop = [&] {
    outputClosed = outputClosed || env.outputClosed() || !env.out.stream || !env.err.stream;
    return stopped = stopped || outputClosed || env.stopRequested();
  };
  requests.pause = env.pauseRequested;
  requests.holdWhilePaused = env.stopUntilContinued;
  const BatchCounts counts =
      RunAwake(env.sleepInhibitor, !sources.files.empty(), [&] { return batch.Run(requests); });
  report.Summary(counts);
  RingBellOnTerminal(options.json ? env.err : env.out);
  outputClosed = outputClosed || !env.out.stream || !env.err.stream;

  // A closed output that interrupted no file has only cut the report short.
  if (stopped && (counts.stopped > 0 || !outputClosed)) return kExitStopped;
  if (outputClosed || counts.failed > 0 || counts.partial > 0) return kExitSomeFailed;
  return kExitConverted;
}

}  // namespace zandrel
