#include "owned_entries.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "file_system.h"
#include "tool_sandbox.h"
#include "working_output.h"

namespace zandrel {
namespace {

using test::TempFolder;

std::string Contents(const std::string& path) {
  std::ifstream file(PathFromText(path), std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

TEST(OwnedEntriesTest, AnEntryIsRemovedAsAbandonedOnlyOnceItsLockIsFree) {
  const TempFolder folder;
  const std::string file = folder.Path() + ".zandrel-0000ABCD.mp4";
  EntryLock fileLock;
  ASSERT_EQ(CreateOwnedFile(file, fileLock), NewFile::kCreated);
  EXPECT_EQ(CreateOwnedFile(file, fileLock), NewFile::kTaken);
  EntryLock folderLock;
  const std::string jobFolder = CreateOwnedFolder(folder.Path(), kJobFolderPrefix, folderLock);
  ASSERT_FALSE(jobFolder.empty());
  const std::string inside = jobFolder + "clip.mp4";
  std::ofstream(PathFromText(inside)) << "intermediate";

  EXPECT_FALSE(RemoveAbandonedEntry(file));
  EXPECT_FALSE(RemoveAbandonedEntry(jobFolder.substr(0, jobFolder.size() - 1)));
  EXPECT_TRUE(FileExists(file));
  EXPECT_EQ(Contents(inside), "intermediate") << "a held folder keeps what it holds";

  fileLock.Release();
  folderLock.Release();
  EXPECT_TRUE(RemoveAbandonedEntry(file));
  EXPECT_TRUE(RemoveAbandonedEntry(jobFolder.substr(0, jobFolder.size() - 1)));
  EXPECT_TRUE(std::filesystem::is_empty(PathFromText(folder.Path())));
}

TEST(OwnedEntriesTest, ARenameNeverReplacesWhatIsThere) {
  const TempFolder folder;
  const std::string working = folder.Path() + ".zandrel-0000ABCD.mp4";
  EntryLock lock;
  ASSERT_EQ(CreateOwnedFile(working, lock), NewFile::kCreated);
  std::ofstream(PathFromText(working), std::ios::binary) << "ours";
  const std::string taken = folder.Write("clip.mp4", "theirs");
  std::filesystem::create_directory(PathFromText(folder.Path() + "folder.mp4"));

  int error = 0;
  EXPECT_EQ(RenameOwnedFile(lock, working, taken, error), Renamed::kTaken);
  EXPECT_EQ(RenameOwnedFile(lock, working, folder.Path() + "folder.mp4", error), Renamed::kTaken);
  EXPECT_EQ(Contents(taken), "theirs");
  EXPECT_EQ(RenameOwnedFile(lock, working, folder.Path() + "clip(1).mp4", error), Renamed::kDone);
  EXPECT_EQ(Contents(folder.Path() + "clip(1).mp4"), "ours");
  EXPECT_FALSE(FileExists(working));
}

TEST(OwnedEntriesTest, OnlyNamesOfOwnedEntriesAreTakenForThem) {
  const struct {
    const char* name;
    const char* prefix;
    bool owned;
  } cases[] = {
      {".zandrel-0A1B2C3D.mp4", kWorkingFilePrefix, true},
      {".zandrel-0A1B2C3D", kWorkingFilePrefix, true},
      {".zandrel-0A1B.mp4", kWorkingFilePrefix, false},       // too short an ending
      {".zandrel-0A1B2C3D4.mp4", kWorkingFilePrefix, false},  // too long
      {".zandrel-notes.txt", kWorkingFilePrefix, false},
      {"clip.mp4", kWorkingFilePrefix, false},
      {"zandrel-job-a1B2c3", kJobFolderPrefix, true},
      {"zandrel-job-0000ABCD", kJobFolderPrefix, true},
      {"zandrel-test-a1B2c3", kJobFolderPrefix, false},  // another program's folder
      {"zandrel-job-a1B2c3-mine", kJobFolderPrefix, false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsOwnedEntryName(c.name, c.prefix), c.owned) << c.name;
}

}  // namespace
}  // namespace zandrel
