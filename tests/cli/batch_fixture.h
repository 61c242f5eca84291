#pragma once

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "conversion_batch.h"
#include "temp_directory_override.h"
#include "tool_sandbox.h"
#include "tool_scripts.h"

namespace zandrel::test {

inline constexpr const char* kQuorvex = "quorvex.dll";
inline constexpr const char* kKestrune = "kestrune.dll";

// Keeps what a batch tells, and which files ran at the same time.
class RecordingObserver : public BatchObserver {
 public:
  void FileStarted(const FileProgress& file) override { started.push_back(file.source); }
  void FileEnded(const FileResult& result) override { ended.push_back(result); }
  void Running(const std::vector<FileProgress>& files, const BatchCounts&) override;
  void PauseChanged(const std::vector<FileProgress>& files, const BatchCounts&,
                    bool paused) override {
    pauses.push_back({paused, files});
  }

  bool RanTogether(const std::string& a, const std::string& b) const;
  const FileResult* ResultOf(const std::string& source) const;

  std::vector<std::string> started;
  std::vector<FileResult> ended;
  std::set<std::pair<std::string, std::string>> together;
  std::size_t mostAtOnce = 0;
  // Each pause and resume, with the running files as told.
  std::vector<std::pair<bool, std::vector<FileProgress>>> pauses;
};

// Batches over the fake tools in a program folder of their own, with folders for the sources,
// the outputs and the intermediate files.
class BatchTest : public ::testing::Test {
 public:
  BatchTest();

  // The well-behaved probe for every probe; the encoder writes its file after `encodeMs`.
  void ScriptTools(int encodeMs = 0);
  // A source file in the media folder (sub-folders are made as needed).
  std::string Source(const std::string& relativePath);
  BatchSettings Settings(int format = 0, int jobs = 2) const;
  BatchCounts RunBatch(const std::vector<std::string>& sources, const BatchSettings& settings);
  // The regular files in the folder and the folders below it.
  std::vector<std::string> FilesIn(const std::string& folder) const;

  ToolSandbox sandbox;
  TempFolder media;
  TempFolder out;
  TempFolder temp;
  TempDirectoryOverride tempOverride{temp.Path()};
  RecordingObserver observer;
};

// A batch on fixtures of its own, for a table of cases inside one test.
class FreshBatch : public BatchTest {
  void TestBody() override {}
};

}  // namespace zandrel::test
