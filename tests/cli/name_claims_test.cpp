/*
 * Checks, from a table of source and folder pairs, when two conversions count as able to choose
 * the same name, be it for an output or for an intermediate file. ClaimsOf turns each source and
 * output folder into its claims, and ClaimsOverlap compares two of them.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "file_system.h"
#include "name_claims.h"
#include "tool_sandbox.h"

namespace zandrel::test {
namespace {

struct ClaimCase {
  const char* name;
  const char* sourceA;
  const char* folderA;  // relative to a temporary folder
  const char* sourceB;
  const char* folderB;
  bool overlap;
};

TEST(NameClaimsTest, OverlapExactlyWhereTheJobsCouldChooseOneName) {
  // A number in brackets matters only within one folder: a.rm meets a(1).rm in out, but clip.rm in
  // x does not meet clip(1).rm in y. Eight hexadecimal digits after the base matter across folders
  // too: clip0000ABCD meets clip, clip000ABCD does not.
  const ClaimCase cases[] = {
      {"one base, two extensions", "a.rm", "out", "a.rmvb", "out", true},
      {"letter case", "Clip.rm", "out", "clip.RMVB", "out", true},
      {"a numbered base", "a.rm", "out", "a(1).rm", "out", true},
      {"numbered twice", "a(1).rm", "out", "a(1)(2).rmvb", "out", true},
      {"one folder spelled two ways", "a.rm", "out", "a.rmvb", "out/../out/.", true},
      {"one base in two folders meets in the temporary folder", "x/clip.rm", "x", "y/clip.rm", "y",
       true},
      {"an intermediate counter", "clip.rm", "x", "clip0000ABCD.rm", "y", true},
      {"an intermediate counter in lower case", "clip.rm", "x", "clip0000abcd.rm", "y", true},
      {"different bases in one folder", "a.rm", "out", "b.rm", "out", false},
      {"numbered episodes", "Episode 01.rm", "out", "Episode 02.rm", "out", false},
      {"a number inside the name", "a(1)b.rm", "out", "ab.rm", "out", false},
      {"a numbered base in another folder", "clip.rm", "x", "clip(1).rm", "y", false},
      {"seven digits are no counter", "clip.rm", "x", "clip000ABCD.rm", "y", false},
  };
  // Only the folders are created; the sources do not exist, so the claims rest on their names
  // alone.
  const TempFolder root;
  for (const char* folder : {"out", "x", "y"}) {
    std::filesystem::create_directory(PathFromText(root.Path() + folder));
  }
  for (const ClaimCase& c : cases) {
    const NameClaims a = ClaimsOf(c.sourceA, root.Path() + c.folderA);
    const NameClaims b = ClaimsOf(c.sourceB, root.Path() + c.folderB);
    EXPECT_EQ(ClaimsOverlap(a, b), c.overlap) << c.name;
    // The answer must not depend on which job is asked first.
    EXPECT_EQ(ClaimsOverlap(b, a), c.overlap) << c.name;
  }
}

}  // namespace
}  // namespace zandrel::test
