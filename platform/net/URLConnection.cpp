#include "platform/net/URLConnection.h"

#include "platform/base/Text.h"
#include "platform/base/UnhandledException.h"
#include "platform/net/CurlLibrary.h"
#include "platform/net/CurlMulti.h"

#include <QRegularExpression>

#include <algorithm>
#include <cstring>
#include <utility>

namespace platform {

namespace {

// The name of the first header whose value holds a control character.
std::optional<QString> unsafeHeaderName(const URLConnection::HeaderList &headers)
{
    for (const auto &[name, value] : headers) {
        if (std::any_of(value.begin(), value.end(), [](QChar c) { return c.category() == QChar::Other_Control; }))
            return name;
    }
    return std::nullopt;
}

// A URL as curl reads it: the very parser that resolves a redirect's target
// and then connects to it.
class CurlUrl {
public:
    CurlUrl(const CurlLibrary &curl, const char *url) : m_curl(curl), m_parsed(curl.url())
    {
        m_read = m_parsed && curl.url_set(m_parsed, CURLUPART_URL, url, 0) == CURLUE_OK;
    }
    CurlUrl(const CurlUrl &) = delete;
    CurlUrl &operator=(const CurlUrl &) = delete;
    ~CurlUrl() { m_curl.url_cleanup(m_parsed); }

