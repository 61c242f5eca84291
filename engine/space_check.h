#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "free_space.h"
#include "output_size.h"

namespace zandrel {

// A file system that lacks the room a conversion needs on it.
struct SpaceShortage {
  std::uint64_t neededBytes = 0;
  std::uint64_t freeBytes = 0;
  std::string volume;
};

// The room that files expected to take `expectedBytes` need: a fifth more, and 1 MB more, for an
// estimate that falls short and for what else the disk takes meanwhile.
std::uint64_t RoomNeededFor(std::uint64_t expectedBytes);

using SpaceLookup = std::function<std::optional<FolderSpace>(const std::string& folder)>;

// The first file system, the output folder's and then the job folder's, that lacks the room for
// what the job writes there; where both folders share one, the output and the intermediate file
// need their room together. `jobFolder` is empty for a format that has no job folder.
// Nothing when all fit, or where the system cannot tell the room.
std::optional<SpaceShortage> FindSpaceShortage(const SizeEstimate& estimate,
                                               const std::string& outputFolder,
                                               const std::string& jobFolder,
                                               const SpaceLookup& spaceOf = SpaceOf);

}  // namespace zandrel
