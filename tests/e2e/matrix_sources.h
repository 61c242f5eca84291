#pragma once

#include <ostream>
#include <string>

#include "media_files.h"

namespace zandrel::test {

// One kind of source of the input matrix.
struct MatrixInput {
  const char* name;  // also the file's name
  ClipRecipe recipe;
  const char* extension;  // ".rm", ".rmvb" or ".RM"
};

// The input's name, as a test's parameter prints.
void PrintTo(const MatrixInput& input, std::ostream* out);

// The input's clip, made once for every test that asks for it (the first to ask makes it, in a
// folder of the build that the tests share) and named after the input and its recipe, so that a
// changed recipe makes a new clip. Throws when ffmpeg fails.
std::string MatrixSource(const MatrixInput& input);

}  // namespace zandrel::test
