/*
 * Checks how output and temporary names are built where "/" is the folder delimiter, and how files
 * are measured, found and deleted. Tests that pass a lambda decide for themselves which names are
 * taken, and a fixed tick sets where the temporary counter starts, so collisions and limits come
 * out exactly without files on disk. The other tests work on real entries in a TempFolder of their
 * own.
 */
#include "file_names.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "file_system.h"
#include "format_table.h"
#include "tool_sandbox.h"

namespace zandrel {
namespace {

using test::TempFolder;

// A dot counts only after the last delimiter: "/v.d/Movie" has no extension, so ChangeFileExt
// appends ".mp4" instead of cutting the folder name at its dot.
TEST(FileNames, FileNamePartsFollowTheLastDelimiterAndDot) {
  EXPECT_EQ(ExtractFileName("/v/Clip.RM"), "Clip.RM");
  EXPECT_EQ(ExtractFileName("Clip.RM"), "Clip.RM");
  EXPECT_EQ(ExtractFileName("/v/a:b.rm"), "a:b.rm");  // ":" is no delimiter here
  EXPECT_EQ(ExtractFileExt("/v.d/Movie"), "");
  EXPECT_EQ(ChangeFileExt("a.rm.b.rm", ".mp4"), "a.rm.b.mp4");
  EXPECT_EQ(ChangeFileExt("/v.d/Movie", ".mp4"), "/v.d/Movie.mp4");
}

// The format is an index into kOutputFormats. A suffix can hold more than an extension: format 2
// turns Movie.rmvb into Movie-divx.avi.
struct OutputNameCase {
  const char* source;
  int format;
  const char* expectedName;
};

TEST(GetOutputFileName, SuffixTakesThePlaceOfTheExtension) {
  const OutputNameCase cases[] = {
      {"/v/Clip.RM", 0, "Clip.mp4"},     {"/v/Movie.rmvb", 2, "Movie-divx.avi"},
      {"/v/Clip.rm", 1, "Clip.mpg"},     {"/v/Clip.rm", 6, "Clip-xbox.wmv"},
      {"/v/a.rm.b.rm", 0, "a.rm.b.mp4"}, {"/v/Movie", 0, "Movie.mp4"},
      {"/v.x/Movie", 11, "Movie.mp3"},   {"Movie.rmvb", 9, "Movie.mov"},
  };
  auto nothingTaken = [](const std::string&) { return false; };
  for (const auto& c : cases) {
    const std::string suffix(kOutputFormats[c.format].suffix);
    EXPECT_EQ(GetOutputFileName(c.source, "/out", suffix, nothingTaken),
              std::string("/out/") + c.expectedName)
        << c.source;
  }
}

TEST(GetOutputFileName, CountsPastTakenNamesAndIgnoresFolders) {
  TempFolder out;
  out.Write("Clip.mp4", "x");
  out.Write("Clip(1).mp4", "x");
  // Clip.mp4 and Clip(1).mp4 are files and so taken. This one is a folder, which the default check
  // does not count, so its name is the one returned.
  std::filesystem::create_directory(out.Path() + "Clip(2).mp4");
  EXPECT_EQ(GetOutputFileName("/v/Clip.RM", out.Path(), ".mp4"), out.Path() + "Clip(2).mp4");
  // The folder with and without its trailing delimiter gives one delimiter.
  const std::string bare = out.Path().substr(0, out.Path().size() - 1);
  EXPECT_EQ(GetOutputFileName("/v/Clip.RM", bare, ".mp4"), out.Path() + "Clip(2).mp4");
}

TEST(GetOutputFileName, GivesNothingWhenAllCandidatesAreTaken) {
  std::size_t asked = 0;
  std::string last;
  auto allTaken = [&](const std::string& path) {
    ++asked;
    last = path;
    return true;
  };
  EXPECT_EQ(GetOutputFileName("/v/Clip.rm", "/out", ".mp4", allTaken), "");
  // The plain name and the numbers 1 to 100000 make 100001 questions. When each is taken the
  // result is an empty string, not an exception.
  EXPECT_EQ(asked, 100001u);
  EXPECT_EQ(last, "/out/Clip(100000).mp4");

  // With just the last candidate free, that name is still given: the limit of 100000 is inclusive.
  auto lastFree = [](const std::string& path) { return path != "/out/Clip(100000).mp4"; };
  EXPECT_EQ(GetOutputFileName("/v/Clip.rm", "/out", ".mp4", lastFree), "/out/Clip(100000).mp4");
}

TEST(MakeTempFileName, BareNamesGoToTheTemporaryFolder) {
  EXPECT_FALSE(GetTempDir().empty());
  EXPECT_EQ(GetTempDir().back(), '/');
  auto nothingTaken = [](const std::string&) { return false; };
  // The folder and the bare name are joined with nothing between them, which is why GetTempDir has
  // to end in a delimiter. A name with a folder of its own is kept as it is.
  EXPECT_EQ(MakeTempFileName("Clip.mp4", nothingTaken), GetTempDir() + "Clip.mp4");
  EXPECT_EQ(MakeTempFileName("/work/Clip.mp4", nothingTaken), "/work/Clip.mp4");
}

TEST(MakeTempFileName, TakenNameGetsAHexCounterFromTheTick) {
  // The plain name and the one with the starting tick, 000000FF, are both taken, so the counter
  // moves on to 00000100. It is written as eight hex digits before the extension.
  std::set<std::string> taken{"/t/Clip.mp4", "/t/Clip000000FF.mp4"};
  auto exists = [&](const std::string& path) { return taken.count(path) > 0; };
  auto tick = [] { return std::uint32_t{0xFF}; };
  EXPECT_EQ(MakeTempFileName("/t/Clip.mp4", exists, tick), "/t/Clip00000100.mp4");

  taken = {"/t/Movie"};
  // Without an extension the name still ends in a dot after the counter.
  EXPECT_EQ(MakeTempFileName("/t/Movie", exists, tick), "/t/Movie000000FF.");
  // A "*" marks the place of the counter, which then replaces it instead of going before the
  // extension.
  taken = {"/t/a*b.mp4"};
  EXPECT_EQ(MakeTempFileName("/t/a*b.mp4", exists, tick), "/t/a000000FFb.mp4");
}

TEST(MakeTempFileName, CounterWrapsAndStopsTenThousandPastTheStart) {
  std::vector<std::string> asked;
  auto allTaken = [&](const std::string& path) {
    asked.push_back(path);
    return true;
  };
  // Two steps below the 32-bit wrap: the counter runs FFFFFFFE, FFFFFFFF, 00000000, and the start
  // plus 10000 (0x2710) wraps to 0000270E.
  auto tick = [] { return std::uint32_t{0xFFFFFFFE}; };
  try {
    MakeTempFileName("/t/Clip.mp4", allTaken, tick);
    FAIL() << "no error raised";
  } catch (const std::runtime_error& error) {
    EXPECT_STREQ(error.what(), "Can't create temp file \"/t/Clip{UniqueID}.mp4\".");
  }
  // One question is for the plain name, the other 10001 are for the counters from the start to the
  // start plus 10000, both included.
  ASSERT_EQ(asked.size(), 1u + 10001u);
  EXPECT_EQ(asked[1], "/t/ClipFFFFFFFE.mp4");
  EXPECT_EQ(asked[2], "/t/ClipFFFFFFFF.mp4");
  EXPECT_EQ(asked[3], "/t/Clip00000000.mp4");
  EXPECT_EQ(asked.back(), "/t/Clip0000270E.mp4");  // start + 10000, wrapped
}

TEST(FileSizeOf, MeasuresEmptyAndHugeSparseFiles) {
  TempFolder folder;
  EXPECT_EQ(FileSizeOf(folder.Write("empty", "")), 0u);
  const std::string huge = folder.Path() + "huge";
  { std::ofstream(huge).put('x'); }
  // The file grows to 5 GiB without that much data being written. A size cut to 32 bits would come
  // out as 1 GiB and fail the check.
  std::filesystem::resize_file(huge, 5368709120ULL);
  EXPECT_EQ(FileSizeOf(huge), 5368709120ULL);
}

TEST(FileSizeOf, RaisesAnInOutErrorForAnEntryThatCannotBeOpened) {
  TempFolder folder;
  const std::string path = folder.Path() + "socket";
  // A bound Unix socket leaves an entry in the folder that exists but cannot be opened as a file,
  // so FileExists says yes while FileSizeOf has to raise.
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // The copy stops one byte short of the array, so the zero set by the initializer still ends the
  // path.
  path.copy(address.sun_path, sizeof address.sun_path - 1);
  ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ::close(fd);
  ASSERT_TRUE(FileExists(path));
  EXPECT_THROW(FileSizeOf(path), InOutError);
  EXPECT_THROW(FileSizeOf(folder.Path() + "missing"), InOutError);
}

TEST(FileExistence, FoldersAndEmptyPathsAreNoFiles) {
  TempFolder folder;
  EXPECT_FALSE(FileExists(""));
  EXPECT_FALSE(DirectoryExists(""));
  // An existing folder is not a file, and below an existing file is not a folder: the two checks
  // exclude each other.
  EXPECT_FALSE(FileExists(folder.Path()));
  EXPECT_TRUE(DirectoryExists(folder.Path()));
  const std::string file = folder.Write("\xC3\xA9t\xC3\xA9 clip.rm", "x");
  EXPECT_TRUE(FileExists(file));
  EXPECT_FALSE(DirectoryExists(file));
  DeleteFileQuietly(file);
  EXPECT_FALSE(FileExists(file));
  DeleteFileQuietly(file);  // a second time fails quietly
}

}  // namespace
}  // namespace zandrel
