/*
 * Runs conversion batches over fake tools and records what the batch reports, so a test can ask
 * afterwards which files overlapped and how each one ended. A test scripts the tools, creates
 * sources in the media folder, builds settings from the sandbox and runs the batch, which reports
 * to the fixture's one observer. The observer's lists only grow, so a second batch on the same
 * fixture adds to the records of the first.
 */
#include "batch_fixture.h"

#include <algorithm>
#include <filesystem>

#include "file_system.h"

namespace zandrel::test {

void RecordingObserver::Running(const std::vector<FileProgress>& files, const BatchCounts&) {
  mostAtOnce = std::max(mostAtOnce, files.size());
  for (const FileProgress& a : files) {
    for (const FileProgress& b : files) {
      // Each pair is kept once, smaller name first, and the strict comparison drops a file paired
      // with itself. RanTogether has to order its arguments the same way.
      if (a.source < b.source) together.insert({a.source, b.source});
    }
  }
}

bool RecordingObserver::RanTogether(const std::string& a, const std::string& b) const {
  return together.count({std::min(a, b), std::max(a, b)}) > 0;
}

const FileResult* RecordingObserver::ResultOf(const std::string& source) const {
  // The first result for a source wins. The pointer leads into the ended list, so a result added
  // later can invalidate it.
  for (const FileResult& result : ended) {
    if (result.source == source) return &result;
  }
  return nullptr;
}

BatchTest::BatchTest() = default;

void BatchTest::ScriptTools(int encodeMs) {
  // Call numbers interleave between jobs, so every kestrune call plays probe and transcoder at
  // once: it prints the probe's report and writes the file named last. For a probe that is its
  // source, which the fake encoder never reads.
  sandbox.SetScript(kKestrune, std::string(kProbeScript) + "write last 2000\n");
  sandbox.SetScript(kQuorvex, "sleep " + std::to_string(encodeMs) + "\n" + kEncodeScript);
}

std::string BatchTest::Source(const std::string& relativePath) {
  const std::filesystem::path path = PathFromText(media.Path() + relativePath);
  std::filesystem::create_directories(path.parent_path());
  return media.Write(relativePath, "not really a video");
}

BatchSettings BatchTest::Settings(int format, int jobs) const {
  BatchSettings settings;
  settings.format = FormatAt(format)->id;
  settings.jobs = jobs;
  settings.appDir = sandbox.AppDir();
  settings.signatures = {sandbox.SampledBytes(kQuorvex), sandbox.SampledBytes(kKestrune)};
  return settings;
}

BatchCounts BatchTest::RunBatch(const std::vector<std::string>& sources,
                                const BatchSettings& settings) {
  ConversionBatch batch(sources, settings, observer);
  return batch.Run({[] { return false; }});
}

std::vector<std::string> BatchTest::FilesIn(const std::string& folder) const {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(PathFromText(folder))) {
    if (entry.is_regular_file()) names.push_back(entry.path().filename().string());
  }
  // Directory iteration has no fixed order; sorting lets tests compare whole lists.
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace zandrel::test
