#include "app/FontconfigWarmUp.h"

#include <fontconfig/fontconfig.h>

#include <locale.h>
#include <utility>

namespace startup {

namespace {

// The application object sets the process's locale from the environment
// while this thread runs, and glibc forbids setlocale() while another thread
// uses the locale; fontconfig reads the numbers of its configuration with
// localeconv() and strtod(), which a decimal-comma locale would misread. A
// locale of the thread's own is untouched by setlocale() and reads them
// as written.
void loadInCLocale(const std::function<void()> &load)
{
    const locale_t cLocale = ::newlocale(LC_ALL_MASK, "C", locale_t(0));
    // Without it there is no safe warm-up: fontconfig then loads when the
    // first font is asked for, as it would without one.
    if (cLocale == locale_t(0))
        return;
    ::uselocale(cLocale);
    load();
    ::uselocale(LC_GLOBAL_LOCALE);
    ::freelocale(cLocale);
}

} // namespace

FontconfigWarmUp::FontconfigWarmUp()
    : FontconfigWarmUp([] { FcInit(); })
{
}

FontconfigWarmUp::FontconfigWarmUp(std::function<void()> load)
    : m_loader([load = std::move(load)] { loadInCLocale(load); })
{
}

FontconfigWarmUp::~FontconfigWarmUp()
{
    wait();
}

void FontconfigWarmUp::wait()
{
    if (m_loader.joinable())
        m_loader.join();
}

} // namespace startup
