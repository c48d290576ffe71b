#include "info_windows/MakerDetails.h"

#include <QUrlQuery>

namespace maker {

QUrl WebSiteUrl()
{
    return QUrl(kWebAddress);
}

QString WebSiteHost()
{
    return WebSiteUrl().host();
}

QUrl DonationPageUrl()
{
    QUrl url;
    url.setScheme(QStringLiteral("https"));
    url.setHost(kDonationHost);
    url.setPath(QStringLiteral("/donate/"));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("hosted_button_id"), kDonationButtonId);
    url.setQuery(query);
    return url;
}

} // namespace maker
