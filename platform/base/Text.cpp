/*
 * Pure QString helpers with no shared state: whitespace trimming, line-ending rewriting, and
 * number formatting. decimalText formats through std::to_chars in fixed notation, so neither
 * exponent nor locale reaches the output, then trims zeros.
 */
#include "platform/base/Text.h"

#include <QLocale>

#include <array>
#include <charconv>
#include <cmath>

namespace platform {

QString trim(const QString &text)
{
    return text.trimmed();
}

QString trimLeft(const QString &text)
{
    qsizetype start = 0;
    while (start < text.size() && text.at(start).isSpace())
        ++start;
    return text.mid(start);
}

QString trimRight(const QString &text)
{
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1).isSpace())
        --end;
    return text.left(end);
}

bool isBlank(const QString &text)
{
    return trim(text).isEmpty();
}

QString trimLeft(const QString &text, const QStringList &listed)
{
    qsizetype start = 0;
    bool removed = true;
    while (removed) {
        removed = false;
        for (const QString &prefix : listed) {
            // An empty prefix would always match without advancing, looping forever, so it is
            // skipped.
            if (!prefix.isEmpty() && QStringView(text).mid(start).startsWith(prefix)) {
                start += prefix.size();
                removed = true;
                break;
            }
        }
    }
    return text.mid(start);
}

QString replaceLineEndings(const QString &text, const QString &lineEnding)
{
    QString result;
    result.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u'\r') {
            // CR LF is one ending, so "a\r\nb" gets one lineEnding, not two.
            if (i + 1 < text.size() && text.at(i + 1) == u'\n')
                ++i;
            result += lineEnding;
        } else if (c == u'\n') {
            result += lineEnding;
        } else {
            result += c;
        }
    }
    return result;
}

QString decimalText(double value)
{
    if (!std::isfinite(value))
        return QStringLiteral("null"); // JSON has no form for these
    // Fixed notation of the largest double takes 309 digits plus 15 decimals.
    std::array<char, 400> buffer{};
    const auto [end, error] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                            std::chars_format::fixed, 15);
    Q_ASSERT(error == std::errc());
    QString text = QString::fromLatin1(buffer.data(), end - buffer.data());
    qsizetype last = text.size();
    const qsizetype point = text.indexOf(u'.');
    // Keeps one digit after the point: "1.000000000000000" stops at "1.0", "0.850000000000000" at
    // "0.85".
    while (last > point + 2 && text.at(last - 1) == u'0')
        --last;
    text.truncate(last);
    // Negative zero, or a tiny negative like -1e-20, rounds to all zeros; the sign is dropped.
    if (text == QStringLiteral("-0.0"))
        return QStringLiteral("0.0");
    return text;
}

QString numberToText(double value)
{
    // Unlike decimalText, the 'g' format may use an exponent for very large or small values.
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

QString numberToText(qint64 value)
{
    return QString::number(value);
}

} // namespace platform
