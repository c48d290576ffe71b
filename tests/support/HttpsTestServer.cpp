/*
 * Serves canned HTTPS replies on a loopback port, with certificates made once per run by the
 * openssl tool. Each connection gets a server-side TLS socket showing either the authority-issued
 * or the self-signed certificate, and readRequests parses its buffered bytes into complete
 * requests. Each request is recorded and takes the front queued reply, or a 500 when none is
 * queued; answer writes it at once, after a delay, byte by byte, or as a stream paced by the
 * client's reading.
 */
#include "HttpsTestServer.h"

#include "platform/net/CurlLibrary.h"
#include "platform/net/URLConnection.h"

#include <QFile>
#include <QProcess>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <stdexcept>

namespace {

struct KeyPair {
    QSslCertificate certificate;
    QSslKey key;
};

struct TestCertificates {
    QSslCertificate authority;
    KeyPair issued;     // for 127.0.0.1 and localhost, issued by the authority
    KeyPair selfSigned; // for 127.0.0.1, trusted by nobody
};

// Waits up to 30 seconds; a timeout, crash or non-zero exit throws with the tool's error output,
// so setup fails loudly.
void runOpenssl(const QString &directory, const QStringList &arguments)
{
    QProcess openssl;
    openssl.setWorkingDirectory(directory);
    openssl.start(QStringLiteral("openssl"), arguments);
    if (!openssl.waitForFinished(30000) || openssl.exitStatus() != QProcess::NormalExit || openssl.exitCode() != 0)
        throw std::runtime_error("openssl " + arguments.join(u' ').toStdString() + " failed: "
                                 + openssl.readAllStandardError().toStdString());
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read " + path.toStdString());
    return file.readAll();
}

// Reads name.pem and name.key; the key is parsed as EC to match the keys asked for below, and
// anything but one certificate and a usable key throws.
KeyPair loadKeyPair(const QString &directory, const QString &name)
{
    const QList<QSslCertificate> certificates = QSslCertificate::fromData(readFile(directory + u'/' + name + QStringLiteral(".pem")));
    const QSslKey key(readFile(directory + u'/' + name + QStringLiteral(".key")), QSsl::Ec);
    if (certificates.size() != 1 || key.isNull())
        throw std::runtime_error("cannot load the test certificate " + name.toStdString());
    return {certificates.first(), key};
}

// Made once per test run with the openssl tool: short-lived EC keys in a
// temporary folder that is gone when the run ends.
TestCertificates makeTestCertificates()
{
    QTemporaryDir directory;
    if (!directory.isValid())
        throw std::runtime_error("cannot create a folder for the test certificates");
    const QString dir = directory.path();
    // Options for a fresh P-256 key; -nodes leaves it unencrypted, so loadKeyPair reads it without
    // a passphrase.
    const QStringList newEcKey{QStringLiteral("-newkey"), QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
                               QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes")};
    const QString days = QStringLiteral("2");

    // The authority, marked able to sign certificates, which the server's certificate below
    // depends on.
    runOpenssl(dir, QStringList{"req", "-x509"} + newEcKey
                        + QStringList{"-keyout", "ca.key", "-out", "ca.pem", "-days", days,
                                      "-subj", "/CN=Quillbrook Test CA",
                                      "-addext", "basicConstraints=critical,CA:TRUE",
                                      "-addext", "keyUsage=critical,keyCertSign,cRLSign"});
    runOpenssl(dir, QStringList{"req", "-new"} + newEcKey
                        + QStringList{"-keyout", "server.key", "-out", "server.csr", "-subj", "/CN=127.0.0.1"});
    QFile extensions(dir + QStringLiteral("/server.ext"));
    if (!extensions.open(QIODevice::WriteOnly))
        throw std::runtime_error("cannot write the certificate extensions");
    extensions.write("subjectAltName=IP:127.0.0.1,DNS:localhost\n"
                     "basicConstraints=CA:FALSE\n"
                     "keyUsage=critical,digitalSignature\n"
                     "extendedKeyUsage=serverAuth\n");
    extensions.close();
    runOpenssl(dir, {"x509", "-req", "-in", "server.csr", "-CA", "ca.pem", "-CAkey", "ca.key",
                     "-set_serial", "1", "-days", days, "-extfile", "server.ext", "-out", "server.pem"});
    runOpenssl(dir, QStringList{"req", "-x509"} + newEcKey
                        + QStringList{"-keyout", "self.key", "-out", "self.pem", "-days", days,
                                      "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1"});

    // Every file is read into memory here, before the temporary folder is removed on return.
    const KeyPair authority = loadKeyPair(dir, QStringLiteral("ca"));
    return {authority.certificate, loadKeyPair(dir, QStringLiteral("server")), loadKeyPair(dir, QStringLiteral("self"))};
}

const TestCertificates &testCertificates()
{
    // Made on first use; if making throws, the static stays uninitialised and the next call tries
    // again.
    static const TestCertificates certificates = makeTestCertificates();
    return certificates;
}

QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 200: return "OK";
    case 201: return "Created";
    case 204: return "No Content";
    case 302: return "Found";
    case 307: return "Temporary Redirect";
    case 401: return "Unauthorized";
    case 404: return "Not Found";
    case 500: return "Internal Server Error";
    default: return "Status";
    }
}

} // namespace

