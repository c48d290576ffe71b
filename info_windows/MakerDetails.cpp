/*
 * Derives the maker's URLs from the string constants, building the donation URL part by part so
 * that the button id goes in as a query item.
 */
#include "info_windows/MakerDetails.h"

#include <QUrlQuery>

namespace maker {

QUrl webSiteUrl()
{
    return QUrl(kWebAddress);
}

QString webSiteHost()
{
    return webSiteUrl().host();
}

QUrl donationPageUrl()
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
