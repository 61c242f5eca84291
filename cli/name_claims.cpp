#include "name_claims.h"

#include <cctype>
#include <filesystem>

#include "file_names.h"
#include "file_system.h"

namespace zandrel {
namespace {

namespace fs = std::filesystem;

std::string LowerAscii(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

bool IsDigits(const std::string& text) {
  if (text.empty()) return false;
  for (char c : text) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  }
  return true;
}

// "Movie(2)(15)" gives "Movie".
std::string WithoutNumbers(std::string base) {
  while (!base.empty() && base.back() == ')') {
    const std::size_t open = base.rfind('(');
    if (open == std::string::npos || !IsDigits(base.substr(open + 1, base.size() - open - 2))) {
      break;
    }
    base.erase(open);
  }
  return base;
}

// "Movie0000ABCD" gives "Movie". A counter is written in upper case, but a name in lower case meets
// it where letter case is ignored.
std::string WithoutCounter(std::string base) {
  constexpr std::size_t kCounterDigits = 8;
  if (base.size() < kCounterDigits) return base;
  for (std::size_t i = base.size() - kCounterDigits; i < base.size(); ++i) {
    if (!std::isxdigit(static_cast<unsigned char>(base[i]))) return base;
  }
  base.erase(base.size() - kCounterDigits);
  return base;
}

std::string FolderIdentity(const std::string& folder) {
  std::error_code error;
  const fs::path canonical = fs::weakly_canonical(PathFromText(folder), error);
  const std::u8string text = (error ? PathFromText(folder) : canonical).u8string();
  return std::string(text.begin(), text.end());
}

}  // namespace

NameClaims ClaimsOf(const std::string& source, const std::string& outputFolder) {
  const std::string base = ChangeFileExt(ExtractFileName(source), "");
  // The folder ends the claim with a NUL: no file name holds one.
  return {LowerAscii(FolderIdentity(outputFolder)) + '\0' + LowerAscii(WithoutNumbers(base)),
          LowerAscii(WithoutCounter(base))};
}

bool ClaimsOverlap(const NameClaims& a, const NameClaims& b) {
  return a.output == b.output || a.intermediate == b.intermediate;
}

}  // namespace zandrel