    // None when the URL could not be read or lacks the part.
    std::optional<QByteArray> part(CURLUPart name, unsigned int flags = 0) const
    {
        char *text = nullptr;
        if (!m_read || m_curl.url_get(m_parsed, name, &text, flags) != CURLUE_OK)
            return std::nullopt;
        QByteArray value(text);
        m_curl.free(text);
        return value;
    }

private:
    const CurlLibrary &m_curl;
    CURLU *m_parsed;
    bool m_read = false;
};

// Scheme, host and port of a URL.
struct Origin {
    QByteArray scheme;
    QByteArray host;
    QByteArray port;
};

std::optional<Origin> originOf(const CurlLibrary &curl, const char *url)
{
    const CurlUrl parsed(curl, url);
    std::optional<QByteArray> scheme = parsed.part(CURLUPART_SCHEME);
    std::optional<QByteArray> host = parsed.part(CURLUPART_HOST);
    std::optional<QByteArray> port = parsed.part(CURLUPART_PORT, CURLU_DEFAULT_PORT);
    if (!scheme || !host || !port)
        return std::nullopt;
    return Origin{*std::move(scheme), *std::move(host), *std::move(port)};
}

bool sameOrigin(const CurlLibrary &curl, const char *a, const char *b)
{
    const std::optional<Origin> first = originOf(curl, a);
    const std::optional<Origin> second = originOf(curl, b);
    return first && second && !first->host.isEmpty()
        && first->scheme.compare(second->scheme, Qt::CaseInsensitive) == 0
        && first->host.compare(second->host, Qt::CaseInsensitive) == 0 && first->port == second->port;
}

// A user name or password in the URL, which curl would send in place of the
// request's own authorization and the reply's URL would show.
bool carriesCredentials(const CurlLibrary &curl, const char *url)
{
    const CurlUrl parsed(curl, url);
    return parsed.part(CURLUPART_USER) || parsed.part(CURLUPART_PASSWORD);
}

bool isFollowedRedirect(long status)
{
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// "1 second", "0.5 seconds".
QString secondsText(std::chrono::milliseconds timeout)
{
    const double seconds = static_cast<double>(timeout.count()) / 1000.0;
    return numberToText(seconds) + (seconds == 1.0 ? QStringLiteral(" second") : QStringLiteral(" seconds"));
}

QString noReplyMessage(std::chrono::milliseconds timeout)
{
    return QStringLiteral("No reply within %1.").arg(secondsText(timeout));
}

// Names the library where it could not be loaded.
QString setUpFailedMessage()
{
    const QString unloaded = CurlLibrary::loadFailure();
    return unloaded.isEmpty() ? QStringLiteral("The request could not be set up.") : unloaded;
}

QString tooLargeMessage()
{
    return QStringLiteral("The reply was too large (over %1 MB).").arg(URLConnection::kMaxContentBytes / (1024 * 1024));
}

QString headTooLargeMessage()
{
    return QStringLiteral("The reply's head was too large.");
}

QString unreadableMessage(const QString &detail)
{
    return QStringLiteral("The reply could not be read: %1").arg(detail);
}

// host:port, with an IPv6 address in brackets as in a URL.
QString hostAndPort(const QString &host, long port)
{
    return (host.contains(u':') ? u'[' + host + u']' : host) + u':' + QString::number(port);
}

// The peer curl is connected to: with a proxy, the proxy.
QString peerAddress(const CurlLibrary &curl, CURL *handle)
{
    const char *ip = nullptr;
    long port = 0;
    curl.easy_getinfo(handle, CURLINFO_PRIMARY_IP, &ip);
    curl.easy_getinfo(handle, CURLINFO_PRIMARY_PORT, &port);
    return hostAndPort(QString::fromLatin1(ip ? ip : ""), port);
}

// The status of a proxy's reply to CONNECT, when it refused the tunnel.
std::optional<long> refusedTunnelStatus(const CurlLibrary &curl, CURL *handle)
{
    long status = 0;
    curl.easy_getinfo(handle, CURLINFO_HTTP_CONNECTCODE, &status);
    return status != 0 && (status < 200 || status > 299) ? std::optional(status) : std::nullopt;
}

QString refusedTunnelMessage(const CurlLibrary &curl, CURL *handle, long status)
{
    return QStringLiteral("The proxy at %1 refused the tunnel to the server (status %2).")
        .arg(peerAddress(curl, handle))
        .arg(status);
}

QString unopenedTunnelMessage(const CurlLibrary &curl, CURL *handle, const QString &reason)
{
    return QStringLiteral("The proxy at %1 did not open the tunnel to the server: %2").arg(peerAddress(curl, handle), reason);
}

// The proxy that curl could not connect to, as host:port. curl tells which
// peer it tried only in its message; a peer other than the URL's own is the
// proxy it was told to use.
std::optional<QString> unreachableProxy(const char *errorText, const QUrl &url)
{
    static const QRegularExpression tried(QStringLiteral("^Failed to connect to (\\S+) port (\\d+)"));
    const QRegularExpressionMatch match = tried.match(QString::fromUtf8(errorText));
    if (!match.hasMatch())
        return std::nullopt;
    const QString host = match.captured(1);
    const int port = match.captured(2).toInt();
    if (host.compare(url.host(), Qt::CaseInsensitive) == 0 && port == url.port(443))
        return std::nullopt;
    return hostAndPort(host, port);
}

bool isTlsFailure(CURLcode result)
{
    switch (result) {
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_INVALIDCERTSTATUS:
        return true;
    default:
        return false;
    }
}

// The TLS library's reasons for a server whose newest TLS is older than the
// oldest allowed: its alert, or the version it chose.
bool offersOnlyOldTls(const QString &detail)
{
    return detail.contains(QLatin1String("alert protocol version"))
        || detail.contains(QLatin1String("unsupported protocol"));
}

// All a reply may take off the connection: room for a whole head and twice
// the body, as chunk framing adds to the body and compression may not
// shrink it.
constexpr qint64 kMaxReceivedBytes = URLConnection::kMaxHeadBytes + 2 * URLConnection::kMaxContentBytes;

} // namespace

// One request on its way: curl's handle and what has come back so far.
struct URLConnection::Transfer {
    explicit Transfer(const CurlLibrary &library) : curl(library), handle(library.easy_init()) {}
    Transfer(const Transfer &) = delete;
    Transfer &operator=(const Transfer &) = delete;
    ~Transfer()
    {
        curl.easy_cleanup(handle);
        curl.slist_free_all(headers);
    }

