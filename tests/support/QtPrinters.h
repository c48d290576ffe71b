/*
 * GoogleTest calls a PrintTo overload for a value's type when an assertion fails. These print
 * strings and byte arrays quoted, string lists in braces, and sizes and rectangles as width x
 * height.
 */
#pragma once

#include <QByteArray>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

#include <ostream>

// Readable GoogleTest failure messages for Qt's text types (found by
// argument-dependent lookup, so include this before the assertions).
inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

inline void PrintTo(const QByteArray &bytes, std::ostream *out)
{
    *out << '"' << bytes.toStdString() << '"';
}

inline void PrintTo(const QStringList &texts, std::ostream *out)
{
    *out << '{';
    for (qsizetype i = 0; i < texts.size(); ++i) {
        if (i > 0)
            *out << ", ";
        PrintTo(texts.at(i), out);
    }
    *out << '}';
}

inline void PrintTo(QSize size, std::ostream *out)
{
    *out << size.width() << 'x' << size.height();
}

// Example: a 100 by 50 rectangle at (-10, 20) prints 100x50-10+20, because a negative coordinate
// carries its own sign.
inline void PrintTo(const QRect &rect, std::ostream *out)
{
    *out << rect.width() << 'x' << rect.height() << (rect.x() < 0 ? "" : "+") << rect.x()
         << (rect.y() < 0 ? "" : "+") << rect.y();
}
