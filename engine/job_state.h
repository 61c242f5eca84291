#pragma once

namespace zandrel {

// Where a conversion stands. The window shows idle looks in kIdle and busy looks otherwise.
enum class JobState {
  kIdle,         // nothing runs: the window takes a new command
  kProbing,      // the probe reads the source
  kEncoding,     // the encoder writes the output, or the intermediate file
  kTranscoding,  // the transcoder turns the intermediate file into the output
  kVerifying,    // the probe reads the output back
  kPaused,       // the running step's tool is paused: nothing moves on until it is resumed
  kEnding,       // the tools have ended: the verdict is given, or the next file is due
};

}  // namespace zandrel
