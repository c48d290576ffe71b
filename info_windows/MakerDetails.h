#pragma once

#include <QString>
#include <QUrl>

// Who makes the program and where to reach them: the one place for the
// addresses shown in the About and License Agreement windows.
//
// PLACEHOLDERS: the web site, e-mail address, donation host and donation
// button id below are stand-ins under the reserved "example" top-level domain
// until the real ones are settled. Replace them here and nowhere else.
namespace maker {

inline const QString kWebAddress = QStringLiteral("https://www.tarnwell.example");
inline const QString kSupportEmail = QStringLiteral("support@tarnwell.example");
inline const QString kDonationHost = QStringLiteral("donate.payments.example");
inline const QString kDonationButtonId = QStringLiteral("PLACEHOLDER-BUTTON-ID");

// The credits, shared by the About window and the license terms.
inline const QString kAuthorCredit = QStringLiteral("By Tarnwell Software");
inline const QString kCopyrightLabel = QStringLiteral("Copyright \u00A9 ");
inline const QString kCopyrightDate = QStringLiteral("2026");
inline const QString kCopyrightHolder = QStringLiteral("Tarnwell Software");

// The maker's home page: the web address with no path and no query.
QUrl webSiteUrl();
// The host of the home page, as the About window's link shows it.
QString webSiteHost();
// The donation page: "/donate/" on the donation host with the button id.
QUrl donationPageUrl();

} // namespace maker
