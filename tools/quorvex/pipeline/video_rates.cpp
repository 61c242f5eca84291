/*
 * Works out a video's real frame rate from its packets' times. ProbeVideoRates collects the times
 * from the file and hands them to RatesFromTimes, which averages their spacing, snaps the result
 * to a common rate and judges whether the frames are evenly spaced. Whatever goes wrong on the way
 * leads back to the declared rate.
 */
#include "video_rates.h"

#include <algorithm>
#include <cmath>

namespace zandrel::quorvex {
namespace {

// Enough frames to see the rate through times rounded to a coarse clock.
constexpr std::size_t kFewestTimes = 8;
// Reading stops at this many times or after this many seconds of video, whichever comes first.
constexpr std::size_t kMostTimes = 300;
constexpr double kProbeSeconds = 10;
// A rate this close to a common one is that one; a stream whose frames all lie this close to
// their even spacing (besides one tick of rounding) is steady.
constexpr double kSameRate = 0.002;
constexpr double kSteadySpacing = 0.05;

// With a measured 29.97 and a declared 29, the declared rate is off by 3% and is refused; 30 is
// off by 0.1% and fits, but 30000/1001 is nearer and wins. On equal errors the later candidate is
// taken. When none fits, the rate becomes a fraction with terms up to 1001.
AVRational CommonRateNear(double rate, AVRational declared) {
  std::vector<AVRational> common{declared};
  for (int perSecond : {24, 30, 48, 60, 120}) common.push_back({perSecond * 1000, 1001});
  common.push_back({static_cast<int>(std::lrint(rate)), 1});
  AVRational best{0, 1};
  double bestError = kSameRate;
  for (const AVRational candidate : common) {
    // Skips an unknown declared rate and a measured one that rounds to 0.
    if (candidate.num <= 0 || candidate.den <= 0) continue;
    const double error = std::abs(av_q2d(candidate) / rate - 1);
    if (error <= bestError) {
      best = candidate;
      bestError = error;
    }
  }
  return best.num ? best : av_d2q(rate, 1001);
}

}  // namespace

VideoRates RatesFromTimes(std::vector<int64_t> times, AVRational timeBase, AVRational declared) {
  const VideoRates asDeclared{declared, declared};
  // Packets come in decoding order, which differs from display order with B-frames. Dropping
  // duplicates keeps the spacing above zero.
  std::sort(times.begin(), times.end());
  times.erase(std::unique(times.begin(), times.end()), times.end());
  if (times.size() < kFewestTimes || timeBase.num <= 0 || timeBase.den <= 0) return asDeclared;
  const double spacing =
      static_cast<double>(times.back() - times.front()) / static_cast<double>(times.size() - 1);
  const VideoRates measured{{0, 1}, CommonRateNear(1 / (spacing * av_q2d(timeBase)), declared)};
  bool steady = true;
  for (std::size_t i = 1; i < times.size(); ++i) {
    const double off = std::abs(static_cast<double>(times[i] - times[i - 1]) - spacing);
    // At 29.97 on a millisecond clock the spacing is about 33.4, so gaps of 33 and 34 pass within
    // 2.7 ticks, while a skipped frame's gap of 67 does not.
    steady = steady && off <= 1 + kSteadySpacing * spacing;
  }
  const bool declaredKnown = declared.num > 0 && declared.den > 0;
  return {steady || !declaredKnown ? measured.average : declared, measured.average};
}

VideoRates ProbeVideoRates(const std::string& path, int streamIndex, AVRational declared) {
  AVFormatContext* context = nullptr;
  // The prefix keeps a colon in the path from being read as a protocol name.
  const std::string url = "file:" + path;
  if (avformat_open_input(&context, url.c_str(), nullptr, nullptr) < 0) return {declared, declared};
  std::vector<int64_t> times;
  AVRational timeBase{0, 1};
  if (streamIndex < static_cast<int>(context->nb_streams)) {
    timeBase = context->streams[streamIndex]->time_base;
    // The probe's length in the stream's own ticks: 10000 for a clock of 1/1000 second.
    const int64_t span = static_cast<int64_t>(kProbeSeconds / av_q2d(timeBase));
    PacketPtr packet = NewPacket();
    while (times.size() < kMostTimes && av_read_frame(context, packet.get()) >= 0) {
      const int64_t time = packet->pts != AV_NOPTS_VALUE ? packet->pts : packet->dts;
      if (packet->stream_index == streamIndex && time != AV_NOPTS_VALUE) {
        if (!times.empty() && time - times.front() > span) break;
        times.push_back(time);
      }
      av_packet_unref(packet.get());
    }
  }
  avformat_close_input(&context);
  return RatesFromTimes(std::move(times), timeBase, declared);
}

}  // namespace zandrel::quorvex
