#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

// Ends the fuzz run when a property does not hold; libFuzzer then keeps the
// input that broke it.
inline void require(bool holds, const char *property)
{
    if (holds)
        return;
    std::fprintf(stderr, "Property broken: %s\n", property);
    std::abort();
}

// The input as the program receives a body: bytes decoded as UTF-8.
inline QString bodyText(const std::uint8_t *data, std::size_t size)
{
    return QString::fromUtf8(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
}

inline bool hasLineBreak(const QString &text)
{
    return text.contains(u'\n') || text.contains(u'\r');
}
