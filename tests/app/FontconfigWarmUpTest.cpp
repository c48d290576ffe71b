#include "app/FontconfigWarmUp.h"

#include <gtest/gtest.h>

#include <future>
#include <string>

#include <langinfo.h>
#include <locale.h>

namespace {

// What the load saw of the locale it reads numbers and text in.
struct SeenLocale {
    bool ownToTheThread = false;
    std::string decimalPoint;
    std::string codeset;
};

// The application object sets the process's locale while the fonts load:
// here to C.UTF-8, whose codeset differs from the C locale's and shows which
// one the load reads in.
TEST(FontconfigWarmUp, LoadsInTheCLocaleWhateverTheProcessSetsMeanwhile)
{
    const std::string before = ::setlocale(LC_ALL, nullptr);
    std::promise<void> localeSet;
    SeenLocale seen;
    startup::FontconfigWarmUp warmUp([&, set = localeSet.get_future().share()] {
        set.wait();
        seen.ownToTheThread = ::uselocale(locale_t(0)) != LC_GLOBAL_LOCALE;
        seen.decimalPoint = ::localeconv()->decimal_point;
        seen.codeset = ::nl_langinfo(CODESET);
    });
    const bool set = ::setlocale(LC_ALL, "C.UTF-8") != nullptr;
    localeSet.set_value();
    warmUp.wait();
    ::setlocale(LC_ALL, before.c_str());
    if (!set)
        GTEST_SKIP() << "the C.UTF-8 locale is missing";

    EXPECT_TRUE(seen.ownToTheThread);
    EXPECT_EQ(seen.decimalPoint, ".");
    EXPECT_EQ(seen.codeset, "ANSI_X3.4-1968") << "the load read in the process's locale";
}

} // namespace