    const CurlLibrary &curl;
    CURL *handle = nullptr;
    curl_slist *headers = nullptr;
    char errorText[CURL_ERROR_SIZE] = {};
    QByteArray body;
    // The head so far: interim replies and trailers count with the reply's
    // own head.
    qint64 headBytes = 0;
    bool finalHeadEnded = false;
    // Everything read off the connection, framing included.
    qint64 receivedBytes = 0;
    // Whether curl asked a proxy for a tunnel to the server: until the proxy
    // has answered, a failure is the proxy's.
    bool tunnelRequested = false;
    // The proxy's reply to CONNECT, which never reaches the head callback:
    // it is held to the same cap as the server's head.
    qint64 proxyHeadBytes = 0;
    bool proxyHeadEnded = false;
    // Why this program stopped the transfer, when it did.
    std::optional<QString> failure;

    bool awaitsProxy() const { return tunnelRequested && !proxyHeadEnded; }

    // In the words of a writer, with curl's own detail after them.
    QString failureReason(CURLcode result, const QUrl &url) const;

    // curl shows what it receives, before taking it apart, only to its
    // trace; and stops a transfer only from its progress report. That report
    // also comes from inside curl's long calls, such as the ones that read
    // and drop the body of a proxy's refusal or read its reply to CONNECT
    // byte by byte, where the trace cannot stop curl and the deadline's timer
    // cannot fire.
    static int onTrace(CURL *, curl_infotype type, char *data, size_t size, void *self)
    {
        auto *transfer = static_cast<Transfer *>(self);
        if (type == CURLINFO_HEADER_IN || type == CURLINFO_DATA_IN)
            transfer->receivedBytes += static_cast<qint64>(size);
        if (type == CURLINFO_HEADER_IN && transfer->awaitsProxy()) {
            // One line at a time; curl takes one that starts a line break
            // for the end of the head.
            transfer->proxyHeadBytes += static_cast<qint64>(size);
            transfer->proxyHeadEnded = size > 0 && (data[0] == '\r' || data[0] == '\n');
        } else if (type == CURLINFO_HEADER_OUT
                   && QByteArrayView(data, static_cast<qsizetype>(size)).startsWith("CONNECT ")) {
            transfer->tunnelRequested = true;
        }
        return 0;
    }
    static int onProgress(void *self, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
    {
        auto *transfer = static_cast<Transfer *>(self);
        if (transfer->receivedBytes > kMaxReceivedBytes)
            transfer->failure = tooLargeMessage();
        else if (const std::optional<long> refused = refusedTunnelStatus(transfer->curl, transfer->handle))
            transfer->failure = refusedTunnelMessage(transfer->curl, transfer->handle, *refused);
        else if (transfer->proxyHeadBytes > kMaxHeadBytes)
            transfer->failure = unopenedTunnelMessage(transfer->curl, transfer->handle,
                                                      QStringLiteral("its reply's head was too large."));
        return transfer->failure ? 1 : 0;
    }
};

URLConnection::URLConnection(QObject *parent)
    : QObject(parent)
{
    m_deadline.setSingleShot(true);
    // A coarse timer may fire up to 5 % early.
    m_deadline.setTimerType(Qt::PreciseTimer);
    connect(&m_deadline, &QTimer::timeout, this, [this] { callGuarded([this] { fail(deadlineMessage()); }); });
}

URLConnection::~URLConnection()
{
    dropTransfer();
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
    dropTransfer();
    m_url = QUrl(url);
    m_method = method;
    m_sentContent = std::exchange(m_content, QByteArray());
    m_sentHeaders = m_headers;
    m_target = m_url.toEncoded();
    m_redirects = 0;

    // Refused here, the request still ends the way every other one does: with
    // one event, after Send() has returned.
    if (const std::optional<QString> unsafe = unsafeHeaderName(m_headers)) {
        m_deadlineMessage = unsafeHeaderReason(*unsafe);
        m_deadline.start(0);
        return;
    }
    m_timeout = timeout;
    m_deadlineMessage = noReplyMessage(timeout);
    if (!startTransfer()) {
        m_deadlineMessage = setUpFailedMessage();
        m_deadline.start(0);
        return;
    }
    m_deadline.start(timeout);
}

namespace {

// Sets options on one transfer and remembers whether curl took them all.
class EasyOptions {
public:
    EasyOptions(const CurlLibrary &curl, CURL *handle) : m_curl(curl), m_handle(handle) {}

