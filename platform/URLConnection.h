#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPair>
#include <QSslConfiguration>
#include <QString>
#include <QTimer>
#include <QUrl>

#include <chrono>
#include <memory>
#include <optional>

class QNetworkAccessManager;
class QNetworkReply;

namespace platform {

// An asynchronous HTTP connection with one request in flight at a time.
//
// Set the request headers and the content, then Send(): it returns at once,
// and the outcome arrives later on the same thread as exactly one of
// ContentReceived (any HTTP status, the body as text) or Error (no usable
// HTTP reply: refused, name not found, certificate rejected, timed out, a
// body longer than kMaxContentBytes, a header value that cannot be sent).
// Sending again while a request is in flight drops the earlier one without
// an event.
//
// The server's certificate is always validated and no SSL error is ever
// ignored. Redirects are not followed unless FollowRedirects is set, and
// then only within the origin (scheme, host and port) of the request: a
// redirect anywhere else arrives as the redirect reply itself, with its
// status and without a body (Qt does not keep the body of a redirect it was
// asked to follow).
class URLConnection : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool FollowRedirects READ FollowRedirects WRITE setFollowRedirects)
    Q_PROPERTY(bool AllowCertificateValidation READ AllowCertificateValidation CONSTANT)

public:
    using HeaderList = QList<QPair<QString, QString>>;

    // The longest body a reply may have. Past it the transfer is aborted, so
    // a server cannot make the program hold more than this much of its reply.
    static constexpr qint64 kMaxContentBytes = 4 * 1024 * 1024;

    explicit URLConnection(QObject *parent = nullptr);
    ~URLConnection() override;

    // Sets a header for the requests to come, replacing an earlier value of
    // the same name (names compare without letter case).
    void SetRequestHeader(const QString &name, const QString &value);

    // The content of the next request only, sent with the MIME type as its
    // "Content-Type" header.
    void SetRequestContent(const QString &content, const QString &mimeType);

    // The time-out is the longest the whole request may take, from the send
    // to the last byte of the reply, however steadily the reply trickles in.
    void Send(const QString &method, const QString &url, std::chrono::milliseconds timeout);

    bool FollowRedirects() const { return m_followRedirects; }
    void setFollowRedirects(bool follow) { m_followRedirects = follow; }
    bool AllowCertificateValidation() const { return true; }

    // The TLS settings of the requests to come (trusted authorities among
    // them). Changing them drops a request in flight and starts over with a
    // fresh network access manager, so no connection made under the earlier
    // trust is reused.
    void setSslConfiguration(const QSslConfiguration &configuration);

signals:
    void ContentReceived(const QString &url, int httpStatus, const QString &content);
    void Error(const QString &url, const QString &message);

protected:
    // The reason a request fails with when the value of the named header
    // holds a control character: such a value is never sent, as it could end
    // the header line and start another.
    virtual QString unsafeHeaderReason(const QString &name) const;

private:
    void onMetaDataChanged();
    void onReadyRead();
    void onRedirected(const QUrl &target);
    void onFinished();
    // Takes what the reply has received so far, or fails the request when
    // that would make the body too long; false once it has failed.
    bool takeAvailableContent();
    // Ends the request in flight with Error.
    void fail(const QString &message);
    void dropReply();

    // Both made on first use: the TLS back end is costly to load, and a
    // connection that never sends should not slow the program's start.
    std::unique_ptr<QNetworkAccessManager> m_manager;
    std::optional<QSslConfiguration> m_sslConfiguration;
    HeaderList m_headers;
    QByteArray m_content;
    bool m_followRedirects = false;

    QNetworkReply *m_reply = nullptr;
    QUrl m_url;
    QByteArray m_received;
    // Fires when the request in flight has run out of time, or at once for a
    // request refused before it went out; it then fails with the message.
    QTimer m_deadline;
    QString m_deadlineMessage;
};

} // namespace platform
