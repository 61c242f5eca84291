#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace zandrel {

// The bytes of a tool file at offsets 1124, 1134, 1144 and 1154, which tell the accepted build.
using ToolSignature = std::array<std::uint8_t, 4>;

struct ToolSignatures {
  ToolSignature encoder;
  ToolSignature transcoder;
};

// The signatures of the tool builds this program was built with.
ToolSignatures BuiltToolSignatures();

// True when the file holds at least 2048 bytes and its four sampled bytes equal the expected
// ones. Reads only, without locking; any failure reads as false.
bool VerifyToolFile(const std::string& path, const ToolSignature& expected);

// True when both tool files exist in the program's folder and pass VerifyToolFile; stops at the
// first failure.
bool CheckTools(const std::string& appDir, const ToolSignatures& signatures);

}  // namespace zandrel