    template <typename Value>
    void set(CURLoption name, Value value)
    {
        m_allTaken = m_allTaken && m_curl.easy_setopt(m_handle, name, value) == CURLE_OK;
    }
    bool allTaken() const { return m_allTaken; }

private:
    const CurlLibrary &m_curl;
    CURL *m_handle;
    bool m_allTaken = true;
};

} // namespace

bool URLConnection::startTransfer()
{
    const CurlLibrary *curl = transferDriver();
    if (!curl)
        return false;
    auto transfer = std::make_unique<Transfer>(*curl);
    if (!transfer->handle || !setTransportPolicy(*transfer) || !setHeaders(*transfer) || !setMethodAndBody(*transfer))
        return false;
    m_transfer = std::move(transfer);
    if (!m_multi->add(m_transfer->handle)) {
        m_transfer.reset();
        return false;
    }
    return true;
}

const CurlLibrary *URLConnection::transferDriver()
{
    // Loaded on the first request, so that a program that never sends does
    // not pay for it.
    const CurlLibrary *curl = CurlLibrary::load();
    if (curl && !m_multi) {
        m_multi = std::make_unique<CurlMulti>(*curl, [this](CURL *handle, CURLcode result) {
            if (m_transfer && m_transfer->handle == handle)
                onTransferEnded(result);
        });
    }
    return curl;
}

bool URLConnection::setTransportPolicy(Transfer &transfer)
{
    EasyOptions options(transfer.curl, transfer.handle);
    options.set(CURLOPT_URL, m_target.constData());
    options.set(CURLOPT_ERRORBUFFER, transfer.errorText);
    options.set(CURLOPT_NOSIGNAL, 1L);
    // A transfer dropped while its name lookup still runs leaves the lookup
    // to end on its own, rather than waiting for it: the deadline, a second
    // send, the connection's end and the program's exit never wait on a
    // slow or broken name service.
    options.set(CURLOPT_QUICK_EXIT, 1L);
    // HTTPS alone; HTTP/1.1 alone, as HTTP/2 would bring heads that no
    // callback here gets to bound.
    options.set(CURLOPT_PROTOCOLS_STR, "https");
    options.set(CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
    options.set(CURLOPT_HTTP09_ALLOWED, 0L);
    // The key goes out over nothing older, to the server or through a proxy
    // spoken to over TLS, even where the system's policy of the TLS library
    // allows it.
    options.set(CURLOPT_SSLVERSION, static_cast<long>(CURL_SSLVERSION_TLSv1_2));
    options.set(CURLOPT_PROXY_SSLVERSION, static_cast<long>(CURL_SSLVERSION_TLSv1_2));
    options.set(CURLOPT_SSL_VERIFYPEER, 1L);
    options.set(CURLOPT_SSL_VERIFYHOST, 2L);
    if (m_trustedAuthorities) {
        curl_blob authorities{const_cast<char *>(m_trustedAuthorities->constData()),
                              static_cast<size_t>(m_trustedAuthorities->size()), CURL_BLOB_COPY};
        options.set(CURLOPT_CAINFO_BLOB, &authorities);
        options.set(CURLOPT_CAPATH, static_cast<const char *>(nullptr));
    }
    // The encodings curl can decode; one that fails to decode ends the
    // request with an error, never with a raw or empty body.
    options.set(CURLOPT_ACCEPT_ENCODING, "");
    // Refuses an announced length past the cap before any body comes.
    options.set(CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(kMaxContentBytes));
    // curl would follow any 3xx with a Location, anywhere; redirects are
    // followed here instead (onTransferEnded), to curl's own reading of
    // their target.
    options.set(CURLOPT_FOLLOWLOCATION, 0L);
    // A proxy's own reply to CONNECT is no part of the server's head.
    options.set(CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
    options.set(CURLOPT_HEADERFUNCTION, &URLConnection::onHeaderLine);
    options.set(CURLOPT_HEADERDATA, this);
    options.set(CURLOPT_WRITEFUNCTION, &URLConnection::onBody);
    options.set(CURLOPT_WRITEDATA, this);
    // Bounds what a reply may send that is neither head nor body, such as
    // an endless chunk extension, which curl skips without keeping it.
    options.set(CURLOPT_VERBOSE, 1L);
    options.set(CURLOPT_DEBUGFUNCTION, &Transfer::onTrace);
    options.set(CURLOPT_DEBUGDATA, &transfer);
    options.set(CURLOPT_NOPROGRESS, 0L);
    options.set(CURLOPT_XFERINFOFUNCTION, &Transfer::onProgress);
    options.set(CURLOPT_XFERINFODATA, &transfer);
    return options.allTaken();
}

bool URLConnection::setHeaders(Transfer &transfer)
{
    const auto add = [&](const QByteArray &line) {
        curl_slist *longer = transfer.curl.slist_append(transfer.headers, line.constData());
        if (longer)
            transfer.headers = longer;
        return longer != nullptr;
    };
    for (const auto &[name, value] : std::as_const(m_sentHeaders)) {
        // "Name:" would drop the header; "Name;" sends it with no value.
        if (!add(value.isEmpty() ? name.toUtf8() + ';' : name.toUtf8() + ": " + value.toUtf8()))
            return false;
    }
    // The whole request goes at once, without waiting for "100 Continue".
    if (!add("Expect:"))
        return false;
    EasyOptions options(transfer.curl, transfer.handle);
    options.set(CURLOPT_HTTPHEADER, transfer.headers);
    return options.allTaken();
}

bool URLConnection::setMethodAndBody(Transfer &transfer)
{
    EasyOptions options(transfer.curl, transfer.handle);
    if (m_method == QLatin1String("GET") && m_sentContent.isEmpty()) {
        options.set(CURLOPT_HTTPGET, 1L);
    } else {
        if (!m_sentContent.isEmpty() || m_method == QLatin1String("POST")) {
            options.set(CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(m_sentContent.size()));
            options.set(CURLOPT_COPYPOSTFIELDS, m_sentContent.constData());
        }
        if (m_method != QLatin1String("POST"))
            options.set(CURLOPT_CUSTOMREQUEST, m_method.toUtf8().constData());
    }
    return options.allTaken();
}

void URLConnection::setTrustedAuthorities(const QByteArray &pemCertificates)
{
    dropTransfer();
    m_trustedAuthorities = pemCertificates;
    m_multi.reset();
}

QString URLConnection::unsafeHeaderReason(const QString &name) const
{
    return QStringLiteral("The \"%1\" header holds a control character.").arg(name);
}

// curl calls these two from inside its own calls: they only record, and the
// events wait until curl has returned (onTransferEnded).
size_t URLConnection::onHeaderLine(char *data, size_t size, size_t count, void *self)
{
    const size_t length = size * count;
    return static_cast<URLConnection *>(self)->takeHeadLine(QByteArray(data, static_cast<qsizetype>(length))) ? length : 0;
}

size_t URLConnection::onBody(char *data, size_t size, size_t count, void *self)
{
    const size_t length = size * count;
    return static_cast<URLConnection *>(self)->takeBody(data, length) ? length : 0;
}

bool URLConnection::takeHeadLine(const QByteArray &line)
{
    Transfer &transfer = *m_transfer;
    transfer.headBytes += line.size();
    if (transfer.headBytes > kMaxHeadBytes) {
        transfer.failure = headTooLargeMessage();
        return false;
    }

    long status = 0;
    transfer.curl.easy_getinfo(transfer.handle, CURLINFO_RESPONSE_CODE, &status);
    if (line.startsWith("HTTP/")) {
        if (status < 100 || status > 599) {
            transfer.failure = unreadableMessage(QStringLiteral("its status %1 is not an HTTP status").arg(status));
            return false;
        }
        // Nothing was asked to switch to, and nothing else can be read here.
        if (status == 101) {
            transfer.failure = unreadableMessage(QStringLiteral("the server switched protocols unasked"));
            return false;
        }
    } else if ((line == "\r\n" || line == "\n") && status >= 200) {
        // Not an interim reply, after which the real one follows.
        transfer.finalHeadEnded = true;
    }
    return true;
}

bool URLConnection::takeBody(const char *data, size_t size)
{
    Transfer &transfer = *m_transfer;
    if (static_cast<qint64>(transfer.body.size()) + static_cast<qint64>(size) > kMaxContentBytes) {
        transfer.failure = tooLargeMessage();
        return false;
    }
    transfer.body.append(data, static_cast<qsizetype>(size));
    return true;
}

QString URLConnection::Transfer::failureReason(CURLcode result, const QUrl &url) const
{
    const QString detail = QString::fromUtf8(*errorText ? errorText : curl.easy_strerror(result));
    if (const std::optional<long> refused = refusedTunnelStatus(curl, handle))
        return refusedTunnelMessage(curl, handle, *refused);
    if (isTlsFailure(result)) {
        return offersOnlyOldTls(detail) ? QStringLiteral("The server offers only TLS older than 1.2: ") + detail
                                        : QStringLiteral("SSL handshake failed: ") + detail;
    }
    // Through a tunnel, the server's TLS handshake can only start once the
    // proxy has opened it.
    curl_off_t secured = 0;
    curl.easy_getinfo(handle, CURLINFO_APPCONNECT_TIME_T, &secured);
    if (tunnelRequested && secured == 0)
        return unopenedTunnelMessage(curl, handle, detail);
    const bool replyArrived = headBytes > 0;
    switch (result) {
    case CURLE_COULDNT_RESOLVE_HOST:
        return QStringLiteral("Host %1 not found").arg(url.host());
    case CURLE_COULDNT_RESOLVE_PROXY:
        return QStringLiteral("The proxy could not be found: ") + detail;
    case CURLE_COULDNT_CONNECT: {
        long error = 0;
        curl.easy_getinfo(handle, CURLINFO_OS_ERRNO, &error);
        const QString reason = error ? QString::fromLocal8Bit(std::strerror(static_cast<int>(error))) : detail;
        if (const std::optional<QString> proxy = unreachableProxy(errorText, url))
            return QStringLiteral("The proxy at %1 could not be reached: %2").arg(*proxy, reason);
        return reason;
    }
    case CURLE_FILESIZE_EXCEEDED:
        return tooLargeMessage();
    case CURLE_OUT_OF_MEMORY:
        // curl's own bound on a single line of the head.
        return finalHeadEnded ? detail : headTooLargeMessage();
    case CURLE_GOT_NOTHING:
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
        return replyArrived ? unreadableMessage(detail)
                            : QStringLiteral("The server closed the connection without a reply: ") + detail;
    case CURLE_WEIRD_SERVER_REPLY:
    case CURLE_BAD_CONTENT_ENCODING:
    case CURLE_PARTIAL_FILE:
        return unreadableMessage(detail);
    case CURLE_WRITE_ERROR:
        // Not from the callbacks here, which give their own reason, but from
        // a decoder, such as for data after the end of compressed content.
        return unreadableMessage(QStringLiteral("its content could not be decoded"));
    case CURLE_UNSUPPORTED_PROTOCOL: {
        // Once the request has gone out it is the reply that curl refused,
        // such as a status line without a status it knows.
        long requestBytes = 0;
        curl.easy_getinfo(handle, CURLINFO_REQUEST_SIZE, &requestBytes);
        return requestBytes > 0 ? unreadableMessage(detail) : detail;
    }
    default:
        return replyArrived ? unreadableMessage(detail) : detail;
    }
}

void URLConnection::onTransferEnded(int result)
{
    const std::unique_ptr<Transfer> transfer = std::move(m_transfer);
    m_multi->remove(transfer->handle);

    const QString url = m_url.toString();
    const auto code = static_cast<CURLcode>(result);
    if (transfer->failure || code != CURLE_OK) {
        m_deadline.stop();
        emit Error(url, transfer->failure ? *transfer->failure : transfer->failureReason(code, m_url));
        return;
    }
    // curl takes a connection closed within the head for the end of a reply
    // without a body.
    if (!transfer->finalHeadEnded) {
        m_deadline.stop();
        emit Error(url, unreadableMessage(QStringLiteral("it ended within its head")));
        return;
    }
    long status = 0;
    transfer->curl.easy_getinfo(transfer->handle, CURLINFO_RESPONSE_CODE, &status);
    const char *redirectTarget = nullptr;
    transfer->curl.easy_getinfo(transfer->handle, CURLINFO_REDIRECT_URL, &redirectTarget);
    if (m_followRedirects && isFollowedRedirect(status) && redirectTarget) {
        followRedirect(static_cast<int>(status), redirectTarget);
        return;
    }
    m_deadline.stop();
    emit ContentReceived(m_redirects > 0 ? QUrl::fromEncoded(m_target).toString() : url, static_cast<int>(status),
                         QString::fromUtf8(transfer->body));
}

void URLConnection::followRedirect(int status, const char *target)
{
    const CurlLibrary &curl = *CurlLibrary::load();
    if (!sameOrigin(curl, target, m_url.toEncoded().constData()) || carriesCredentials(curl, target)) {
        m_deadline.stop();
        emit ContentReceived(m_url.toString(), status, QString());
        return;
    }
    if (++m_redirects > kMaxRedirects) {
        fail(QStringLiteral("The server redirected the request more than %1 times.").arg(kMaxRedirects));
        return;
    }
    // As browsers do: a 303 asks for the target with GET, and a POST
    // redirected by 301 or 302 becomes a GET. The content's type goes with
    // the content.
    if ((status == 303 && m_method != QLatin1String("HEAD"))
        || ((status == 301 || status == 302) && m_method == QLatin1String("POST"))) {
        m_method = QStringLiteral("GET");
        m_sentContent.clear();
        m_sentHeaders.removeIf([](const auto &header) {
            return header.first.compare(QLatin1String("Content-Type"), Qt::CaseInsensitive) == 0;
        });
    }
    m_target = target;
    if (!startTransfer())
        fail(setUpFailedMessage());
}

QString URLConnection::deadlineMessage() const
{
    if (m_transfer && m_transfer->awaitsProxy()) {
        return QStringLiteral("The proxy at %1 did not answer within %2.")
            .arg(peerAddress(m_transfer->curl, m_transfer->handle), secondsText(m_timeout));
    }
    return m_deadlineMessage;
}

void URLConnection::fail(const QString &message)
{
    const QString url = m_url.toString();
    dropTransfer();
    emit Error(url, message);
}

void URLConnection::dropTransfer()
{
    m_deadline.stop();
    if (!m_transfer)
        return;
    m_multi->remove(m_transfer->handle);
    m_transfer.reset();
}

} // namespace platform
