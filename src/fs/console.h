// What a command-line program needs of its process: its arguments as UTF-8, standard streams
// that pass bytes unchanged, and a word when the user interrupts it.
#pragma once

#include <string>
#include <vector>

namespace kw::fs
{

// The program's arguments as UTF-8: here as given; on Windows read anew from the UTF-16 the
// system keeps, as the ANSI code page of `argv` loses every character it lacks.
std::vector<std::string> programArguments(int argc, char **argv);

// Standard output and error pass bytes unchanged (on Windows binary, not text: no CR before
// each LF) and a Windows console shows UTF-8.
void prepareStandardStreams();

// Runs `clear` when the user interrupts the program (Ctrl+C, a termination request); then
// the program ends as it would have. `clear` may only write (writeStandardErrorInSignal).
void whenInterrupted(void (*clear)());

} // namespace kw::fs
