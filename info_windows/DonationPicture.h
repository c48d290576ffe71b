#pragma once

#include <QImage>
#include <QString>

// The donation picture shown in the About window, read from the application's
// own files on first use and kept for the rest of the run. A missing or
// unreadable file gives a null image and no message; the next call tries the
// file again.
QImage DonatePayPal();

// The file name of the donation picture among the application's files.
inline const QString kDonationPictureFileName = QStringLiteral("DonatePayPal.png");

// Forgets the kept picture, so that the next call reads the file again. The
// program never needs this; tests use it to start from a known state.
void forgetDonationPicture();
