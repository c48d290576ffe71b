/*
 * Builds the license agreement as a list of lines and joins them once, taking the author credit
 * and contact details from the maker constants so that this text and the About window share one
 * source.
 */
#include "info_windows/LicenseTerms.h"

#include "info_windows/MakerDetails.h"
#include "platform/base/LineEnding.h"

#include <QStringList>

// The program name is inserted as given, so an empty name leaves "Software Title: " with nothing
// after it.
QString licenseTermsText(const QString &programName)
{
    // The emoji are spelled as code points: those with a variation selector
    // (U+FE0F) must keep it to show in colour.
    const QStringList lines = {
        QStringLiteral("\U0001F4C4 Donationware License Agreement"),
        QString(),
        QStringLiteral("Software Title: ") + programName,
        maker::kAuthorCredit,
        QString(),
        QStringLiteral("This software is donationware: it is free to use, and donations keep it going."),
        QString(),
        QStringLiteral("\U0001F4A1 If it helps you write songs, please consider a donation to support its development."),
        QString(),
        QStringLiteral("\u2696\uFE0F Terms of Use"),
        QStringLiteral(" - You may use this software free of charge, for personal and commercial songwriting."),
        QStringLiteral(" - You may share unmodified copies, provided this agreement goes with them."),
        QStringLiteral(" - You may not sell this software or present it as your own work."),
        QStringLiteral(" - The songs and lyrics you write with it belong to you."),
        QString(),
        QStringLiteral("\u26A0\uFE0F Disclaimer"),
        QStringLiteral("This software is provided \"as-is\", without warranty of any kind; you use it at your own risk."),
        QString(),
        QStringLiteral("\U0001F4AC Contact"),
        QStringLiteral("For donations, commercial licensing, or inquiries, please visit:"),
        QStringLiteral("\U0001F310 ") + maker::kWebAddress,
        QStringLiteral("\u2709\uFE0F ") + maker::kSupportEmail,
    };
    // Each empty QString becomes a blank line between sections, and join puts the line ending only
    // between entries, so the text ends on the last contact line with no trailing break.
    return lines.join(platform::kLineEnding);
}
