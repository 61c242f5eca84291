#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace zandrel {

using ExistenceTest = std::function<bool(const std::string& path)>;
using TickSource = std::function<std::uint32_t()>;

// The text after the path's last delimiter (the whole text when it holds none).
std::string ExtractFileName(const std::string& path);
// The file name's text from its last "." to its end; empty when the name holds no ".".
std::string ExtractFileExt(const std::string& path);
// The path with the extension of its file name replaced by the given one (or the given one
// added when it has none).
std::string ChangeFileExt(const std::string& path, const std::string& extension);

// The first free output path in the folder for the source and the format's suffix: Movie.rmvb
// gives Movie<suffix>, then Movie(1)<suffix> ... Movie(100000)<suffix>; empty when all are taken.
std::string GetOutputFileName(const std::string& source, const std::string& folder,
                              const std::string& suffix, const ExistenceTest& exists = nullptr);

// The system's temporary folder ending in the delimiter; empty when the system gives none.
std::string GetTempDir();
// A system millisecond tick that wraps at 32 bits.
std::uint32_t TickCount32();
// A path at which no file exists: the name itself (in the temporary folder when it is a bare
// name), else the name with eight hexadecimal digits counted up from the tick before its
// extension. Throws std::runtime_error after 10,001 taken candidates.
std::string MakeTempFileName(const std::string& name, const ExistenceTest& exists = nullptr,
                             const TickSource& tick = nullptr);

}  // namespace zandrel
