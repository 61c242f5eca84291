/*
 * Checks the two choices made when sources arrive: which output folder to fill in, and which files
 * a drop stands for. The first works on path strings alone, while the second needs real files and
 * folders, made in TempFolder.
 */
#include "source_choice.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "path_rules.h"
#include "tool_sandbox.h"

namespace zandrel::test {
namespace {

TEST(SourceChoiceTest, OnlyAnEmptyOutputBoxGetsTheFirstSourcesFolder) {
  const std::string d(1, kPathDelimiter);
  const std::string first = d + "videos" + d + "a.rm";
  EXPECT_EQ(OutputFolderToFill("", {first, d + "other" + d + "b.rm"}), d + "videos" + d);
  // A path without a folder gives an empty string, which differs from std::nullopt, the answer for
  // leaving the box as it is.
  EXPECT_EQ(OutputFolderToFill("", {"bare.rm"}), "");
  EXPECT_EQ(OutputFolderToFill(" ", {first}), std::nullopt);
  EXPECT_EQ(OutputFolderToFill(d + "kept", {first}), std::nullopt);
  EXPECT_EQ(OutputFolderToFill("", {}), std::nullopt);
}

TEST(SourceChoiceTest, DroppedFoldersGiveTheirRealMediaFilesInNameOrder) {
  const TempFolder dropped;
  // Written before a.rm, so that the expected order cannot come from the order of creation.
  const std::string b = dropped.Write("b.RMVB", "x");
  const std::string a = dropped.Write("a.rm", "x");
  dropped.Write("notes.txt", "x");
  dropped.Write("clip.rm.part", "x");
  // Its name fits, but it is a folder, so it must not be listed.
  std::filesystem::create_directory(dropped.Path() + "inner.rm");
  std::filesystem::create_directory(dropped.Path() + "sub");
  dropped.Write(std::string("sub") + kPathDelimiter + "deep.rm", "x");
  const TempFolder loose;
  const std::string text = loose.Write("any.txt", "x");

  std::string folderWithoutDelimiter = dropped.Path();
  folderWithoutDelimiter.pop_back();
  // A file dropped by itself is taken whatever its extension, the missing one is left out, and the
  // folder's files take the folder's place in the order.
  EXPECT_EQ(SourcesFromDroppedItems({text, folderWithoutDelimiter, loose.Path() + "gone.rm"}),
            (std::vector<std::string>{text, a, b}));
  EXPECT_EQ(SourcesFromDroppedItems({dropped.Path()}), (std::vector<std::string>{a, b}));
}

}  // namespace
}  // namespace zandrel::test
