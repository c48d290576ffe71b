#include "platform/URLConnection.h"

#include "platform/Text.h"
#include "platform/TlsLibrary.h"
#include "platform/UnhandledException.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslSocket>
#include <QUrl>

#include <utility>

namespace platform {

namespace {

// Errors below 200 mean the reply is incomplete or never came (network and
// proxy layer); from 200 on Qt only mirrors the HTTP status it received.
bool isTransportFailure(QNetworkReply::NetworkError error)
{
    return error != QNetworkReply::NoError && error < QNetworkReply::ContentAccessDenied;
}

} // namespace

URLConnection::URLConnection(QObject *parent)
    : QObject(parent)
{
    KeepTlsLibraryStateUntilExit();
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

    QNetworkRequest request{QUrl(url)};
    for (const auto &[name, value] : std::as_const(m_headers))
        request.setRawHeader(name.toUtf8(), value.toUtf8());
    // Qt follows redirects unless told otherwise.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         m_followRedirects ? QNetworkRequest::NoLessSafeRedirectPolicy
                                           : QNetworkRequest::ManualRedirectPolicy);
    if (m_sslConfiguration)
        request.setSslConfiguration(*m_sslConfiguration);
    request.setTransferTimeout(static_cast<int>(timeout.count()));
    m_timeout = timeout;

    if (!m_manager)
        m_manager = std::make_unique<QNetworkAccessManager>();
    const QByteArray content = std::exchange(m_content, QByteArray());
    m_reply = content.isEmpty() ? m_manager->sendCustomRequest(request, method.toUtf8())
                                : m_manager->sendCustomRequest(request, method.toUtf8(), content);
    connect(m_reply, &QNetworkReply::finished, this, [this] { callGuarded([this] { onFinished(); }); });
}

void URLConnection::setSslConfiguration(const QSslConfiguration &configuration)
{
    dropReply();
    m_sslConfiguration = configuration;
    // New trust may be given, but the server's certificate is always checked.
    m_sslConfiguration->setPeerVerifyMode(QSslSocket::VerifyPeer);
    m_manager.reset();
}

// A dropped reply is disconnected before it is aborted, so the only
// cancellation that ever reaches onFinished() is the transfer time-out.
void URLConnection::dropReply()
{
    if (!m_reply)
        return;
    QNetworkReply *reply = std::exchange(m_reply, nullptr);
    reply->disconnect(this);
    reply->abort();
    reply->deleteLater();
}

void URLConnection::onFinished()
{
    QNetworkReply *reply = std::exchange(m_reply, nullptr);
    reply->deleteLater();

    const QString url = reply->url().toString();
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!isTransportFailure(reply->error()) && status.isValid()) {
        emit ContentReceived(url, status.toInt(), QString::fromUtf8(reply->readAll()));
        return;
    }
    const QString message = reply->error() == QNetworkReply::OperationCanceledError
        ? QStringLiteral("No reply within %1 seconds.").arg(numberToText(m_timeout.count() / 1000.0))
        : reply->errorString();
    emit Error(url, message);
}

} // namespace platform
