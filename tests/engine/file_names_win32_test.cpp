// Windows file names: "\", "/" and a drive's ":" all end a folder part, and the program adds "\".
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <system_error>

#include "file_names.h"
#include "file_system.h"
#include "tool_sandbox.h"
#include "unique_handle.h"
#include "wide_text.h"

namespace zandrel {
namespace {

using test::TempFolder;

struct NameCase {
  const char* path;
  const char* fileName;
  const char* extension;
  const char* changed;  // with ".mp4"
};

// In "D:.x" the drive's colon ends the folder part, which leaves ".x" as the name. All of that is
// extension, so changing it gives "D:.mp4".
TEST(FileNamesWin32, EveryDelimiterEndsTheFolderPart) {
  const NameCase cases[] = {
      {R"(C:\v\Clip.RM)", "Clip.RM", ".RM", R"(C:\v\Clip.mp4)"},
      {"C:/v/Clip.rm", "Clip.rm", ".rm", "C:/v/Clip.mp4"},
      {"C:Clip.rm", "Clip.rm", ".rm", "C:Clip.mp4"},
      {R"(C:\v.d\Movie)", "Movie", "", R"(C:\v.d\Movie.mp4)"},
      {R"(C:\v.d/Movie)", "Movie", "", R"(C:\v.d/Movie.mp4)"},
      {"D:.x", ".x", ".x", "D:.mp4"},
      {R"(\\server\share\a.rm.b.rm)", "a.rm.b.rm", ".rm", R"(\\server\share\a.rm.b.mp4)"},
  };
  for (const NameCase& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(ExtractFileName(c.path), c.fileName);
    EXPECT_EQ(ExtractFileExt(c.path), c.extension);
    EXPECT_EQ(ChangeFileExt(c.path, ".mp4"), c.changed);
  }
}

TEST(FileNamesWin32, OutputFolderGetsABackslashUnlessItEndsInOne) {
  // The lambda reports each name as free, so the first candidate comes back and neither drive C:
  // nor D: has to hold these folders.
  auto nothingTaken = [](const std::string&) { return false; };
  const std::pair<const char*, const char*> cases[] = {
      {R"(D:\out\)", R"(D:\out\Clip.mp4)"},
      {R"(D:\out)", R"(D:\out\Clip.mp4)"},
      {R"(D:\)", R"(D:\Clip.mp4)"},
      // Only "\" counts as the folder's end here.
      {"D:/out/", R"(D:/out/\Clip.mp4)"},
  };
  for (const auto& [folder, expected] : cases) {
    EXPECT_EQ(GetOutputFileName(R"(C:\v\Clip.RM)", folder, ".mp4", nothingTaken), expected)
        << folder;
  }
}

TEST(FileNamesWin32, TemporaryFolderEndsInABackslash) {
  const std::string folder = GetTempDir();
  // Ends the test on an empty string, because back() on the next line needs at least one
  // character.
  ASSERT_FALSE(folder.empty());
  EXPECT_EQ(folder.back(), '\\');
  EXPECT_TRUE(DirectoryExists(folder));
  auto nothingTaken = [](const std::string&) { return false; };
  EXPECT_EQ(MakeTempFileName("Clip.mp4", nothingTaken), folder + "Clip.mp4");
  // A path with a folder of its own is not moved to the temporary folder.
  EXPECT_EQ(MakeTempFileName(R"(E:\work\Clip.mp4)", nothingTaken), R"(E:\work\Clip.mp4)");
}

// The name is UTF-8 with characters outside ASCII. Writing, finding, measuring and deleting must
// all convert it to the same wide name, or one of them would miss the file.
TEST(FileNamesWin32, FilesWithNonAsciiNamesAreFoundMeasuredAndDeleted) {
  TempFolder folder;
  const std::string file =
      folder.Write("\xC3\xA9t\xC3\xA9 \xD0\xB2\xD0\xB8\xD0\xB4 clip.rm", "xyz");
  EXPECT_TRUE(FileExists(file));
  EXPECT_FALSE(DirectoryExists(file));
  EXPECT_EQ(FileSizeOf(file), 3u);
  DeleteFileQuietly(file);
  EXPECT_FALSE(FileExists(file));
}

TEST(FileNamesWin32, MeasuringAFileThatAnotherProgramLocksRaisesAnInOutError) {
  TempFolder folder;
  const std::string path = folder.Write("locked.mp4", "xyz");
  // No sharing: nobody else may open the file while this handle is open.
  const HANDLE handle = CreateFileW(WideFromUtf8(path).c_str(), GENERIC_READ, 0, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(handle, INVALID_HANDLE_VALUE);
  // Takes over the handle only after the check above has ruled out a failed open. Being declared
  // after the folder, it is destroyed first, so the lock is gone by the time the folder's
  // destructor runs.
  const UniqueHandle lock(handle);
  // The lock keeps others from opening the file, not from seeing that it exists, so only the
  // measuring fails.
  EXPECT_TRUE(FileExists(path));
  try {
    FileSizeOf(path);
    FAIL() << "no error raised";
  } catch (const InOutError& error) {
    // Comparing with a portable condition keeps the test free of the exact Windows error number.
    EXPECT_EQ(error.code(), std::errc::permission_denied) << error.what();
  }
}

}  // namespace
}  // namespace zandrel
