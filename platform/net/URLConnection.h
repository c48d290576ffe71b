#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QTimer>
#include <QUrl>

#include <chrono>
#include <memory>
#include <optional>

namespace platform {

class CurlMulti;
struct CurlLibrary;

// An asynchronous HTTPS connection with one request in flight at a time.
//
// Set the request headers and the content, then Send(): it returns at once,
// and the outcome arrives later on the same thread as exactly one of
// ContentReceived (the final HTTP status, from 200 to 599, and the body as
// text; interim replies before it are skipped) or Error (no usable HTTP
// reply: refused, name not found, certificate rejected, timed out, a body
// longer than kMaxContentBytes, a head longer than kMaxHeadBytes, a reply
// that breaks the protocol or cannot be decoded, a header value that cannot
// be sent).
// Sending again while a request is in flight drops the earlier one without
// an event.
//
// Only HTTPS over HTTP/1.1 is spoken, with TLS 1.2 or later whatever the
// system's policy allows. The server's certificate and host name are always
// verified. Redirects are not followed unless FollowRedirects is set, and
// then only 301, 302, 303, 307 and 308, only within the origin (scheme, host
// and port) of the request, never to a target with a user name or password
// in it, and at most kMaxRedirects in a row: any other redirect arrives as
// the redirect reply itself, with its status and without a body; any other
// 3xx arrives as it is. A POST that a redirect turns into a GET loses its
// content and its "Content-Type" header.
//
// A proxy spoken to over TLS is held to the same TLS 1.2 floor.
class URLConnection : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool FollowRedirects READ FollowRedirects WRITE setFollowRedirects)
    Q_PROPERTY(bool AllowCertificateValidation READ AllowCertificateValidation CONSTANT)

public:
    using HeaderList = QList<QPair<QString, QString>>;

    // The longest body a reply may have. Past it the transfer is aborted, so
    // a server cannot make the program hold more than this much of its reply.
    static constexpr qint64 kMaxContentBytes = 4 * 1024 * 1024;
    // The most a reply's head may take: its status line and header lines,
    // with those of any interim replies before it and of the trailers. A
    // proxy's reply to the request for a tunnel is held to the same cap.
    // Real servers and proxies send a few KiB; an endless head is cut off
    // here.
    static constexpr qint64 kMaxHeadBytes = 64 * 1024;
    static constexpr int kMaxRedirects = 50;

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
    // It never ends a request early. It acts between curl's calls, which the
    // caps above keep short: a call that reads a capped head byte by byte
    // may hold it back for a fraction of a second.
    void Send(const QString &method, const QString &url, std::chrono::milliseconds timeout);

    bool FollowRedirects() const { return m_followRedirects; }
    void setFollowRedirects(bool follow) { m_followRedirects = follow; }
    bool AllowCertificateValidation() const { return true; }

    // The certificate authorities (PEM text) that the requests to come trust
    // in place of the system's. Setting them drops a request in flight and
    // every open connection, so no connection made under the earlier trust
    // is reused.
    void setTrustedAuthorities(const QByteArray &pemCertificates);

signals:
    void ContentReceived(const QString &url, int httpStatus, const QString &content);
    void Error(const QString &url, const QString &message);

protected:
    // The reason a request fails with when the value of the named header
    // holds a control character: such a value is never sent, as it could end
    // the header line and start another.
    virtual QString unsafeHeaderReason(const QString &name) const;

private:
    struct Transfer;

    // Sets up the transfer of m_method to m_target; false when curl refuses
    // it. Each step below adds its share of curl's options.
    bool startTransfer();
    // Loads curl and makes the multi handle on the first request.
    const CurlLibrary *transferDriver();
    bool setTransportPolicy(Transfer &transfer);
    bool setHeaders(Transfer &transfer);
    bool setMethodAndBody(Transfer &transfer);
    static size_t onHeaderLine(char *data, size_t size, size_t count, void *self);
    static size_t onBody(char *data, size_t size, size_t count, void *self);
    // Takes a line of the head, or stops the transfer by returning false.
    bool takeHeadLine(const QByteArray &line);
    bool takeBody(const char *data, size_t size);
    // With curl's result code for the transfer.
    void onTransferEnded(int result);
    // Sends the request again to where a redirect points, when that is
    // within the origin of the request.
    void followRedirect(int status, const char *target);
    // Why the request in flight fails when its deadline fires: a proxy that
    // never answered the request for a tunnel is named.
    QString deadlineMessage() const;
    // Ends the request in flight with Error.
    void fail(const QString &message);
    void dropTransfer();

    // Made on first use, so a connection that never sends does not load the
    // TLS library's trust store at the program's start.
    std::unique_ptr<CurlMulti> m_multi;
    std::optional<QByteArray> m_trustedAuthorities;
    HeaderList m_headers;
    QByteArray m_content;
    bool m_followRedirects = false;

    std::unique_ptr<Transfer> m_transfer;
    QUrl m_url;
    // What goes out now: the request as sent, or as a redirect within the
    // origin asked for it again.
    QString m_method;
    HeaderList m_sentHeaders;
    QByteArray m_sentContent;
    QByteArray m_target;
    int m_redirects = 0;
    // Fires when the request in flight has run out of time, or at once for a
    // request refused before it went out; it then fails with the message.
    QTimer m_deadline;
    QString m_deadlineMessage;
    std::chrono::milliseconds m_timeout{0};
};

} // namespace platform
