#pragma once

namespace zandrel {

// The environment variable by which a program tells a tool it starts the folder of the tool's job
// (its path, ending in the path delimiter):
// where the tool keeps what it writes beside its outputs (an encoder's first-pass statistics), so
// that it goes with the job. Without it the tool keeps such files in its current folder.
inline constexpr const char* kWorkFolderVariable = "ZANDREL_WORK_FOLDER";

}  // namespace zandrel
