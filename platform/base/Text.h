#pragma once

#include "platform/base/LineEnding.h"

#include <QString>
#include <QStringList>

namespace platform {

// Whitespace is what QChar::isSpace() says it is, in every helper below.
QString trim(const QString &text);
QString trimLeft(const QString &text);
QString trimRight(const QString &text);
bool isBlank(const QString &text);

// Removes the listed strings from the start for as long as the text begins
// with one of them.
QString trimLeft(const QString &text, const QStringList &listed);

// Turns every CR LF, lone CR and lone LF into the given line ending.
QString replaceLineEndings(const QString &text, const QString &lineEnding = kLineEnding);

// The decimal form numbers take in JSON text: an optional minus sign, at
// least one digit before the point, one to fifteen after it (rounded to
// fifteen decimals, trailing zeros dropped), never an exponent.
// 1 gives "1.0", 0.85 gives "0.85".
QString decimalText(double value);

// The shortest text that reads back as the same number, without locale
// (a point as separator, no grouping): 50 gives "50", 12.20703125 itself.
QString numberToText(double value);
QString numberToText(qint64 value);

} // namespace platform
