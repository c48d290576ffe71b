/*
 * Keeps one donation picture in a function-local static that DonatePayPal fills on demand and
 * forgetDonationPicture resets to null.
 */
#include "info_windows/DonationPicture.h"

#include "platform/ui/ApplicationFiles.h"

namespace {
QImage &cachedPicture()
{
    static QImage picture;
    return picture;
}
} // namespace

QImage DonatePayPal()
{
    QImage &picture = cachedPicture();
    if (picture.isNull())
        picture = platform::ApplicationFiles::openPicture(kDonationPictureFileName);
    return picture;
}

void forgetDonationPicture()
{
    cachedPicture() = QImage();
}
