#pragma once

#include <QString>

// The donationware terms shown in the License Agreement window: 22 lines
// joined by the platform line ending, with none after the last. The program
// is named by its displayed name.
QString licenseTermsText(const QString &programName);
