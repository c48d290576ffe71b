#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QSsl>
#include <QTcpServer>

#include <chrono>
#include <deque>
#include <optional>
#include <vector>

class QSslSocket;

namespace platform {
class URLConnection;
}

// A local HTTPS server for tests. It listens on 127.0.0.1 on a free port,
// records every request it receives and answers each with the next canned
// reply, in order. Its certificate, for 127.0.0.1 and for localhost, is
// issued by a test authority made for the test run, which a connection
// trusts through trustTestCA(); with Certificate::SelfSigned no client
// trusts it.
//
//     HttpsTestServer server;
//     server.enqueue(HttpsTestServer::Reply::json(200, R"({"object":"list","data":[]})"));
//     GroqAPI groq;
//     pointAtTestServer(groq, server);            // GroqTestServer.h
//     groq.GetAvailableModels();
//     ASSERT_TRUE(server.waitForRequests(1));
//     EXPECT_EQ(server.requests()[0].path, "/openai/v1/models");
class HttpsTestServer : public QTcpServer {
    Q_OBJECT

public:
    using Headers = QList<QPair<QByteArray, QByteArray>>;

    struct Request {
        QByteArray method;
        QByteArray path;
        Headers headers; // in the order received, repeats included
        QByteArray body;
        QByteArray protocol; // agreed by ALPN; empty when none was

        // Every value sent under the name (compared without letter case).
        QList<QByteArray> headerValues(const QByteArray &name) const;
    };

    struct Reply {
        int status = 200;
        QByteArray body;
        Headers headers; // Content-Length is added
        std::chrono::milliseconds delay{0};
        bool answer = true; // false: the request is left without an answer
        // When set, the head goes out at once and the body one byte per pause.
        std::chrono::milliseconds trickle{0};
        // A chunked 200 body with no end: filler goes out for as long as the
        // client reads it, up to kEndlessBound bytes, then the body ends.
        bool endless = false;
        // When set, these bytes go out as they are in place of a reply made
        // from the fields above, as a hostile or broken server would send.
        QByteArray raw{};
        // When set, goes out after the raw bytes again and again for as long
        // as the client reads, up to kEndlessBound bytes.
        QByteArray rawRepeated{};
        // When set, the server closes the connection once the raw bytes (if
        // any) have gone out, as a server that gives up on a request would.
        bool hangUp = false;

        static Reply json(int status, const QByteArray &body);
        static Reply silence();
        static Reply trickling(const QByteArray &body, std::chrono::milliseconds pause);
        static Reply endlessChunked();
        // A redirect with the status and the Location header.
        static Reply redirect(int status, const QString &location);
        static Reply verbatim(const QByteArray &bytes, const QByteArray &repeatedAfter = {});
        static Reply hangingUp(const QByteArray &bytes = {});
    };

    // Where an endless body gives up, so that a client that never stops
    // reading cannot keep a test running for ever.
    static constexpr qint64 kEndlessBound = 64 * 1024 * 1024;
    // How much of an endless reply goes out at a time.
    static constexpr qsizetype kEndlessBlock = 256 * 1024;

    enum class Certificate { IssuedByTestCA, SelfSigned };

    explicit HttpsTestServer(Certificate certificate = Certificate::IssuedByTestCA);
    ~HttpsTestServer() override;

    QString host() const { return QStringLiteral("127.0.0.1"); }
    quint16 port() const { return serverPort(); }
    QString url(const QString &path) const;

    // Answers the next request that has no reply yet. A request beyond the
    // queue gets 500 with the body "no canned reply".
    void enqueue(const Reply &reply);

    const std::vector<Request> &requests() const { return m_requests; }
    bool waitForRequests(std::size_t count, std::chrono::milliseconds timeout = std::chrono::seconds(5));

    // The protocols the server offers by ALPN on the connections to come,
    // in its order of preference; none by default.
    void offerProtocols(const QList<QByteArray> &protocols) { m_protocols = protocols; }

    // The one TLS version the server speaks on the connections to come, in
    // place of those the TLS library's policy allows.
    void speakOnly(QSsl::SslProtocol version) { m_tlsVersion = version; }

    // The test authority's certificate (PEM), which a client trusts in
    // place of the system's authorities through trustTestCA().
    static QByteArray testAuthorityPem();
    static void trustTestCA(platform::URLConnection &connection);

protected:
    void incomingConnection(qintptr socketDescriptor) override;

private:
    void readRequests(QSslSocket *socket);
    void answer(QSslSocket *socket, const Reply &reply);
    static void trickle(QSslSocket *socket, const QByteArray &body, std::chrono::milliseconds pause);
    static void streamEndlessly(QSslSocket *socket, const QByteArray &piece, const QByteArray &ending);

    Certificate m_certificate;
    QList<QByteArray> m_protocols;
    std::optional<QSsl::SslProtocol> m_tlsVersion;
    std::vector<Request> m_requests;
    std::deque<Reply> m_replies;
    QHash<QSslSocket *, QByteArray> m_buffers;
};
