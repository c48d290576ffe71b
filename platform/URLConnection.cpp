#include "platform/URLConnection.h"

#include "platform/CurlLibrary.h"
#include "platform/CurlMulti.h"
#include "platform/Text.h"
#include "platform/UnhandledException.h"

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

bool sameOrigin(const QUrl &a, const QUrl &b)
{
    const int unknownPort = -1;
    return a.scheme() == b.scheme() && a.host() == b.host()
        && a.port(unknownPort) == b.port(unknownPort) && !a.host().isEmpty();
}

bool isFollowedRedirect(long status)
{
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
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

QString headTooLargeMessage()
{
    return QStringLiteral("The reply's head was too large.");
}

QString unreadableMessage(const QString &detail)
{
    return QStringLiteral("The reply could not be read: %1").arg(detail);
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
    // own head; a redirect that is followed starts a new one.
    qint64 headBytes = 0;
    bool finalHeadEnded = false;
    QByteArray location;
    // Everything read off the connection, framing included.
    qint64 receivedBytes = 0;
    // Why this program stopped the transfer, when it did.
    std::optional<QString> failure;
    std::optional<int> redirectElsewhere;

    // curl shows what it receives, before taking it apart, only to its
    // trace; and stops a transfer only from its progress report.
    static int onTrace(CURL *, curl_infotype type, char *, size_t size, void *self)
    {
        if (type == CURLINFO_HEADER_IN || type == CURLINFO_DATA_IN)
            static_cast<Transfer *>(self)->receivedBytes += static_cast<qint64>(size);
        return 0;
    }
    static int onProgress(void *self, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
    {
        auto *transfer = static_cast<Transfer *>(self);
        if (transfer->receivedBytes <= kMaxReceivedBytes)
            return 0;
        transfer->failure = tooLargeMessage();
        return 1;
    }
};

URLConnection::URLConnection(QObject *parent)
    : QObject(parent)
{
    m_deadline.setSingleShot(true);
    connect(&m_deadline, &QTimer::timeout, this, [this] { callGuarded([this] { fail(m_deadlineMessage); }); });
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
    const QByteArray content = std::exchange(m_content, QByteArray());

    // Refused here, the request still ends the way every other one does: with
    // one event, after Send() has returned.
    if (const std::optional<QString> unsafe = unsafeHeaderName(m_headers)) {
        m_deadlineMessage = unsafeHeaderReason(*unsafe);
        m_deadline.start(0);
        return;
    }
    if (!startTransfer(method, content)) {
        const QString unloaded = CurlLibrary::loadFailure();
        m_deadlineMessage = unloaded.isEmpty() ? QStringLiteral("The request could not be set up.") : unloaded;
        m_deadline.start(0);
        return;
    }
    m_deadlineMessage = noReplyMessage(timeout);
    m_deadline.start(timeout);
}

bool URLConnection::startTransfer(const QString &method, const QByteArray &content)
{
    // Loaded on the first request, so that a program that never sends does
    // not pay for it.
    const CurlLibrary *curl = CurlLibrary::load();
    if (!curl)
        return false;
    if (!m_multi) {
        m_multi = std::make_unique<CurlMulti>(*curl, [this](CURL *handle, CURLcode result) {
            if (m_transfer && m_transfer->handle == handle)
                onTransferEnded(result);
        });
    }
    auto transfer = std::make_unique<Transfer>(*curl);
    CURL *handle = transfer->handle;
    if (!handle)
        return false;
    bool set = true;
    const auto option = [&](CURLoption name, auto value) { set = set && curl->easy_setopt(handle, name, value) == CURLE_OK; };

    option(CURLOPT_URL, m_url.toEncoded().constData());
    option(CURLOPT_ERRORBUFFER, transfer->errorText);
    option(CURLOPT_NOSIGNAL, 1L);
    // A transfer dropped while its name lookup still runs leaves the lookup
    // to end on its own, rather than waiting for it: the deadline, a second
    // send, the connection's end and the program's exit never wait on a
    // slow or broken name service.
    option(CURLOPT_QUICK_EXIT, 1L);
    // HTTPS alone, also where a redirect leads; HTTP/1.1 alone, as HTTP/2
    // would bring heads that no callback here gets to bound.
    option(CURLOPT_PROTOCOLS_STR, "https");
    option(CURLOPT_REDIR_PROTOCOLS_STR, "https");
    option(CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
    option(CURLOPT_HTTP09_ALLOWED, 0L);
    option(CURLOPT_SSL_VERIFYPEER, 1L);
    option(CURLOPT_SSL_VERIFYHOST, 2L);
    if (m_trustedAuthorities) {
        curl_blob authorities{const_cast<char *>(m_trustedAuthorities->constData()),
                              static_cast<size_t>(m_trustedAuthorities->size()), CURL_BLOB_COPY};
        option(CURLOPT_CAINFO_BLOB, &authorities);
        option(CURLOPT_CAPATH, static_cast<const char *>(nullptr));
    }
    // The encodings curl can decode; one that fails to decode ends the
    // request with an error, never with a raw or empty body.
    option(CURLOPT_ACCEPT_ENCODING, "");
    // Refuses an announced length past the cap before any body comes.
    option(CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(kMaxContentBytes));
    option(CURLOPT_FOLLOWLOCATION, m_followRedirects ? 1L : 0L);
    option(CURLOPT_MAXREDIRS, 50L);
    // A proxy's own reply to CONNECT is no part of the server's head.
    option(CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
    option(CURLOPT_HEADERFUNCTION, &URLConnection::onHeaderLine);
    option(CURLOPT_HEADERDATA, this);
    option(CURLOPT_WRITEFUNCTION, &URLConnection::onBody);
    option(CURLOPT_WRITEDATA, this);
    // Bounds what a reply may send that is neither head nor body, such as
    // an endless chunk extension, which curl skips without keeping it.
    option(CURLOPT_VERBOSE, 1L);
    option(CURLOPT_DEBUGFUNCTION, &Transfer::onTrace);
    option(CURLOPT_DEBUGDATA, transfer.get());
    option(CURLOPT_NOPROGRESS, 0L);
    option(CURLOPT_XFERINFOFUNCTION, &Transfer::onProgress);
    option(CURLOPT_XFERINFODATA, transfer.get());

    const auto header = [&](const QByteArray &line) {
        curl_slist *longer = curl->slist_append(transfer->headers, line.constData());
        set = set && longer;
        if (longer)
            transfer->headers = longer;
    };
    for (const auto &[name, value] : std::as_const(m_headers)) {
        // "Name:" would drop the header; "Name;" sends it with no value.
        header(value.isEmpty() ? name.toUtf8() + ';' : name.toUtf8() + ": " + value.toUtf8());
    }
    // The whole request goes at once, without waiting for "100 Continue".
    header("Expect:");
    option(CURLOPT_HTTPHEADER, transfer->headers);

    if (method == QLatin1String("GET") && content.isEmpty()) {
        option(CURLOPT_HTTPGET, 1L);
    } else {
        if (!content.isEmpty() || method == QLatin1String("POST")) {
            option(CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(content.size()));
            option(CURLOPT_COPYPOSTFIELDS, content.constData());
        }
        if (method != QLatin1String("POST"))
            option(CURLOPT_CUSTOMREQUEST, method.toUtf8().constData());
    }
    if (!set)
        return false;

    m_transfer = std::move(transfer);
    if (!m_multi->add(handle)) {
        m_transfer.reset();
        return false;
    }
    return true;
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
    if (line.startsWith("HTTP/")) {
        if (std::exchange(transfer.finalHeadEnded, false))
            transfer.headBytes = 0;
        transfer.location.clear();
    }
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
    } else if (line == "\r\n" || line == "\n") {
        if (status < 200)
            return true; // an interim reply: the real one follows
        transfer.finalHeadEnded = true;
        if (m_followRedirects && isFollowedRedirect(status) && !transfer.location.isEmpty()) {
            const char *current = nullptr;
            transfer.curl.easy_getinfo(transfer.handle, CURLINFO_EFFECTIVE_URL, &current);
            const QUrl target = QUrl(QString::fromUtf8(current)).resolved(QUrl::fromEncoded(transfer.location));
            if (!sameOrigin(target, m_url)) {
                transfer.redirectElsewhere = static_cast<int>(status);
                return false;
            }
        }
    } else if (line.size() > 9 && qstrnicmp(line.constData(), "location:", 9) == 0) {
        transfer.location = line.mid(9).trimmed();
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

namespace {

QString failureReason(CURLcode result, const CurlLibrary &curl, CURL *handle, const char *errorText, bool headEnded,
                      const QUrl &url)
{
    const QString detail = QString::fromUtf8(*errorText ? errorText : curl.easy_strerror(result));
    switch (result) {
    case CURLE_COULDNT_RESOLVE_HOST:
        return QStringLiteral("Host %1 not found").arg(url.host());
    case CURLE_COULDNT_CONNECT: {
        long error = 0;
        curl.easy_getinfo(handle, CURLINFO_OS_ERRNO, &error);
        return error ? QString::fromLocal8Bit(std::strerror(static_cast<int>(error))) : detail;
    }
    case CURLE_FILESIZE_EXCEEDED:
        return tooLargeMessage();
    case CURLE_OUT_OF_MEMORY:
        // curl's own bound on a single line of the head.
        return headEnded ? detail : headTooLargeMessage();
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_INVALIDCERTSTATUS:
        return QStringLiteral("SSL handshake failed: ") + detail;
    case CURLE_WEIRD_SERVER_REPLY:
    case CURLE_BAD_CONTENT_ENCODING:
    case CURLE_RECV_ERROR:
    case CURLE_PARTIAL_FILE:
    case CURLE_GOT_NOTHING:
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
        return detail;
    }
}

} // namespace

void URLConnection::onTransferEnded(int result)
{
    m_deadline.stop();
    const std::unique_ptr<Transfer> transfer = std::move(m_transfer);
    m_multi->remove(transfer->handle);

    const QString url = m_url.toString();
    if (transfer->redirectElsewhere) {
        emit ContentReceived(url, *transfer->redirectElsewhere, QString());
        return;
    }
    if (transfer->failure) {
        emit Error(url, *transfer->failure);
        return;
    }
    const auto code = static_cast<CURLcode>(result);
    if (code != CURLE_OK) {
        emit Error(url, failureReason(code, transfer->curl, transfer->handle, transfer->errorText, transfer->finalHeadEnded, m_url));
        return;
    }
    long status = 0;
    transfer->curl.easy_getinfo(transfer->handle, CURLINFO_RESPONSE_CODE, &status);
    long redirects = 0;
    transfer->curl.easy_getinfo(transfer->handle, CURLINFO_REDIRECT_COUNT, &redirects);
    const char *finalUrl = nullptr;
    transfer->curl.easy_getinfo(transfer->handle, CURLINFO_EFFECTIVE_URL, &finalUrl);
    emit ContentReceived(redirects > 0 && finalUrl ? QUrl(QString::fromUtf8(finalUrl)).toString() : url,
                         static_cast<int>(status), QString::fromUtf8(transfer->body));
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
