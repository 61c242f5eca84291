/*
 * Cuts a list at its colons and each item at its first equals sign: "a=1::b=c=d" gives a with "1"
 * and b with "c=d". "a=" has an empty value, "a" none.
 */
#include "suboptions.h"

namespace zandrel::quorvex {

std::vector<Suboption> SplitSuboptions(const std::string& text) {
  std::vector<Suboption> items;
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find(':', start);
    if (end == std::string::npos) end = text.size();
    const std::string item = text.substr(start, end - start);
    if (!item.empty()) {
      const std::size_t equals = item.find('=');
      if (equals == std::string::npos) {
        items.push_back({item, std::nullopt});
      } else {
        items.push_back({item.substr(0, equals), item.substr(equals + 1)});
      }
    }
    start = end + 1;
  }
  return items;
}

}  // namespace zandrel::quorvex