// Every value of the named header, in the order received, matched without regard to case; empty
// when there is none.
QList<QByteArray> HttpsTestServer::Request::headerValues(const QByteArray &name) const
{
    QList<QByteArray> values;
    for (const auto &[headerName, value] : headers) {
        if (headerName.compare(name, Qt::CaseInsensitive) == 0)
            values.append(value);
    }
    return values;
}

HttpsTestServer::Reply HttpsTestServer::Reply::json(int status, const QByteArray &body)
{
    return Reply{status, body, {{"Content-Type", "application/json"}}};
}

// Writes nothing: the request is still recorded and this reply used up, leaving the client
// waiting.
HttpsTestServer::Reply HttpsTestServer::Reply::silence()
{
    Reply reply;
    reply.answer = false;
    return reply;
}

// A 200 JSON reply whose head goes out at once and whose body follows one byte per pause.
HttpsTestServer::Reply HttpsTestServer::Reply::trickling(const QByteArray &body, std::chrono::milliseconds pause)
{
    Reply reply = json(200, body);
    reply.trickle = pause;
    return reply;
}

HttpsTestServer::Reply HttpsTestServer::Reply::endlessChunked()
{
    Reply reply = json(200, {});
    reply.endless = true;
    return reply;
}

HttpsTestServer::Reply HttpsTestServer::Reply::redirect(int status, const QString &location)
{
    Reply reply = json(status, R"({"moved":true})");
    reply.headers.append({"Location", location.toUtf8()});
    return reply;
}

// Bytes written exactly as given, with no status line or headers added; a non-empty repeatedAfter
// is then streamed over and over.
HttpsTestServer::Reply HttpsTestServer::Reply::verbatim(const QByteArray &bytes, const QByteArray &repeatedAfter)
{
    Reply reply;
    reply.raw = bytes;
    reply.rawRepeated = repeatedAfter;
    return reply;
}

HttpsTestServer::Reply HttpsTestServer::Reply::hangingUp(const QByteArray &bytes)
{
    Reply reply = verbatim(bytes);
    reply.hangUp = true;
    return reply;
}

HttpsTestServer::HttpsTestServer(Certificate certificate) : m_certificate(certificate)
{
    // The TLS library set up as the program's first request sets it up,
    // before the certificates load it.
    platform::CurlLibrary::load();
    testCertificates(); // fail here, not in the middle of a handshake
    // Port 0 lets the system choose a free loopback port, which url() then reports.
    if (!listen(QHostAddress::LocalHost, 0))
        throw std::runtime_error("the test server cannot listen: " + errorString().toStdString());
}

HttpsTestServer::~HttpsTestServer() = default;

