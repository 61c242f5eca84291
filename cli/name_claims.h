#pragma once

#include <string>

namespace zandrel {

// The names a job may choose for its files. A job picks the first free output name in its
// folder and the first free intermediate name in the temporary folder, but the tools create those
// files only later; two jobs running at once could thus pick the same name. Jobs whose claims
// overlap are never run at the same time.
//
// The output candidates of a source base B are B<suffix>, B(1)<suffix>, B(2)<suffix> ...; those
// of B and B(1) meet, so the claim strips every trailing "(N)" from B. The intermediate candidates
// are B.mp4 and B followed by eight hexadecimal digits .mp4; the claim strips such digits too.
// Claims are compared without regard to letter case, which some file systems ignore.
struct NameClaims {
  std::string output;        // the output folder, as one spelling, and the stripped base
  std::string intermediate;  // the stripped base; all intermediates share the temporary folder
};

NameClaims ClaimsOf(const std::string& source, const std::string& outputFolder);
// True when the two jobs could choose the same name.
bool ClaimsOverlap(const NameClaims& a, const NameClaims& b);

}  // namespace zandrel
