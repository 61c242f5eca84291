/*
 * Adds up what a job will write on each volume, then compares each sum plus a margin with the free
 * space. Demands keep the order they were added in, so the output's volume is reported first when
 * both fall short.
 */
#include "space_check.h"

#include <vector>

namespace zandrel {
namespace {

constexpr std::uint64_t kReserveBytes = 1'000'000;

struct Demand {
  FolderSpace space;
  std::uint64_t expectedBytes = 0;
};

}  // namespace

std::uint64_t RoomNeededFor(std::uint64_t expectedBytes) {
  // 50,000,000 expected bytes need 50,000,000 + 10,000,000 + 1,000,000 = 61,000,000.
  return expectedBytes + expectedBytes / 5 + kReserveBytes;
}

std::optional<SpaceShortage> FindSpaceShortage(const SizeEstimate& estimate,
                                               const std::string& outputFolder,
                                               const std::string& jobFolder,
                                               const SpaceLookup& spaceOf) {
  std::vector<Demand> demands;
  const auto add = [&](const std::string& folder, std::uint64_t bytes) {
    const std::optional<FolderSpace> space = spaceOf(folder);
    // A folder of unknown space adds no demand, so it can't cause a shortage.
    if (!space) return;
    for (Demand& demand : demands) {
      if (demand.space.volume == space->volume) {
        demand.expectedBytes += bytes;
        return;
      }
    }
    demands.push_back({*space, bytes});
  };
  add(outputFolder, estimate.outputBytes);
  if (!jobFolder.empty()) add(jobFolder, estimate.intermediateBytes);
  for (const Demand& demand : demands) {
    const std::uint64_t needed = RoomNeededFor(demand.expectedBytes);
    // Free space exactly equal to the need is enough.
    if (demand.space.freeBytes < needed) {
      return SpaceShortage{needed, demand.space.freeBytes, demand.space.volume};
    }
  }
  return std::nullopt;
}

}  // namespace zandrel