QString HttpsTestServer::url(const QString &path) const
{
    return QStringLiteral("https://%1:%2%3").arg(host()).arg(port()).arg(path);
}

void HttpsTestServer::enqueue(const Reply &reply)
{
    m_replies.push_back(reply);
}

// Counts every request read, silenced ones included, and keeps the event loop serving sockets
// meanwhile.
bool HttpsTestServer::waitForRequests(std::size_t count, std::chrono::milliseconds timeout)
{
    return QTest::qWaitFor([&] { return m_requests.size() >= count; }, static_cast<int>(timeout.count()));
}

QByteArray HttpsTestServer::testAuthorityPem()
{
    return testCertificates().authority.toPem();
}

void HttpsTestServer::trustTestCA(platform::URLConnection &connection)
{
    connection.setTrustedAuthorities(testAuthorityPem());
}

// Called for each accepted connection; sockets belong to the server, so any left go with it.
void HttpsTestServer::incomingConnection(qintptr socketDescriptor)
{
    auto *socket = new QSslSocket(this);
    if (!socket->setSocketDescriptor(socketDescriptor)) {
        delete socket;
        return;
    }
    const KeyPair &keys = m_certificate == Certificate::IssuedByTestCA ? testCertificates().issued
                                                                         : testCertificates().selfSigned;
    socket->setLocalCertificate(keys.certificate);
    socket->setPrivateKey(keys.key);
    // The server asks no certificate of the client.
    socket->setPeerVerifyMode(QSslSocket::VerifyNone);
    QSslConfiguration configuration = socket->sslConfiguration();
    // ALPN protocols or a TLS version are set only when a test chose them; otherwise the socket
    // keeps its defaults.
    if (!m_protocols.isEmpty())
        configuration.setAllowedNextProtocols(m_protocols);
    if (m_tlsVersion)
        configuration.setProtocol(*m_tlsVersion);
    socket->setSslConfiguration(configuration);
    connect(socket, &QSslSocket::readyRead, this, [this, socket] { readRequests(socket); });
    connect(socket, &QSslSocket::disconnected, socket, &QObject::deleteLater);
    connect(socket, &QObject::destroyed, this, [this, socket] { m_buffers.remove(socket); });
    socket->startServerEncryption();
}

// Appends what arrived to the socket's buffer and takes off complete requests one by one until a
// partial one or nothing is left, so pipelined requests each get a reply, in order.
void HttpsTestServer::readRequests(QSslSocket *socket)
{
    QByteArray &buffer = m_buffers[socket];
    buffer += socket->readAll();
    for (;;) {
        const qsizetype headEnd = buffer.indexOf("\r\n\r\n");
        if (headEnd < 0)
            return;
        const QList<QByteArray> lines = buffer.left(headEnd).split('\n');
        const QList<QByteArray> requestLine = lines.first().trimmed().split(' ');
        Request request;
        request.method = requestLine.value(0);
        request.path = requestLine.value(1);
        qsizetype contentLength = 0;
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const qsizetype colon = lines[i].indexOf(':');
            if (colon < 0)
                continue;
            const QByteArray name = lines[i].left(colon).trimmed();
            const QByteArray value = lines[i].mid(colon + 1).trimmed();
            request.headers.append({name, value});
            if (name.compare("Content-Length", Qt::CaseInsensitive) == 0)
                contentLength = value.toLongLong();
        }
        const qsizetype bodyStart = headEnd + 4;
        // The body is incomplete: the head is parsed again when more bytes come.
        if (buffer.size() < bodyStart + contentLength)
            return;
        request.body = buffer.mid(bodyStart, contentLength);
        request.protocol = socket->sslConfiguration().nextNegotiatedProtocol();
        // A head ending at 100 with Content-Length 20 takes bytes 0 to 123 off, leaving any next
        // request at the start.
        buffer.remove(0, bodyStart + contentLength);

        m_requests.push_back(request);
        // With no reply queued the client gets a 500, so a test that queued too few sees an error
        // rather than a hang.
        Reply reply = Reply::json(500, "no canned reply");
        if (!m_replies.empty()) {
            reply = m_replies.front();
            m_replies.pop_front();
        }
        if (!reply.answer)
            continue;
        // The reply is copied into a timer owned by the socket, so a client that hangs up first
        // gets nothing.
        if (reply.delay.count() > 0)
            QTimer::singleShot(reply.delay, socket, [this, socket, reply] { answer(socket, reply); });
        else
            answer(socket, reply);
    }
}

