#pragma once

class winMain;

// The program's one main window. The first call of instance() builds the
// window with everything that works in it and shows it; later calls return
// the same window while it is open. A closed main window is deleted, and the
// next call builds a new one.
class MainWindowAssembly {
public:
    static winMain &instance();

private:
    static winMain *assemble();
};
