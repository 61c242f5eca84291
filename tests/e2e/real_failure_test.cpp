#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mount.h>

#include <filesystem>
#include <string>

#include "file_system.h"
#include "format_table.h"
#include "real_job.h"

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

// A small file system of its own for the output folder, mounted for the test.
class SmallDisk {
 public:
  explicit SmallDisk(const std::string& folder) : folder_(folder) {
    mounted_ = mount("zandrel-test", folder.c_str(), "tmpfs", 0, "size=96k") == 0;
  }
  ~SmallDisk() {
    if (mounted_) umount2(folder_.c_str(), MNT_DETACH);
  }
  bool Mounted() const { return mounted_; }

 private:
  std::string folder_;
  bool mounted_ = false;
};

TEST(RealConversionFailureTest, AFullDiskIsAFailureThatLeavesNoCutOffFile) {
  for (const int format : {0, 1, 9}) {
    SCOPED_TRACE(kOutputFormats[format].caption);
    RealJob job;
    const SmallDisk disk(job.out.Path());
    if (!disk.Mounted()) GTEST_SKIP() << "mounting a small file system needs root";
    const std::string source = job.Clip("clip.rm", 30);
    job.Convert(source, format);

    EXPECT_EQ(job.Verdict(), Failure(source, "The output folder's disk is full."));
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
    const std::string output = job.out.Path() + (c.format == 0 ? "clip.mp4" : "clip.mpg");
    bool killed = false;
    job.onMessages = [&] {
      if (killed || job.job.Fields().FStep != c.step) return;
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
