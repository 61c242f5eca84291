#include <windows.h>

#include <algorithm>
#include <vector>

#include "free_space.h"
#include "wide_text.h"

namespace zandrel {

std::optional<FolderSpace> SpaceOf(const std::string& folder) {
  const std::wstring path = WideFromUtf8(folder);
  ULARGE_INTEGER available{};
  if (!GetDiskFreeSpaceExW(path.c_str(), &available, nullptr, nullptr)) return std::nullopt;
  // The volume's root ("E:\", "\\server\share\", a mounted folder), never longer than the path.
  std::vector<wchar_t> volume(std::max<std::size_t>(path.size() + 2, MAX_PATH + 1));
  if (!GetVolumePathNameW(path.c_str(), volume.data(), static_cast<DWORD>(volume.size()))) {
    return std::nullopt;
  }
  return FolderSpace{available.QuadPart, Utf8FromWide(volume.data())};
}

}  // namespace zandrel
