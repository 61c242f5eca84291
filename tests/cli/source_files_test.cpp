/*
 * Checks how command-line arguments become the list of sources: folders are searched for RealMedia
 * names, files are taken as they are, and a folder that yields nothing is noted. The fixture
 * builds one small tree, and Paths spells the expected entries the way the search does. The lists
 * are compared in order, so the order is part of what is tested.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "file_system.h"
#include "source_files.h"
#include "tool_sandbox.h"

namespace zandrel::test {
namespace {

// A folder of videos and other things, with subfolders.
class SourceFilesTest : public ::testing::Test {
 protected:
  SourceFilesTest() {
    // create_directory makes one level at a time, so sub has to come before sub/deeper. looks.rm
    // is a folder named like a video: it must be searched, not listed.
    for (const char* folder : {"sub", "sub/deeper", "looks.rm"}) {
      std::filesystem::create_directory(PathFromText(root.Path() + folder));
    }
    // clip.rm.part ends in .part and must be left out. The content is a single letter, so the
    // choice can rest only on names.
    for (const char* file : {"b.rmvb", "a.RM", "notes.txt", "clip.rm.part", "sub/d.rmvb",
                             "sub/deeper/e.rm", "looks.rm/f.Rmvb"}) {
      root.Write(file, "x");
    }
  }

  // The paths of the names in the root folder, as a walk through the folders spells them.
  std::vector<std::string> Paths(std::initializer_list<std::string> names) const {
    std::vector<std::string> paths;
    for (std::string name : names) {
      // On Windows the walk joins names with backslashes; elsewhere this changes nothing.
      std::replace(name.begin(), name.end(), '/',
                   static_cast<char>(std::filesystem::path::preferred_separator));
      paths.push_back(root.Path() + name);
    }
    return paths;
  }

  TempFolder root;
};

TEST_F(SourceFilesTest, AFolderGivesItsOwnRealMediaFilesAndWithRecursionThoseBelow) {
  const std::string folder = root.Path();
  EXPECT_EQ(CollectSources({folder}, false).files, Paths({"a.RM", "b.rmvb"}));
  EXPECT_EQ(CollectSources({folder}, true).files,
            Paths({"a.RM", "b.rmvb", "looks.rm/f.Rmvb", "sub/d.rmvb", "sub/deeper/e.rm"}));
}

// Named files are kept even with another extension, like notes.txt, or when they do not exist,
// like gone.rm. b.rmvb stays at its first mention, so the folder adds only a.RM, and the detour
// through sub is recognised as the same file.
TEST_F(SourceFilesTest, FilesAreTakenAsGivenAndOnlyOnce) {
  const std::vector<std::string> arguments = {root.Path() + "notes.txt", root.Path() + "gone.rm",
                                              root.Path() + "b.rmvb", root.Path(),
                                              root.Path() + "sub/../b.rmvb"};
  const SourceList list = CollectSources(arguments, false);
  EXPECT_EQ(list.files, Paths({"notes.txt", "gone.rm", "b.rmvb", "a.RM"}));
  EXPECT_TRUE(list.notes.empty());
}

TEST_F(SourceFilesTest, AFolderWithoutVideosIsNoted) {
  const std::string deeper = root.Path() + "sub/deeper";
  EXPECT_EQ(CollectSources({deeper}, false).notes, std::vector<std::string>{});
  const std::string empty = root.Path() + "empty";
  std::filesystem::create_directory(PathFromText(empty));
  // The empty folder is noted while the other one still delivers its file.
  const SourceList list = CollectSources({empty, root.Path() + "sub"}, false);
  EXPECT_EQ(list.notes, std::vector<std::string>{empty});
  EXPECT_EQ(list.files, Paths({"sub/d.rmvb"}));
}

}  // namespace
}  // namespace zandrel::test
