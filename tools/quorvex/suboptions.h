#pragma once

#include <optional>
#include <string>
#include <vector>

namespace zandrel::quorvex {

// One item of an MEncoder suboption list: "name" or "name=value".
struct Suboption {
  std::string name;
  std::optional<std::string> value;

  bool operator==(const Suboption&) const = default;
};

// The items of "name[=value]:name[=value]:...", in order; empty items are skipped.
std::vector<Suboption> SplitSuboptions(const std::string& text);

}  // namespace zandrel::quorvex
