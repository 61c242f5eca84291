#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <stdexcept>
#include <string>

#include "file_system.h"
#include "format_table.h"
#include "real_job.h"
#include "small_disk.h"

namespace zandrel::test {
namespace {

namespace fs = std::filesystem;

std::string Failure(const std::string& source, const std::string& reason) {
  return "Can't codec \"" + source + "\".\n" + reason;
}

struct BadSourceCase {
  const char* name;
  int format;
  bool truncated;  // else: not a video at all
};

TEST(RealConversionFailureTest, ASourceThatDoesNotDecodeLeavesNothingAndSaysSo) {
  const BadSourceCase cases[] = {
      {"truncated, one step", 0, true},
      {"truncated, two steps", 9, true},
      {"not a video, one step", 4, false},
      {"not a video, two steps", 11, false},
  };
  for (const BadSourceCase& c : cases) {
    SCOPED_TRACE(c.name);
    RealJob job;
    std::string source = job.media.Path() + "broken.rmvb";
    if (c.truncated) {
      // The headers and the start of the first packet: no frame can be decoded.
      fs::resize_file(job.Clip("broken.rmvb"), 1024);
    } else {
      source = job.media.Write("broken.rmvb", "Some notes, not a video.\n");
    }
    job.Convert(source, c.format);

    EXPECT_EQ(job.Verdict(),
              Failure(source, "The source is damaged or is not a RealMedia file."));
    EXPECT_TRUE(fs::is_empty(job.out.Path()));
    EXPECT_TRUE(fs::is_empty(job.temp.Path()));
  }
}

// A port on this machine that takes connections and counts them, without answering.
class LocalListener {
 public:
  LocalListener() : fd_(socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0)) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (bind(fd_, reinterpret_cast<sockaddr*>(&address), length) != 0 || listen(fd_, 16) != 0 ||
        getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
      throw std::runtime_error("cannot listen on the loopback");
    }
    port_ = ntohs(address.sin_port);
  }
  ~LocalListener() { close(fd_); }
  LocalListener(const LocalListener&) = delete;
  LocalListener& operator=(const LocalListener&) = delete;

  std::string Address() const { return "127.0.0.1:" + std::to_string(port_); }
  // The connections made so far; the system completes them whether or not anyone accepts.
  int Connections() {
    while (true) {
      const int connection = accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
      if (connection < 0) return connections_;
      close(connection);
      ++connections_;
    }
  }

 private:
  int fd_;
  int port_ = 0;
  int connections_ = 0;
};

// A source that is really a playlist or a stream description naming network addresses: both tools
// read files only, so nothing connects, and the source reads as damaged.
TEST(RealConversionFailureTest, APlaylistInDisguiseMakesNoConnection) {
  LocalListener listener;
  const std::string address = listener.Address();
  const struct {
    const char* name;
    std::string text;
  } cases[] = {
      {"HLS playlist", "#EXTM3U\n#EXT-X-TARGETDURATION:10\n#EXTINF:10.0,\nhttp://" + address +
                           "/clip.ts\n#EXT-X-ENDLIST\n"},
      {"HLS master playlist",
       "#EXTM3U\n#EXT-X-STREAM-INF:BANDWIDTH=100000\nhttp://" + address + "/clip.m3u8\n"},
      {"concatenation list", "ffconcat version 1.0\nfile http://" + address + "/clip.rm\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (const int format : {0, 9}) {
      RealJob job;
      const std::string source = job.media.Write("clip.rm", c.text);
      job.Convert(source, format);

      EXPECT_EQ(job.Verdict(),
                Failure(source, "The source is damaged or is not a RealMedia file."));
      EXPECT_EQ(listener.Connections(), 0);
      EXPECT_TRUE(fs::is_empty(job.out.Path()));
    }
  }
}

// Room enough for the job's check of the space before it starts.
constexpr std::uintmax_t kRoomyDisk = 32 * 1000 * 1000;

