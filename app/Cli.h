#pragma once

#include <iosfwd>
#include <memory>

namespace App {

// The `comicstage` program: parses the command line (run, check, play, shot, types) and runs the
// command. Returns the exit code: 0 done; 2 a bad story, input script or command line (each
// problem on `err` as FILE: LOCATION: MESSAGE); 1 an internal failure.
int Main(int argc, const char* const* argv, std::ostream& out, std::ostream& err);
// Main on the process's standard output and error: standard output goes through a buffer
// that keeps the reason of a failed write, so a trace that could not be written is reported
// (exit 1) rather than lost. What both programs' main functions run.
int MainOnStandardStreams(int argc, const char* const* argv);

// What a command built and no one looks at any more: when the command is the process's last
// work (MainOnStandardStreams), it is kept until the process ends, which gives its memory
// back at once instead of taking it apart object by object; otherwise (Main called in a
// test) it is released here.
void LeaveToProcessEnd(std::shared_ptr<const void> owned);

}  // namespace App
