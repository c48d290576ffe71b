// Run with the TLS library's system policy lowered to allow TLS 1.0 (see
// lowered-tls-policy.cnf, named by OPENSSL_CONF for this test program): the
// client's own floor of TLS 1.2 still holds.

#include "GroqServerFixture.h"

#include <QSslSocket>

namespace {

// Whether this process's TLS library will speak TLS 1.1 at all, as the
// lowered policy should let it: if not, the case cannot be made here.
bool tls11IsAllowed(HttpsTestServer &server)
{
    QT_WARNING_PUSH
    QT_WARNING_DISABLE_DEPRECATED
    QSslSocket probe;
    QSslConfiguration configuration = probe.sslConfiguration();
    configuration.setProtocol(QSsl::TlsV1_1);
    configuration.setCaCertificates(QSslCertificate::fromData(HttpsTestServer::testAuthorityPem()));
    probe.setSslConfiguration(configuration);
    QT_WARNING_POP
    probe.connectToHostEncrypted(server.host(), server.port());
    // The server answers on this thread: wait with its events running.
    return QTest::qWaitFor([&] { return probe.isEncrypted(); }, 5000);
}

// Makes the server speak TLS 1.1 alone; false when the case cannot be made.
bool speaksOnlyTls11(HttpsTestServer &server)
{
    QT_WARNING_PUSH
    QT_WARNING_DISABLE_DEPRECATED
    server.speakOnly(QSsl::TlsV1_1);
    QT_WARNING_POP
    return tls11IsAllowed(server);
}

const char *const kTls11Refused = "the TLS library refuses TLS 1.1 even under the lowered policy";

TEST_F(GroqServerTest, RefusesAServerThatOffersOnlyTls11)
{
    if (!speaksOnlyTls11(server))
        GTEST_SKIP() << kTls11Refused;
    server.enqueue(HttpsTestServer::Reply::json(200, R"({"object":"chat.completion"})"));
    groq.AddMessage(QStringLiteral("user"), QStringLiteral("Hi"));

    groq.SendChatCompletionRequest();

    ASSERT_TRUE(waitForEvent());
    expectOneFailureStartingWith(QStringLiteral("The server offers only TLS older than 1.2: "));
    EXPECT_TRUE(server.requests().empty()) << "the key went out over TLS 1.1";
}

// The key would go out through the proxy's TLS too.
TEST_F(GroqServerTest, RefusesAnHttpsProxyThatOffersOnlyTls11)
{
    HttpsTestServer proxy;
    if (!speaksOnlyTls11(proxy))
        GTEST_SKIP() << kTls11Refused;
    const ProxyEnvironment environment(proxy.url({}));
    server.enqueue(HttpsTestServer::Reply::json(200, R"({"object":"chat.completion"})"));
    groq.AddMessage(QStringLiteral("user"), QStringLiteral("Hi"));

    groq.SendChatCompletionRequest();

    ASSERT_TRUE(waitForEvent());
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].signal, QStringLiteral("ErrorReceived"));
    // The reason names the server: curl does not tell which of the two
    // handshakes failed.
    EXPECT_TRUE(events[0].payload.contains(QLatin1String("offers only TLS older than 1.2: ")))
        << events[0].payload.toStdString();
    EXPECT_TRUE(proxy.requests().empty());
    EXPECT_TRUE(server.requests().empty());
}

TEST_F(GroqServerTest, StillTalksToAServerOfTls12)
{
    server.speakOnly(QSsl::TlsV1_2);
    server.enqueue(HttpsTestServer::Reply::json(200, R"({"object":"list","data":[]})"));

    groq.GetAvailableModels();

    ASSERT_TRUE(waitForEvent());
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].kindOrUrl, QStringLiteral("available.models"));
}

} // namespace