// Takes the room of the folder's file system but `leftBytes`, with a file of the test's own,
// once the step that writes the output starts: the disk fills up under the tool, past the job's
// check of the space before the start.
class DiskFiller {
 public:
  DiskFiller(RealJob& job, int format, std::uintmax_t leftBytes)
      : path_(job.out.Path() + "filler"),
        step_(IsTwoStep(kOutputFormats[format]) ? stTranscode : stEncode) {
    job.onMessages = [this, &job, leftBytes] {
      if (filled_ || job.job.Fields().FStep != step_) return;
      filled_ = true;
      struct statvfs space {};
      ASSERT_EQ(statvfs(job.out.Path().c_str(), &space), 0);
      const auto free = static_cast<off_t>(space.f_bavail * space.f_frsize);
      const int fd = open(path_.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
      ASSERT_GE(fd, 0);
      EXPECT_EQ(posix_fallocate(fd, 0, free - static_cast<off_t>(leftBytes)), 0);
      close(fd);
    };
  }
  bool Filled() const { return filled_; }
  // Takes the file away, so that only what the job left remains.
  void Remove() const { fs::remove(path_); }

 private:
  std::string path_;
  TStep step_;
  bool filled_ = false;
};

TEST(RealConversionFailureTest, AFullDiskIsAFailureThatLeavesNoCutOffFile) {
  for (const int format : {0, 1, 9}) {
    SCOPED_TRACE(kOutputFormats[format].caption);
    RealJob job;
    const SmallDisk disk(job.out.Path(), kRoomyDisk);
    if (!disk.Mounted()) GTEST_SKIP() << "mounting a small file system needs root";
    const DiskFiller filler(job, format, 96 * 1024);
    const std::string source = job.Clip("clip.rm", 30);
    job.Convert(source, format);
    ASSERT_TRUE(filler.Filled());
    filler.Remove();

    EXPECT_EQ(job.Verdict(), Failure(source, "The output folder's disk is full."));
    EXPECT_TRUE(fs::is_empty(job.out.Path()));
    EXPECT_TRUE(fs::is_empty(job.temp.Path()));
  }
}

// The disk fills up while the last few kilobytes are written: the container's index at the end
// of a MOV, 3GP or PSP file, the last packets of an MPEG-1 one. FFmpeg's own program exits with 0
// then; the file must count as failed all the same.
TEST(RealConversionFailureTest, ADiskThatFillsUpAtTheEndOfTheFileIsAFailure) {
  for (const int format : {0, 1, 8, 9, 10}) {
    SCOPED_TRACE(kOutputFormats[format].caption);
    RealJob whole;
    const std::string source = whole.Clip("clip.rm", 5);
    whole.Convert(source, format);
    const std::string output =
        whole.out.Path() + "clip" + std::string(kOutputFormats[format].suffix);
    ASSERT_TRUE(FileExists(output)) << whole.Verdict();
    const std::uintmax_t size = fs::file_size(PathFromText(output));

    RealJob job;
    const SmallDisk disk(job.out.Path(), kRoomyDisk);
    if (!disk.Mounted()) GTEST_SKIP() << "mounting a small file system needs root";
    // One page of memory short of the whole file.
    const DiskFiller filler(job, format, size - 4096);
    job.Convert(source, format);
    ASSERT_TRUE(filler.Filled());
    filler.Remove();

    EXPECT_EQ(job.Verdict(), Failure(source, "The output folder's disk is full."));
    EXPECT_TRUE(fs::is_empty(job.out.Path()));
    EXPECT_TRUE(fs::is_empty(job.temp.Path()));
  }
}

// A disk that cannot hold what the job is expected to write there is told of right after the
// probe: no tool converts anything and nothing is left.
TEST(RealConversionFailureTest, TooLittleRoomIsToldBeforeTheStartNamingTheDisk) {
  constexpr std::uintmax_t kSmall = 1000 * 1000;
  const struct {
    const char* name;
    int format;
    bool outputOnTheDisk;
    bool tempOnTheDisk;
    const char* needed;  // a 10-second clip's
  } cases[] = {
      {"the output's disk, one step", 0, true, false, "2.6 MB"},
      {"the output's disk, two steps", 1, true, false, "2.5 MB"},
      {"the temporary folder's disk", 9, false, true, "2.5 MB"},
      {"one disk for both", 9, true, true, "3.9 MB"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RealJob job;
    const std::string source = job.Clip("clip.rm", 10);
    const std::string folder = job.media.Path() + "usb";
    fs::create_directory(folder);
    const SmallDisk disk(folder, kSmall);
    if (!disk.Mounted()) GTEST_SKIP() << "mounting a small file system needs root";
    if (c.outputOnTheDisk) job.edits.output = folder;
    fs::create_directory(folder + "/tmp");
    const TempDirectoryOverride temp(c.tempOnTheDisk ? folder + "/tmp/" : job.temp.Path());
    std::set<int> steps;
    job.onMessages = [&] { steps.insert(job.job.Fields().FStep); };
    job.Convert(source, c.format);

    EXPECT_EQ(job.Verdict(), Failure(source, "Not enough free space: needs about " +
                                                 std::string(c.needed) + ", 1.0 MB free on " +
                                                 folder + "."));
    EXPECT_FALSE(steps.contains(stEncode)) << "the encoder was started";
    fs::remove(folder + "/tmp");
    EXPECT_TRUE(fs::is_empty(folder));
    EXPECT_TRUE(fs::is_empty(job.out.Path()));
    EXPECT_TRUE(fs::is_empty(job.temp.Path()));
  }
}

// Kills the running tool from outside once the file that its step writes has begun.
TEST(RealConversionFailureTest, AToolKilledMidStepIsAFailureThatLeavesNoFile) {
  const struct {
    const char* name;
    int format;
    TStep step;
  } cases[] = {{"encoder, one step", 0, stEncode}, {"transcoder, two steps", 1, stTranscode}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RealJob job;
    const std::string source = job.Clip("clip.rm", 30);
    bool killed = false;
    job.onMessages = [&] {
      if (killed || job.job.Fields().FStep != c.step) return;
      // The step's tool writes the output under its working name.
      const std::string& output = job.job.Fields().FOutputFile;
      if (!FileExists(output) || FileSizeOf(output) == 0) return;
      for (const pid_t tool : ChildProcesses()) killed |= kill(tool, SIGKILL) == 0;
    };
    job.Convert(source, c.format);

    ASSERT_TRUE(killed) << "the step ended before it could be killed";
    EXPECT_EQ(job.Verdict().substr(0, job.Verdict().find('\n')),
              "Can't codec \"" + source + "\".");
    EXPECT_TRUE(fs::is_empty(job.out.Path()));
    EXPECT_TRUE(fs::is_empty(job.temp.Path()));
  }
}

}  // namespace
}  // namespace zandrel::test
