#include "avi_start_choice.h"

#include <algorithm>
#include <cmath>

namespace zandrel::quorvex {
namespace {

struct Choice {
  std::vector<uint32_t> starts;
  double error = 0;  // the largest distance of a stream's start from its lead, moved alike
};

// Every stream at its nearest start to its lead moved by the shift (none before the file).
Choice Nearest(const std::vector<StreamLead>& streams, double shift) {
  Choice choice;
  for (const StreamLead& stream : streams) {
    const double wanted = stream.lead + shift;
    const double units = stream.unit > 0 ? std::max(0.0, std::round(wanted / stream.unit)) : 0;
    choice.starts.push_back(static_cast<uint32_t>(units));
    choice.error = std::max(choice.error, std::abs(units * stream.unit - wanted));
  }
  return choice;
}

}  // namespace

std::vector<uint32_t> ChooseAviStreamStarts(const std::vector<StreamLead>& streams) {
  if (streams.empty()) return {};
  const StreamLead& coarsest =
      *std::max_element(streams.begin(), streams.end(),
                        [](const StreamLead& a, const StreamLead& b) { return a.unit < b.unit; });
  if (coarsest.unit <= 0) return Nearest(streams, 0).starts;
  const double finest =
      std::min_element(streams.begin(), streams.end(),
                       [](const StreamLead& a, const StreamLead& b) { return a.unit < b.unit; })
          ->unit;
  const double nearest = std::round(coarsest.lead / coarsest.unit);
  Choice atNearest = Nearest(streams, nearest * coarsest.unit - coarsest.lead);
  if (atNearest.error <= finest / 2) return atNearest.starts;
  Choice oneLater = Nearest(streams, (nearest + 1) * coarsest.unit - coarsest.lead);
  return oneLater.error < atNearest.error ? oneLater.starts : atNearest.starts;
}

}  // namespace zandrel::quorvex
