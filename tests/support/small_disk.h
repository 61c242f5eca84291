#pragma once

#include <sys/mount.h>

#include <cstdint>
#include <string>

namespace zandrel::test {

// A small file system of its own (tmpfs) mounted on a folder for the life of the object. Only
// root may mount: a test that needs one skips when Mounted() is false.
class SmallDisk {
 public:
  SmallDisk(const std::string& folder, std::uintmax_t bytes) : folder_(folder) {
    const std::string options = "size=" + std::to_string(bytes);
    mounted_ = mount("zandrel-test", folder.c_str(), "tmpfs", 0, options.c_str()) == 0;
  }
  ~SmallDisk() {
    if (mounted_) umount2(folder_.c_str(), MNT_DETACH);
  }
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;
  bool Mounted() const { return mounted_; }

 private:
  std::string folder_;
  bool mounted_ = false;
};

}  // namespace zandrel::test
