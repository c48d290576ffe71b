/*
 * Tests displayedProgramName and versionText. displayedProgramName removes a trailing ".exe" in
 * any letter case and nothing else. versionText joins three numbers with dots whatever the default
 * locale is.
 */
#include "info_windows/ProgramIdentity.h"

#include <QLocale>

#include <gtest/gtest.h>

TEST(ProgramIdentity, DisplayedNameDropsOnlyATrailingExeInAnyCase)
{
    // ".exe" alone becomes empty, while "Quillbrook.exe.bak" and "notes.exe2" are kept whole, so
    // only ".exe" at the very end is removed.
    const struct {
        QString executable;
        QString shown;
    } cases[] = {
        {"Quillbrook", "Quillbrook"},
        {"Quillbrook.exe", "Quillbrook"},
        {"QUILLBROOK.EXE", "QUILLBROOK"},
        {"Quillbrook.Exe", "Quillbrook"},
        {QString::fromUtf8("Chanson-Légère.exe"), QString::fromUtf8("Chanson-Légère")},
        {QString::fromUtf8("Chanson-Légère"), QString::fromUtf8("Chanson-Légère")},
        {"Q", "Q"},
        {".exe", ""},
        {"Quillbrook.exe.bak", "Quillbrook.exe.bak"},
        {"notes.exe2", "notes.exe2"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(displayedProgramName(c.executable), c.shown) << c.executable.toStdString();
}

TEST(ProgramIdentity, VersionTextIgnoresTheLocale)
{
    const QLocale previous;
    // German formatting groups thousands with a dot, so 1000 would come out as "1.000". Expecting
    // "1000.12.3" shows that the digits are not formatted by the locale.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(versionText(1, 0, 0), "1.0.0");
    EXPECT_EQ(versionText(1000, 12, 3), "1000.12.3");
    EXPECT_EQ(versionText(12345678, 0, 99), "12345678.0.99");
    // Only EXPECT checks come before this line, so the locale is restored even when one of them
    // fails.
    QLocale::setDefault(previous);
}
