#pragma once

#include <functional>
#include <thread>

namespace startup {

// fontconfig reads its configuration and its font cache the first time a
// font is asked for: the longest single step before the main window's first
// frame. A warm-up does that on a thread of its own, made before the
// application object, so that it runs while the program connects to the
// display and builds its menus. The thread reads in the C locale whatever
// the process's locale is or becomes meanwhile.
class FontconfigWarmUp {
public:
    FontconfigWarmUp();
    // Runs `load` in place of fontconfig's, on the same thread and terms.
    explicit FontconfigWarmUp(std::function<void()> load);
    ~FontconfigWarmUp();

    FontconfigWarmUp(const FontconfigWarmUp &) = delete;
    FontconfigWarmUp &operator=(const FontconfigWarmUp &) = delete;

    // Returns once the load is done. Call it before anything asks Qt for a
    // font: fontconfig does not wait for a load under way but makes its own.
    void wait();

private:
    std::thread m_loader;
};

} // namespace startup
