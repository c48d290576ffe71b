#pragma once

class QApplication;

namespace startup {

// Brings the program up on Qt's application object, runs it until the
// application quits and returns the process exit code: the application's
// own (0 after File > Exit or closing the main window), or 1 when the
// program could not start.
//
// In order: unhandled exceptions are reported in a message box from here
// on; the application gets a light palette, its name, version and icon; the
// shared menu bar is built before any window; the main window opens; the
// event loop runs. An exception on the way is reported and skips the rest.
int run(QApplication &application);

// The program's entry: starts loading the fonts, makes the application
// object from the command line and runs the program on it as run() does,
// the main window waiting for the fonts before it is made.
int launch(int argc, char **argv);

} // namespace startup
