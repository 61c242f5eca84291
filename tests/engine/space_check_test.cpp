#include "space_check.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "failure_reasons.h"
#include "file_system.h"
#include "tool_sandbox.h"

namespace zandrel::test {
namespace {

constexpr std::uint64_t kMB = 1'000'000;

// Two disks: the output folder on a USB stick, the temporary folder on the system's own; or
// both folders on one.
const std::map<std::string, FolderSpace> kTwoDisks{
    {"/media/usb/videos", {120 * kMB, "/media/usb"}}, {"/tmp/job", {900 * kMB, "/"}}};
const std::map<std::string, FolderSpace> kOneDisk{
    {"/home/anna/videos", {120 * kMB, "/home"}}, {"/home/anna/tmp/job", {120 * kMB, "/home"}}};

SpaceLookup From(const std::map<std::string, FolderSpace>& disks) {
  return [&disks](const std::string& folder) -> std::optional<FolderSpace> {
    const auto found = disks.find(folder);
    if (found == disks.end()) return std::nullopt;
    return found->second;
  };
}

TEST(FindSpaceShortage, NamesTheFirstDiskThatLacksTheRoomForWhatIsWrittenThere) {
  const struct {
    const char* name;
    SizeEstimate estimate;
    const std::map<std::string, FolderSpace>& disks;
    std::string outputFolder;
    std::string jobFolder;
    std::optional<SpaceShortage> shortage;
  } cases[] = {
      {"fits", {90 * kMB, 0}, kTwoDisks, "/media/usb/videos", "", std::nullopt},
      {"the output's disk is short", {400 * kMB, 0}, kTwoDisks, "/media/usb/videos", "",
       SpaceShortage{RoomNeededFor(400 * kMB), 120 * kMB, "/media/usb"}},
      {"the intermediate's disk is short", {90 * kMB, 800 * kMB}, kTwoDisks, "/media/usb/videos",
       "/tmp/job", SpaceShortage{RoomNeededFor(800 * kMB), 900 * kMB, "/"}},
      {"the output's disk is told first", {400 * kMB, 800 * kMB}, kTwoDisks, "/media/usb/videos",
       "/tmp/job", SpaceShortage{RoomNeededFor(400 * kMB), 120 * kMB, "/media/usb"}},
      {"each fits alone, not both on one disk", {60 * kMB, 60 * kMB}, kOneDisk,
       "/home/anna/videos", "/home/anna/tmp/job",
       SpaceShortage{RoomNeededFor(120 * kMB), 120 * kMB, "/home"}},
      {"each alone on its disk", {60 * kMB, 60 * kMB}, kTwoDisks, "/media/usb/videos",
       "/tmp/job", std::nullopt},
      {"a disk that tells no room is not checked", {400 * kMB, 800 * kMB}, kTwoDisks,
       "/mnt/share", "/tmp/nowhere", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::optional<SpaceShortage> shortage =
        FindSpaceShortage(c.estimate, c.outputFolder, c.jobFolder, From(c.disks));
    ASSERT_EQ(shortage.has_value(), c.shortage.has_value());
    if (!shortage) continue;
    EXPECT_EQ(shortage->neededBytes, c.shortage->neededBytes);
    EXPECT_EQ(shortage->freeBytes, c.shortage->freeBytes);
    EXPECT_EQ(shortage->volume, c.shortage->volume);
  }
}

TEST(FindSpaceShortage, WantsAMarginBeyondTheEstimate) {
  const std::uint64_t expected = 50 * kMB;
  EXPECT_GE(RoomNeededFor(expected), expected + expected / 5);
  EXPECT_GE(RoomNeededFor(0), kMB) << "even a tiny file wants room to spare";
  for (const std::uint64_t free : {RoomNeededFor(expected) - 1, RoomNeededFor(expected)}) {
    const std::map<std::string, FolderSpace> disk{{"/out", {free, "/"}}};
    EXPECT_EQ(FindSpaceShortage({expected, 0}, "/out", "", From(disk)).has_value(),
              free < RoomNeededFor(expected))
        << free;
  }
}

TEST(NotEnoughSpaceText, RoundsTheNeedUpAndTheRoomDownSoTheyNeverReadAlike) {
  EXPECT_EQ(NotEnoughSpaceText({480 * kMB, 120 * kMB, "/media/usb"}),
            "Not enough free space: needs about 480 MB, 120 MB free on /media/usb.");
  EXPECT_EQ(NotEnoughSpaceText({480 * kMB + 200'000, 480 * kMB + 100'000, "E:\\"}),
            "Not enough free space: needs about 481 MB, 480 MB free on E:\\.");
}

// The system's own answer: a folder and the one inside it share their disk's room.
TEST(SpaceOf, TellsTheRoomAndTheDiskOfAFolderAndNothingForNoFolder) {
  const TempFolder folder;
  std::filesystem::create_directory(PathFromText(folder.Path() + "inner"));
  const std::optional<FolderSpace> outer = SpaceOf(folder.Path());
  const std::optional<FolderSpace> inner = SpaceOf(folder.Path() + "inner");
  ASSERT_TRUE(outer && inner);
  EXPECT_GT(outer->freeBytes, 0u);
  EXPECT_FALSE(outer->volume.empty());
  EXPECT_EQ(inner->volume, outer->volume);
  EXPECT_FALSE(SpaceOf(folder.Path() + "missing"));
}

}  // namespace
}  // namespace zandrel::test
