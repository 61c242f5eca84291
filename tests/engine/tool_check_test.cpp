/*
 * Checks how a tool's file is recognised: by its size and by four bytes at fixed offsets.
 * ToolFileContent builds files that carry those bytes, TempFolder puts them on disk, and either
 * CheckTools judges the pair in a folder or VerifyToolFile judges one file.
 */
#include "tool_check.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tool_sandbox.h"

namespace zandrel {
namespace {

using test::TempFolder;

const ToolSignature kEncoderBytes{0x11, 0x22, 0x33, 0x44};
const ToolSignature kTranscoderBytes{0xA1, 0xB2, 0xC3, 0xD4};

// A file of `size` bytes of `filler` with the signature at offsets 1124, 1134, 1144, 1154.
std::string ToolFileContent(const ToolSignature& signature, std::size_t size = 4096,
                            char filler = '\0') {
  std::string content(size, filler);
  for (std::size_t i = 0; i < signature.size(); ++i) {
    // Gives 1124, 1134, 1144 and 1154 for i from 0 to 3; the check below keeps a smaller file from
    // being written past its end.
    const std::size_t offset = 1124 + 10 * i;
    if (offset < size) content[offset] = static_cast<char>(signature[i]);
  }
  return content;
}

class CheckToolsTest : public ::testing::Test {
 protected:
  void Install(const std::string& tool, const std::string& content) { folder.Write(tool, content); }
  // The order of the signatures matters: the first belongs to quorvex.dll, the encoder, the second
  // to kestrune.dll.
  bool Check() const { return CheckTools(folder.Path(), {kEncoderBytes, kTranscoderBytes}); }

  TempFolder folder;
};

TEST_F(CheckToolsTest, BothMatchingToolsPass) {
  Install("quorvex.dll", ToolFileContent(kEncoderBytes));
  // The smallest size accepted, with another filler, so neither the usual size nor zeros around
  // the samples are needed.
  Install("kestrune.dll", ToolFileContent(kTranscoderBytes, 2048, 'q'));
  EXPECT_TRUE(Check());
}

TEST_F(CheckToolsTest, MissingSwappedOrFolderToolsFail) {
  EXPECT_FALSE(Check());
  Install("kestrune.dll", ToolFileContent(kTranscoderBytes));
  EXPECT_FALSE(Check());  // no encoder

  Install("quorvex.dll", ToolFileContent(kTranscoderBytes));
  EXPECT_FALSE(Check());  // each tool has its own bytes

  std::filesystem::remove(folder.Path() + "kestrune.dll");
  std::filesystem::create_directory(folder.Path() + "kestrune.dll");
  // Puts the encoder right again, so that the folder is the one reason left to fail.
  Install("quorvex.dll", ToolFileContent(kEncoderBytes));
  EXPECT_FALSE(Check());  // a folder named like the tool is no tool
}

TEST(VerifyToolFile, NeedsTwoThousandFortyEightBytesAndAllFourSamples) {
  TempFolder folder;
  EXPECT_TRUE(
      VerifyToolFile(folder.Write("exact", ToolFileContent(kEncoderBytes, 2048)), kEncoderBytes));
  // At 2047 bytes all four samples still fit, the last being at 1154, so the size alone makes it
  // fail.
  EXPECT_FALSE(
      VerifyToolFile(folder.Write("short", ToolFileContent(kEncoderBytes, 2047)), kEncoderBytes));
  EXPECT_FALSE(VerifyToolFile(folder.Write("empty", ""), kEncoderBytes));
  EXPECT_FALSE(VerifyToolFile(folder.Path() + "missing", kEncoderBytes));

  std::string lastWrong = ToolFileContent(kEncoderBytes);
  // Only the fourth sample differs, 0x45 for 0x44, which shows that the comparison goes on to the
  // last.
  lastWrong[1154] = 0x45;
  EXPECT_FALSE(VerifyToolFile(folder.Write("last wrong", lastWrong), kEncoderBytes));

  // Only the four samples count.
  std::string otherwiseDifferent = ToolFileContent(kEncoderBytes, 9000, '\x7f');
  // The byte right after the first sample is not looked at.
  otherwiseDifferent[1125] = 'a';
  EXPECT_TRUE(VerifyToolFile(folder.Write("other", otherwiseDifferent), kEncoderBytes));
}

TEST(VerifyToolFile, PassesWhileAnotherWriterHoldsTheFileOpen) {
  TempFolder folder;
  const std::string path = folder.Write("busy", ToolFileContent(kEncoderBytes));
  // Stays open for reading and writing during the check, so VerifyToolFile must not ask for the
  // file to itself.
  std::fstream writer(path, std::ios::in | std::ios::out | std::ios::binary);
  ASSERT_TRUE(writer.is_open());
  EXPECT_TRUE(VerifyToolFile(path, kEncoderBytes));
}

}  // namespace
}  // namespace zandrel
