#pragma once

#include "QtPrinters.h"

#include <cctype>
#include <concepts>
#include <ostream>
#include <string>

namespace {

// A table case is shown, and its test named, by its `what`.
template <typename Case>
    requires requires(const Case &c) { { c.what } -> std::convertible_to<const char *>; }
void PrintTo(const Case &c, std::ostream *out)
{
    *out << c.what;
}

// "idle and empty" names its test "IdleAndEmpty".
struct NameFromWhat {
    template <typename Info>
    std::string operator()(const Info &info) const
    {
        std::string name;
        bool startsWord = true;
        for (const char *c = info.param.what; *c; ++c) {
            const auto ch = static_cast<unsigned char>(*c);
            if (std::isalnum(ch)) {
                name += startsWord ? char(std::toupper(ch)) : char(ch);
                startsWord = false;
            } else {
                startsWord = true;
            }
        }
        return name;
    }
};

} // namespace
