#pragma once

#include <string>
#include <vector>

#include "job_outcome.h"

namespace zandrel {

// The texts of stopping a job and of the end of a queue of several files, shared by every
// front-end.

inline constexpr const char* kStopAndQuitQuestion = "A conversion is running. Stop it and quit?";
// The answers when several files are queued: stop the file being converted and go on with the
// next, or stop it and every file after it.
inline constexpr const char* kStopThisFileAnswer = "This File";
inline constexpr const char* kStopAllFilesAnswer = "All Files";
// Reasons of the files a stop cut short or left out.
inline constexpr const char* kStoppedReason = "Stopped.";
inline constexpr const char* kNotStartedReason = "Not started.";

// "Stop converting "<source>"?"; with several files a second line asks which to stop.
std::string StopQuestionText(const std::string& source, int fileNumber = 1, int fileCount = 1);

// How many of the files converted, then one line for each that did not, with its reason:
//   2 of 3 files converted.
//
//   "/videos/b.rm": The source is damaged or not RealMedia.
std::string QueueSummaryText(const std::vector<JobOutcome>& outcomes);
// Every file converted or was stopped by the user: the summary is no error then.
bool NoneFailed(const std::vector<JobOutcome>& outcomes);

}  // namespace zandrel
