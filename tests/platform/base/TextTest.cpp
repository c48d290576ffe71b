/*
 * Checks the locale-free number formatting, line-ending replacement and Unicode-aware trimming in
 * platform's text helpers.
 */
#include "platform/base/Text.h"

#include "QtPrinters.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

struct NumberCase {
    double value;
    const char *text;
};

TEST(TextTest, DecimalTextNeverUsesAnExponent)
{
    const NumberCase cases[] = {
        {1, "1.0"},
        {0.85, "0.85"},
        {0.95, "0.95"},
        {0.1 + 0.2, "0.3"},
        {-2.5, "-2.5"},
        {1.0 / 3.0, "0.333333333333333"},
        {1e-20, "0.0"},
        {-1e-20, "0.0"},
        {1e20, "100000000000000000000.0"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(platform::decimalText(c.value), QString::fromLatin1(c.text)) << c.value;

    // The largest double is about 1.8e308, which has 309 integer digits; with ".0" that makes 311
    // characters.
    const QString largest = platform::decimalText(std::numeric_limits<double>::max());
    EXPECT_EQ(largest.size(), 311);
    EXPECT_TRUE(largest.startsWith(QStringLiteral("17976931348623157")));
    EXPECT_TRUE(largest.endsWith(QStringLiteral(".0")));
}

// Integers come out without a point, and no group separators appear whatever the locale.
TEST(TextTest, NumberToTextIsTheShortestExactFormWithoutLocale)
{
    const NumberCase cases[] = {
        {50, "50"},
        {25, "25"},
        {12.20703125, "12.20703125"},
        {0.1, "0.1"},
        {-1234567.5, "-1234567.5"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(platform::numberToText(c.value), QString::fromLatin1(c.text)) << c.value;
    EXPECT_EQ(platform::numberToText(qint64(-9000000000)), QStringLiteral("-9000000000"));
}

TEST(TextTest, EveryLineEndingBecomesTheOneGiven)
{
    // "\n\r\n" is two endings, a lone \n and then \r\n, so "d" is followed by two replaced
    // endings.
    const QString mixed = QStringLiteral("a\r\nb\rc\nd\n\r\n");
    EXPECT_EQ(platform::replaceLineEndings(mixed, QStringLiteral("\n")), QStringLiteral("a\nb\nc\nd\n\n"));
    EXPECT_EQ(platform::replaceLineEndings(mixed, QStringLiteral("\r\n")), QStringLiteral("a\r\nb\r\nc\r\nd\r\n\r\n"));
    // Without an ending given, kLineEnding is used.
    EXPECT_EQ(platform::replaceLineEndings(mixed), platform::replaceLineEndings(mixed, platform::kLineEnding));
}

TEST(TextTest, TrimmingUsesUnicodeWhitespace)
{
    // A no-break space and an em space count as whitespace, like tab and CR LF.
    const QString padded = QStringLiteral("\u00a0\t line \u2003\r\n");
    EXPECT_EQ(platform::trim(padded), QStringLiteral("line"));
    EXPECT_EQ(platform::trimLeft(padded), QStringLiteral("line \u2003\r\n"));
    EXPECT_EQ(platform::trimRight(padded), QStringLiteral("\u00a0\t line"));
    EXPECT_TRUE(platform::isBlank(QStringLiteral(" \u00a0\n")));
    EXPECT_FALSE(platform::isBlank(QStringLiteral(" x ")));
}

TEST(TextTest, TrimLeftWithAListRemovesListedStringsWhileTheTextStartsWithOne)
{
    const QStringList bullets{QStringLiteral("-"), QStringLiteral("*"), QStringLiteral("1."), QStringLiteral(" ")};
    // The listed strings are stripped again and again while one starts the text: "1.", " ", "-", "
    // ", "*", " ". The " - " inside stays.
    EXPECT_EQ(platform::trimLeft(QStringLiteral("1. - * Rain - falls"), bullets), QStringLiteral("Rain - falls"));
    EXPECT_EQ(platform::trimLeft(QStringLiteral("Rain"), bullets), QStringLiteral("Rain"));
    // Text made only of listed strings trims to a null string.
    EXPECT_EQ(platform::trimLeft(QStringLiteral("--"), bullets), QString());
}

} // namespace
