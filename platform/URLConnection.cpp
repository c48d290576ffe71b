#include "platform/URLConnection.h"

#include "platform/Text.h"
#include "platform/TlsLibrary.h"
#include "platform/UnhandledException.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslSocket>

#include <algorithm>
#include <utility>

namespace platform {

namespace {

// Errors below 200 mean the reply is incomplete or never came (network and
// proxy layer); from 200 on Qt only mirrors the HTTP status it received.
bool isTransportFailure(QNetworkReply::NetworkError error)
{
    return error != QNetworkReply::NoError && error < QNetworkReply::ContentAccessDenied;
}

// The name of the first header whose value holds a control character.
std::optional<QString> unsafeHeaderName(const URLConnection::HeaderList &headers)
{
    for (const auto &[name, value] : headers) {
        if (std::any_of(value.begin(), value.end(), [](QChar c) { return c.category() == QChar::Other_Control; }))
            return name;
    }
    return std::nullopt;
}

bool sameOrigin(const QUrl &a, const QUrl &b)
{
    const int unknownPort = -1;
    return a.scheme() == b.scheme() && a.host() == b.host()
        && a.port(unknownPort) == b.port(unknownPort) && !a.host().isEmpty();
}

QString noReplyMessage(std::chrono::milliseconds timeout)
{
    const double seconds = static_cast<double>(timeout.count()) / 1000.0;
    return QStringLiteral("No reply within %1 %2.")
        .arg(numberToText(seconds), seconds == 1.0 ? QStringLiteral("second") : QStringLiteral("seconds"));
}

QString tooLargeMessage()
{
    return QStringLiteral("The reply was too large (over %1 MB).").arg(URLConnection::kMaxContentBytes / (1024 * 1024));
}

} // namespace

URLConnection::URLConnection(QObject *parent)
    : QObject(parent)
{
    KeepTlsLibraryStateUntilExit();
    m_deadline.setSingleShot(true);
    connect(&m_deadline, &QTimer::timeout, this, [this] { callGuarded([this] { fail(m_deadlineMessage); }); });
}

URLConnection::~URLConnection()
{
    dropReply();
}

void URLConnection::SetRequestHeader(const QString &name, const QString &value)
{
    for (auto &header : m_headers) {
        if (header.first.compare(name, Qt::CaseInsensitive) == 0) {
            header.second = value;
            return;
        }
    }
    m_headers.append({name, value});
}

void URLConnection::SetRequestContent(const QString &content, const QString &mimeType)
{
    m_content = content.toUtf8();
    SetRequestHeader(QStringLiteral("Content-Type"), mimeType);
}

void URLConnection::Send(const QString &method, const QString &url, std::chrono::milliseconds timeout)
{
    dropReply();
    m_url = QUrl(url);
    const QByteArray content = std::exchange(m_content, QByteArray());

    // Refused here, the request still ends the way every other one does: with
    // one event, after Send() has returned.
    if (const std::optional<QString> unsafe = unsafeHeaderName(m_headers)) {
        m_deadlineMessage = unsafeHeaderReason(*unsafe);
        m_deadline.start(0);
        return;
    }

    QNetworkRequest request{m_url};
    for (const auto &[name, value] : std::as_const(m_headers))
        request.setRawHeader(name.toUtf8(), value.toUtf8());
    // Qt follows redirects unless told otherwise; each one that is followed
    // is checked in onRedirected() first.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         m_followRedirects ? QNetworkRequest::UserVerifiedRedirectPolicy
                                           : QNetworkRequest::ManualRedirectPolicy);
    if (m_sslConfiguration)
        request.setSslConfiguration(*m_sslConfiguration);

    if (!m_manager)
        m_manager = std::make_unique<QNetworkAccessManager>();
    m_reply = content.isEmpty() ? m_manager->sendCustomRequest(request, method.toUtf8())
                                : m_manager->sendCustomRequest(request, method.toUtf8(), content);
    // Qt holds no more of the body than the cap while it waits to be read.
    m_reply->setReadBufferSize(kMaxContentBytes);
    connect(m_reply, &QNetworkReply::metaDataChanged, this, [this] { callGuarded([this] { onMetaDataChanged(); }); });
    connect(m_reply, &QNetworkReply::readyRead, this, [this] { callGuarded([this] { onReadyRead(); }); });
    connect(m_reply, &QNetworkReply::redirected, this,
            [this](const QUrl &target) { callGuarded([&] { onRedirected(target); }); });
    connect(m_reply, &QNetworkReply::finished, this, [this] { callGuarded([this] { onFinished(); }); });
    m_deadlineMessage = noReplyMessage(timeout);
    m_deadline.start(timeout);
}

void URLConnection::setSslConfiguration(const QSslConfiguration &configuration)
{
    dropReply();
    m_sslConfiguration = configuration;
    // New trust may be given, but the server's certificate is always checked.
    m_sslConfiguration->setPeerVerifyMode(QSslSocket::VerifyPeer);
    m_manager.reset();
}

QString URLConnection::unsafeHeaderReason(const QString &name) const
{
    return QStringLiteral("The \"%1\" header holds a control character.").arg(name);
}

// A body announced as too long is refused before any of it arrives.
void URLConnection::onMetaDataChanged()
{
    const QVariant length = m_reply->header(QNetworkRequest::ContentLengthHeader);
    if (length.isValid() && length.toLongLong() > kMaxContentBytes)
        fail(tooLargeMessage());
}

void URLConnection::onReadyRead()
{
    takeAvailableContent();
}

bool URLConnection::takeAvailableContent()
{
    if (m_received.size() + m_reply->bytesAvailable() > kMaxContentBytes) {
        fail(tooLargeMessage());
        return false;
    }
    m_received += m_reply->readAll();
    return true;
}

void URLConnection::onRedirected(const QUrl &target)
{
    if (sameOrigin(target, m_url)) {
        emit m_reply->redirectAllowed();
        return;
    }
    // Not followed: the request ends with the redirect, as with redirects off.
    const QString url = m_url.toString();
    const int status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    dropReply();
    emit ContentReceived(url, status, QString());
}

void URLConnection::onFinished()
{
    if (!takeAvailableContent())
        return;
    m_deadline.stop();
    QNetworkReply *reply = std::exchange(m_reply, nullptr);
    reply->deleteLater();
    const QString content = QString::fromUtf8(std::exchange(m_received, QByteArray()));

    const QString url = reply->url().toString();
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!isTransportFailure(reply->error()) && status.isValid()) {
        emit ContentReceived(url, status.toInt(), content);
        return;
    }
    emit Error(url, reply->errorString());
}

void URLConnection::fail(const QString &message)
{
    const QString url = m_url.toString();
    dropReply();
    emit Error(url, message);
}

// A dropped reply is disconnected before it is aborted, so no event of it
// ever reaches this connection.
void URLConnection::dropReply()
{
    m_deadline.stop();
    m_received = QByteArray();
    if (!m_reply)
        return;
    QNetworkReply *reply = std::exchange(m_reply, nullptr);
    reply->disconnect(this);
    reply->abort();
    reply->deleteLater();
}

} // namespace platform
