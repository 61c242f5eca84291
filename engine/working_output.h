#pragma once

#include <optional>
#include <string>

#include "failure_reasons.h"
#include "file_names.h"
#include "owned_entries.h"

namespace zandrel {

// The beginnings of the names of owned entries: working files in an output folder, and a job's
// own folders under the temporary folder. A unique ending of six to eight letters and digits
// follows, and a working file's extension.
inline constexpr char kWorkingFilePrefix[] = ".zandrel-";
inline constexpr char kJobFolderPrefix[] = "zandrel-job-";

// A name that a job gives an owned entry: the prefix, the unique ending and nothing more but an
// extension. Nothing else is ever taken for abandoned.
bool IsOwnedEntryName(const std::string& name, const std::string& prefix);

// An output in the making. The tools write a hidden file beside the planned output, named
// ".zandrel-" with a unique ending and the output's extension (the tools choose the container by
// it), locked while its job lives. It takes a real name only once whole, by a rename that never
// replaces, so that a crash or a power cut leaves no cut-off file under an output's name.
class WorkingOutput {
 public:
  // Creates the working file beside the planned output, with its extension; its path. A folder
  // that cannot be written to still gets a path, so that the tool that cannot write there says
  // why.
  std::string Create(const std::string& plannedPath);
  const std::string& Path() const { return path_; }

  // Writes the file through to the disk and gives it its real name: the first free one among the
  // output names of the source (GetOutputFileName), taken without replacing what another process
  // put there meanwhile. The folder's entry is written through too.
  struct Published {
    std::string path;                     // the output's real name, empty on failure
    std::optional<FailureCause> failure;  // why it could not be kept
  };
  Published Publish(const std::string& source, const std::string& folder,
                    const std::string& suffix);

  // Deletes the working file, if there is one, and forgets it.
  void Discard();

 private:
  std::string path_;
  EntryLock lock_;
};

// Removes what jobs that died left in a folder: working files in an output folder, job folders in
// the temporary folder, each only once no live process holds its lock.
void RemoveAbandonedWorkingFiles(const std::string& outputFolder);
void RemoveAbandonedJobFolders(const std::string& tempFolder);

}  // namespace zandrel
