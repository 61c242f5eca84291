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
// The reader of the standard output or the standard error has gone, as "head -1" does.
bool OutputClosed();

}  // namespace zandrel
