#pragma once

// Scripts of well-behaved fake tools (see tests/fake_tool/fake_tool.cpp). The probe's report
// serves the source and every output alike: a complete conversion makes a file as long as the
// source, 10 s, with its video and audio.
namespace zandrel::test {

inline constexpr const char* kProbeScript =
    "print Input #0, rm, from 'clip.rmvb':\\n"
    "  Duration: 00:00:10.00, start: 0.000000, bitrate: 512 kb/s\\n"
    "  Stream #0:0: Video: rv40, yuv420p, 320x240, 25 fps\\n"
    "  Stream #0:1: Audio: cook, 44100 Hz, stereo\\n\n";
// Half way, writes its file, then reports the whole length done.
inline constexpr const char* kEncodeScript =
    "print Pos:   5.0s    120f ( 50%)  24.00fps Trem:   0min   1mb\\r\n"
    "write after:-o 1000\n"
    "print Pos:  10.0s    240f (100%)  24.00fps Trem:   0min   1mb\\n\n";
inline constexpr const char* kTranscodeScript =
    "print frame=  120 fps=0.0 q=2.0 size=  1kB time=00:00:05.00 bitrate= 100.0kbits/s\\r\n"
    "write last 2000\n"
    "print frame=  240 fps=0.0 q=2.0 size=  2kB time=00:00:10.00 bitrate= 100.0kbits/s\\n\n";
// What an encoder that ends well prints last: the whole source done.
inline constexpr const char* kWholeSourceDone = "print Pos:  10.0s    240f (100%) \\n\n";

}  // namespace zandrel::test
