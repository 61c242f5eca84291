#include "matrix_sources.h"

#include <filesystem>
#include <functional>
#include <random>
#include <sstream>
#include <vector>

namespace zandrel::test {
namespace {

namespace fs = std::filesystem;

fs::path PathOf(const std::string& text) {
  return fs::path(std::u8string(text.begin(), text.end()));
}

// The recipe's ffmpeg arguments, the output's path left out, as a short hexadecimal text. The
// command is made for the sources' folder, a path that Wine can name on its host too.
std::string RecipeKey(const ClipRecipe& recipe) {
  std::vector<std::string> command = FlashAndBeepClipCommand(ZANDREL_MATRIX_SOURCES, recipe);
  command.pop_back();
  std::string joined;
  for (const std::string& argument : command) joined += argument + '\n';
  std::ostringstream key;
  key << std::hex << std::hash<std::string>{}(joined);
  return key.str();
}

}  // namespace

void PrintTo(const MatrixInput& input, std::ostream* out) { *out << input.name; }

std::string MatrixSource(const MatrixInput& input) {
  const std::string folder = ZANDREL_MATRIX_SOURCES;
  fs::create_directories(PathOf(folder));
  const std::string path = folder + input.name + "-" + RecipeKey(input.recipe) + input.extension;
  if (fs::exists(PathOf(path))) return path;
  // Tests that run side by side may make the same clip: each writes its own file and renames it
  // into place whole, so that none reads a clip being written.
  std::random_device random;
  const std::string part = path + "." + std::to_string(random()) + ".part";
  WriteFlashAndBeepClip(part, input.recipe);
  fs::rename(PathOf(part), PathOf(path));
  return path;
}

}  // namespace zandrel::test
