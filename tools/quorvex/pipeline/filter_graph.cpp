/*
 * Builds libavfilter graphs from a plan: the source and sink are made first, the parsed filters
 * are hung on the source, optional conversion filters follow, and the sink closes the chain before
 * the graph is configured. The builders carry the chain's open end along as a filter and a pad, so
 * each optional step links to whatever came before it. A negative libavfilter result becomes an
 * EncodeFailure through Check.
 */
#include "filter_graph.h"

#include "encode_failure.h"

namespace zandrel::quorvex {
namespace {

// The ffmpeg program's scaler flags for the filters it adds to a graph.
constexpr const char* kScalerOptions = "flags=bicubic";

void Check(int result, const char* what) {
  if (result < 0) {
    throw EncodeFailure(std::string(what) + ": " + ErrorText(result), "cannot set up the filters");
  }
}

// The graph owns the filter it returns, so callers keep the plain pointer only as long as the
// graph lives.
AVFilterContext* AddFilter(AVFilterGraph& graph, const char* filter, const char* name,
                           const std::string& arguments) {
  AVFilterContext* context = nullptr;
  Check(avfilter_graph_create_filter(&context, avfilter_get_by_name(filter), name,
                                     arguments.empty() ? nullptr : arguments.c_str(), nullptr,
                                     &graph),
        "Error configuring the filters");
  return context;
}

void Link(AVFilterContext* from, unsigned fromPad, AVFilterContext* to) {
  Check(avfilter_link(from, fromPad, to, 0), "Error configuring the filters");
}

// Frees the whole linked list of open pads, but not the filters they name, which belong to the
// graph.
struct InOutFree {
  void operator()(AVFilterInOut* list) const { avfilter_inout_free(&list); }
};
using InOutPtr = std::unique_ptr<AVFilterInOut, InOutFree>;

// Puts the filters between the source and the first filter of the rest of the chain; returns
// the filter (and its pad) that the rest of the chain takes from.
std::pair<AVFilterContext*, unsigned> AddFilters(AVFilterGraph& graph, const std::string& filters,
                                                 AVFilterContext* source) {
  AVFilterInOut* inputs = nullptr;
  AVFilterInOut* outputs = nullptr;
  const int parsed = avfilter_graph_parse2(&graph, filters.c_str(), &inputs, &outputs);
  // Both lists are owned before the result is checked, so a failed parse frees them too.
  InOutPtr in(inputs);
  InOutPtr out(outputs);
  Check(parsed, "Error parsing the filters");
  // Each list holds the pads the text left open: null means none and a next entry means more than
  // one. "null" leaves one of each, while "split" leaves two outputs and is refused.
  if (!inputs || inputs->next || !outputs || outputs->next) {
    throw EncodeFailure(
        "Simple filtergraph '" + filters + "' was expected to have exactly 1 input and 1 output.",
        "cannot set up the filters");
  }
  Check(avfilter_link(source, 0, inputs->filter_ctx, inputs->pad_idx),
        "Error configuring the filters");
  return {outputs->filter_ctx, static_cast<unsigned>(outputs->pad_idx)};
}

FilterGraphPtr NewGraph() {
  FilterGraphPtr graph(avfilter_graph_alloc());
  if (!graph) throw std::bad_alloc();
  return graph;
}

// Must come after the last link: this is where libavfilter checks that every pad is connected,
// settles the formats and inserts the converters it needs.
void Configure(AVFilterGraph& graph) {
  Check(avfilter_graph_config(&graph, nullptr), "Error configuring the filters");
}

}  // namespace

FilterGraph BuildVideoGraph(const VideoGraphPlan& plan) {
  // The result owns the graph from the start, so a throw at a later step frees it with the filters
  // added so far.
  FilterGraph result{NewGraph()};
  AVFilterGraph& graph = *result.graph;
  // Set before any filter is added, as libavfilter requires of a graph's thread settings.
  if (!plan.threads.empty()) av_opt_set(&graph, "threads", plan.threads.c_str(), 0);
  // These options reach the scalers libavfilter inserts by itself; the graph frees the string,
  // hence the copy. The explicit scaler below is given the same flags in its arguments.
  graph.scale_sws_opts = av_strdup(kScalerOptions);

  std::string arguments =
      "video_size=" + std::to_string(plan.width) + "x" + std::to_string(plan.height) +
      ":pix_fmt=" + std::to_string(plan.pixelFormat) +
      ":time_base=" + std::to_string(plan.timeBase.num) + "/" + std::to_string(plan.timeBase.den) +
      ":pixel_aspect=" + std::to_string(plan.sampleAspectRatio.num) + "/" +
      std::to_string(plan.sampleAspectRatio.den);
  // A rate with a zero on either side is unknown and is left out of the arguments.
  if (plan.frameRate.num && plan.frameRate.den) {
    arguments += ":frame_rate=" + std::to_string(plan.frameRate.num) + "/" +
                 std::to_string(plan.frameRate.den);
  }
  result.source = AddFilter(graph, "buffer", "in", arguments);
  result.sink = AddFilter(graph, "buffersink", "out", "");

  auto [last, pad] = AddFilters(graph, plan.filters, result.source);
  // One nonzero side is enough to add the scaler; 1280 by 720 gives "1280:720:flags=bicubic".
  if (plan.outputWidth || plan.outputHeight) {
    AVFilterContext* scaler =
        AddFilter(graph, "scale", "scaler_out",
                  std::to_string(plan.outputWidth) + ":" + std::to_string(plan.outputHeight) + ":" +
                      kScalerOptions);
    Link(last, pad, scaler);
    last = scaler;
    // An added filter has a single output, so the open pad is 0 again, whatever pad the parsed
    // filters ended on.
    pad = 0;
  }
  if (!plan.pixelFormats.empty()) {
    AVFilterContext* format = AddFilter(graph, "format", "format", plan.pixelFormats);
    Link(last, pad, format);
    last = format;
    pad = 0;
  }
  Link(last, pad, result.sink);
  Configure(graph);
  return result;
}

FilterGraph BuildAudioGraph(const AudioGraphPlan& plan) {
  FilterGraph result{NewGraph()};
  AVFilterGraph& graph = *result.graph;
  av_opt_set(&graph, "aresample_swr_opts", "", 0);

  // Times count samples: at 48000 Hz the time base is 1/48000, and a frame of 1024 samples moves
  // the time on by 1024.
  std::string arguments = "time_base=1/" + std::to_string(plan.sampleRate) +
                          ":sample_rate=" + std::to_string(plan.sampleRate) + ":sample_fmt=" +
                          av_get_sample_fmt_name(static_cast<AVSampleFormat>(plan.sampleFormat));
  // Without a named layout the source is given the bare count, such as "channels=6".
  arguments += plan.channelLayout.empty() ? ":channels=" + std::to_string(plan.channels)
                                          : ":channel_layout=" + plan.channelLayout;
  result.source = AddFilter(graph, "abuffer", "in", arguments);
  result.sink = AddFilter(graph, "abuffersink", "out", "");
  // Lets the sink accept audio whose channel layout is unknown. The option belongs to the filter's
  // private data, which is why the child objects are searched.
  Check(av_opt_set_int(result.sink, "all_channel_counts", 1, AV_OPT_SEARCH_CHILDREN),
        "Error configuring the filters");

  auto [last, pad] = AddFilters(graph, plan.filters, result.source);
  if (!plan.outputFormats.empty()) {
    AVFilterContext* format = AddFilter(graph, "aformat", "format_out", plan.outputFormats);
    Link(last, pad, format);
    last = format;
    pad = 0;
  }
  Link(last, pad, result.sink);
  Configure(graph);
  return result;
}

}  // namespace zandrel::quorvex
