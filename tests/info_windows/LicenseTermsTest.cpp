/*
 * Tests licenseTermsText, which builds the license text around a program name. The tests check its
 * line count and where its empty lines fall, the exact wording of the fixed lines, the shapes of
 * the free-form lines, and the name placed right after "Software Title: ". Lines come from
 * splitting on the platform line ending, and the tables number them from one.
 */
#include "info_windows/LicenseTerms.h"

#include "info_windows/MakerDetails.h"
#include "platform/base/LineEnding.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace {
QStringList termsLines()
{
    return licenseTermsText(QStringLiteral("Quillbrook")).split(platform::kLineEnding);
}
} // namespace

TEST(LicenseTerms, HasTwentyTwoLinesWithExactlySixEmptyOnes)
{
    const QString text = licenseTermsText(QStringLiteral("Quillbrook"));
    EXPECT_FALSE(text.endsWith(platform::kLineEnding));
    // 21 separators and none at the end give exactly 22 lines.
    EXPECT_EQ(text.count(platform::kLineEnding), 21);

    const QStringList lines = termsLines();
    ASSERT_EQ(lines.size(), 22);
    QList<int> emptyLines;
    for (int i = 0; i < lines.size(); ++i) {
        if (lines[i].isEmpty())
            emptyLines << i + 1;
    }
    // The positions are one-based, so 2 is the line right after the title.
    EXPECT_EQ(emptyLines, QList<int>({2, 5, 7, 9, 15, 18}));
}

TEST(LicenseTerms, LinesHaveTheirShapes)
{
    const QStringList lines = termsLines();
    ASSERT_EQ(lines.size(), 22);
    const struct {
        int line;
        QString text;
    } exact[] = {
        {1, QString::fromUcs4(U"\U0001F4C4 Donationware License Agreement")},
        {3, "Software Title: Quillbrook"},
        {4, maker::kAuthorCredit},
        {10, QString::fromUcs4(U"\u2696\uFE0F Terms of Use")},
        {16, QString::fromUcs4(U"\u26A0\uFE0F Disclaimer")},
        {19, QString::fromUcs4(U"\U0001F4AC Contact")},
        {20, "For donations, commercial licensing, or inquiries, please visit:"},
        {21, QString::fromUcs4(U"\U0001F310 ") + maker::kWebAddress},
        {22, QString::fromUcs4(U"\u2709\uFE0F ") + maker::kSupportEmail},
    };
    for (const auto &e : exact)
        EXPECT_EQ(lines[e.line - 1], e.text) << "line " << e.line;

    EXPECT_FALSE(lines[5].trimmed().isEmpty()) << "line 6";
    EXPECT_TRUE(lines[7].startsWith(QString::fromUcs4(U"\U0001F4A1 "))) << lines[7].toStdString();
    // The prefix is one pictograph outside the BMP (two UTF-16 units) plus a space, so three units
    // in all. A size above 3 means some text follows it.
    EXPECT_GT(lines[7].size(), 3);
    for (int line = 11; line <= 14; ++line) {
        EXPECT_TRUE(lines[line - 1].startsWith(" - ")) << "line " << line;
        // After trimming, " - " leaves only "-", so a length above 2 needs text after the dash.
        EXPECT_GT(lines[line - 1].trimmed().size(), 2) << "line " << line;
    }
    EXPECT_TRUE(lines[16].contains("\"as-is\"")) << lines[16].toStdString();
}

TEST(LicenseTerms, NamesTheProgramRightAfterTheColon)
{
    const QStringList lines = licenseTermsText(QString::fromUtf8("Chanson-Légère")).split(platform::kLineEnding);
    EXPECT_EQ(lines.value(2), QString::fromUtf8("Software Title: Chanson-Légère"));
    // An empty name still leaves the colon and its trailing space.
    EXPECT_EQ(licenseTermsText(QString()).split(platform::kLineEnding).value(2), "Software Title: ");
}
