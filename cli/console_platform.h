#pragma once

#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

namespace zandrel {

// The folder of the running program, ending in the delimiter: where its tools lie.
std::string ProgramFolder();
// The arguments after the program's name, in UTF-8.
std::vector<std::string> CommandArguments(int argc, char** argv);
// Sets the console up for UTF-8 text and tells whether the stream is a terminal that takes the
// escapes that redraw lines in place.
bool PrepareLiveConsole(std::FILE* stream);
// The width of the terminal behind the stream; 80 when it cannot be told.
std::size_t ConsoleColumns(std::FILE* stream);

// Ctrl-C, SIGTERM and SIGHUP (on Windows Ctrl-C, Ctrl-Break and the console's or the session's
// end) ask the program to stop; on POSIX a second one ends it at once.
// A closed pipe (SIGPIPE) does not end the program either: see OutputClosed.
void CatchStopSignals();
bool StopRequested();
// The jobs have been stopped and their files deleted: a console that closes may end the program.
void StopsFinished();
// On POSIX, Ctrl-Z (SIGTSTP) asks the program to pause its tools, which run in process groups of
// their own that the terminal's signal does not reach; StopUntilContinued then stops the program
// itself until `fg` (SIGCONT). A Windows console has no such job control: nothing asks to pause.
void CatchPauseSignal();
bool PauseRequested();
void StopUntilContinued();
// The reader of the standard output or the standard error has gone, as "head -1" does.
bool OutputClosed();

}  // namespace zandrel