// One form per reply, checked in this order: hang up, verbatim bytes, endless chunked stream,
// trickled body, plain response.
void HttpsTestServer::answer(QSslSocket *socket, const Reply &reply)
{
    if (reply.hangUp) {
        socket->write(reply.raw);
        socket->disconnectFromHost();
        return;
    }
    if (!reply.raw.isEmpty() || !reply.rawRepeated.isEmpty()) {
        socket->write(reply.raw);
        if (!reply.rawRepeated.isEmpty())
            streamEndlessly(socket, reply.rawRepeated, {});
        return;
    }
    QByteArray response = "HTTP/1.1 " + QByteArray::number(reply.status) + ' ' + reasonPhrase(reply.status) + "\r\n";
    for (const auto &[name, value] : reply.headers)
        response += name + ": " + value + "\r\n";
    if (reply.endless) {
        // 65536 is 10000 in hex, so each piece is the size line, filler and CRLF, 65545 bytes; the
        // zero-size chunk ends the stream.
        static const QByteArray filler(64 * 1024, ' ');
        socket->write(response + "Transfer-Encoding: chunked\r\n\r\n");
        streamEndlessly(socket, QByteArray::number(filler.size(), 16) + "\r\n" + filler + "\r\n", "0\r\n\r\n");
        return;
    }
    response += "Content-Length: " + QByteArray::number(reply.body.size()) + "\r\n\r\n";
    if (reply.trickle.count() > 0) {
        socket->write(response);
        trickle(socket, reply.body, reply.trickle);
        return;
    }
    socket->write(response + reply.body);
}

// The timers belong to the socket, so they stop when the client hangs up.
void HttpsTestServer::trickle(QSslSocket *socket, const QByteArray &body, std::chrono::milliseconds pause)
{
    // Each tick writes the next byte; a 3-byte body with a 10 ms pause goes out at about 10, 20
    // and 30 ms, then the timer stops.
    auto *timer = new QTimer(socket);
    connect(timer, &QTimer::timeout, socket, [socket, timer, body, sent = qsizetype(0)]() mutable {
        socket->write(body.mid(sent++, 1));
        if (sent == body.size())
            timer->stop();
    });
    timer->start(pause);
}

// A piece at a time, only as fast as the client reads, like a real stream.
void HttpsTestServer::streamEndlessly(QSslSocket *socket, const QByteArray &piece, const QByteArray &ending)
{
    // Pieces go out in large blocks, so that a client meets a cap that
    // takes megabytes within a few turns of the event loop, even on a slow
    // machine; one block waits at most, so that the server's buffers, in the
    // test's own process, stay small beside what the client may hold.
    const QByteArray block = piece.repeated(std::max<qsizetype>(1, kEndlessBlock / piece.size()));
    // Checks every millisecond but writes only while the socket's plain and encrypted queues
    // together hold at most one block, so the pace follows the client's reading.
    auto *timer = new QTimer(socket);
    connect(timer, &QTimer::timeout, socket, [socket, timer, block, ending, sent = qint64(0)]() mutable {
        if (socket->bytesToWrite() + socket->encryptedBytesToWrite() > block.size())
            return;
        socket->write(block);
        sent += block.size();
        // Whole blocks are counted, so the ending goes out once kEndlessBound is reached or just
        // passed; an empty ending simply stops the stream.
        if (sent >= kEndlessBound) {
            socket->write(ending);
            timer->stop();
        }
    });
    timer->start(1);
}
