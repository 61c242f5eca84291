#pragma once

#include <string>
#include <vector>

namespace zandrel::kestrune {

// A line that names one input file and nothing else ("-i FILE"): it asks what the file holds and
// writes nothing.
bool IsProbeLine(const std::vector<std::string>& arguments);

// Reads the file (a path) as ffmpeg reads an input, under the same rules as the inputs of every
// other line, and prints to standard error what ffmpeg prints for such a line after its banner:
// the input's streams and length ("Input #0, ...", "Duration: ...", "Stream #0:0: ..."), or why
// it could not be read, then "At least one output file must be specified". Between the two, a
// line of its own for each video and audio stream tells how far into the file that stream
// reaches, from all its packets: "Length of stream #0:1 (audio): 9.984 s, 431 packets". Each line
// is written whole. Returns ffmpeg's status for such a line, 1.
int ProbeInput(const std::string& path);

}  // namespace zandrel::kestrune
