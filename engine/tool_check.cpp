/*
 * Recognises the two tool programs by comparing four bytes of each file with the signatures set at
 * build time.
 */
#include "tool_check.h"

#include <fstream>

#include "command_lines.h"
#include "file_system.h"
#include "tool_signatures_config.h"

namespace zandrel {
namespace {

constexpr std::streamoff kSampleBlockOffset = 1024;
constexpr std::size_t kSampleBlockSize = 1024;
// Positions within the block, so the first is file offset 1024 + 100 = 1124. Their order must
// match that of the signature's bytes.
constexpr std::array<std::size_t, 4> kSampledPositions{100, 110, 120, 130};

}  // namespace

ToolSignatures BuiltToolSignatures() {
  return {ToolSignature{ZANDREL_ENCODER_SIGNATURE}, ToolSignature{ZANDREL_TRANSCODER_SIGNATURE}};
}

bool VerifyToolFile(const std::string& path, const ToolSignature& expected) {
  std::ifstream file(PathFromText(path), std::ios::binary);
  if (!file) return false;
  std::array<char, kSampleBlockSize> block{};
  file.seekg(kSampleBlockOffset);
  file.read(block.data(), block.size());
  // A file that ends before offset 2048 fails here, even if the sampled bytes were read.
  if (!file || file.gcount() != static_cast<std::streamsize>(block.size())) return false;
  for (std::size_t i = 0; i < kSampledPositions.size(); ++i) {
    // Without the cast, a byte above 127 would be negative where char is signed and never match.
    if (static_cast<std::uint8_t>(block[kSampledPositions[i]]) != expected[i]) return false;
  }
  return true;
}

bool CheckTools(const std::string& appDir, const ToolSignatures& signatures) {
  // The folder must end in its delimiter, as none is added.
  const std::string encoder = appDir + kEncoderFileName;
  const std::string transcoder = appDir + kTranscoderFileName;
  return FileExists(encoder) && FileExists(transcoder) &&
         VerifyToolFile(encoder, signatures.encoder) &&
         VerifyToolFile(transcoder, signatures.transcoder);
}

}  // namespace zandrel
