/*
 * Drives GroqAPI against a local HTTPS test server to check how a chat completion request fails.
 * FailureTest's helper adds one user message and sends it. It then requires exactly one
 * ErrorReceived event, arriving after the send returns, naming the chat completions URL, carrying
 * the expected status and leaving the history unchanged. Each test then checks the error's payload
 * and what the servers received. Parameterized suites cover time-outs, oversized replies, header
 * values holding control characters and certificate trust. Further tests cover redirects, a
 * refused connection, sending again while a request is in flight, and destroying the client
 * mid-reply.
 */
#include "GroqServerFixture.h"

#include <QSslSocket>

#include <memory>
#include <optional>

namespace {

// Each failure ends in ErrorReceived alone, for the request's URL, with the
// history as it was.
class FailureTest : public GroqServerTest {
protected:
    // patience bounds the wait for the event; the oversize cases pass kCapPatience in place of
    // kStagePatience.
    void sendAndExpectOneError(int expectedStatus, std::chrono::milliseconds patience = kStagePatience)
    {
        groq.AddMessage(QStringLiteral("user"), QStringLiteral("Hi"));
        // The history is taken after the message is added, so the final comparison shows the
        // failure appended nothing to it.
        const QString history = groq.pMessages().ToString();

        const auto sentAt = std::chrono::steady_clock::now();
        groq.SendChatCompletionRequest();

        // An empty list right after the call shows the error is never signalled from within
        // SendChatCompletionRequest itself.
        EXPECT_TRUE(events.empty()) << "the event comes after the send has returned";
        const bool ended = waitForEvent(patience);
        // Called before ASSERT_TRUE, which returns from the helper on failure, so the timing is
        // reported even when no event came.
        showTimeAgainst("patience", firstEventAfter(sentAt), patience);
        ASSERT_TRUE(ended);
        ASSERT_EQ(events.size(), 1u);
        error = events.front();
        EXPECT_EQ(error.signal, QStringLiteral("ErrorReceived"));
        EXPECT_EQ(error.kindOrUrl, groq.chatCompletionsURL());
        EXPECT_EQ(error.status, expectedStatus);
        EXPECT_EQ(groq.pMessages().ToString(), history);
    }

    // Kept in the fixture so the calling test can check the payload once the helper has returned.
    ClientEvent error;
};

TEST_F(FailureTest, RefusedConnectionIsStatusZeroWithAReason)
{
    groq.setServiceEndpoint(server.host(), closedPort());
    sendAndExpectOneError(0);
    // Status 0 stands for no HTTP reply at all; the reason is the connection failure's own text.
    EXPECT_EQ(error.payload, QStringLiteral("Connection refused"));
}

struct DeadlineCase {
    const char *name;
    HttpsTestServer::Reply reply;
    std::chrono::milliseconds timeout;
    QString reason;
};

class DeadlineTest : public FailureTest, public ::testing::WithParamInterface<DeadlineCase> {};

// The time-out counts from the send, whatever the server sends meanwhile,
// and never ends the request before its time.
TEST_P(DeadlineTest, EndsTheRequestWithNoReplyWithinTheTimeOut)
{
    server.enqueue(GetParam().reply);
    groq.setRequestTimeout(GetParam().timeout);
    std::optional<std::chrono::steady_clock::time_point> endedAt;
    QObject::connect(&groq, &GroqAPI::ErrorReceived, [&] {
        // Only the first ErrorReceived sets the time, so a later one cannot push the measured end
        // back.
        if (!endedAt)
            endedAt = std::chrono::steady_clock::now();
    });
    // Taken before the helper adds the message and sends, so the measured span is never longer
    // than the real one; EXPECT_GE on it then shows the time-out never fires early.
    const auto sentAt = std::chrono::steady_clock::now();

    sendAndExpectOneError(0);

    EXPECT_EQ(error.payload, GetParam().reason);
    ASSERT_TRUE(endedAt);
    EXPECT_GE(*endedAt - sentAt, GetParam().timeout)
        << "ended after " << std::chrono::duration_cast<std::chrono::microseconds>(*endedAt - sentAt).count() << " us";
}

// The reasons show the formatting: 300 ms reads "0.3 seconds" and 1000 ms "1 second" in the
// singular. The trickling body is 202 bytes at 50 ms each, about 10.1 s in all, so ending at 0.5 s
// shows the time-out counts from the send and not from the last byte.
INSTANTIATE_TEST_SUITE_P(
    GroqAPI, DeadlineTest,
    ::testing::Values(
        DeadlineCase{"Silence", HttpsTestServer::Reply::silence(), std::chrono::milliseconds(300),
                     "No reply within 0.3 seconds."},
        DeadlineCase{"SilenceForOneSecond", HttpsTestServer::Reply::silence(), std::chrono::seconds(1),
                     "No reply within 1 second."},
        // Ten seconds of body at a byte per 50 ms: never 0.5 s without progress.
        DeadlineCase{"TricklingReply",
                     HttpsTestServer::Reply::trickling(QByteArray(200, ' ') + "{}", std::chrono::milliseconds(50)),
                     std::chrono::milliseconds(500), "No reply within 0.5 seconds."}),
    [](const auto &info) { return std::string(info.param.name); });

struct OversizeCase {
    const char *name;
    HttpsTestServer::Reply reply;
};

class OversizeTest : public FailureTest, public ::testing::WithParamInterface<OversizeCase> {};

TEST_P(OversizeTest, IsAbortedAsTooLarge)
{
    server.enqueue(GetParam().reply);
    // Every oversize case ends with status 0 and the size reason, whatever status the reply itself
    // carries.
    sendAndExpectOneError(0, kCapPatience);
    EXPECT_EQ(error.payload, QStringLiteral("The reply was too large (over 4 MB)."));
}

INSTANTIATE_TEST_SUITE_P(
    GroqAPI, OversizeTest,
    ::testing::Values(
        OversizeCase{"AnnouncedLength",
                     HttpsTestServer::Reply::json(200, QByteArray(GroqAPI::kMaxContentBytes + 1, ' '))},
        OversizeCase{"EndlessChunkedBody", HttpsTestServer::Reply::endlessChunked()},
        OversizeCase{"EndlessErrorPage", [] {
                         HttpsTestServer::Reply page = HttpsTestServer::Reply::endlessChunked();
                         // The error page differs from the endless body only in status 502; the
                         // failure must still be the size, not the status.
                         page.status = 502;
                         return page;
                     }()}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(GroqServerTest, AReplyAtTheSizeLimitIsRead)
{
    QByteArray reply = R"({"object":"chat.completion","choices":[{"message":{"role":"assistant","content":"x"},"finish_reason":"stop"}]})";
    // Spaces pad the valid completion to exactly kMaxContentBytes; set against AnnouncedLength,
    // one byte more, this shows the limit itself is accepted.
    reply.append(GroqAPI::kMaxContentBytes - reply.size(), ' ');
    server.enqueue(HttpsTestServer::Reply::json(200, reply));
    groq.AddMessage(QStringLiteral("user"), QStringLiteral("Hi"));

    const auto sentAt = std::chrono::steady_clock::now();
    groq.SendChatCompletionRequest();

    const bool ended = waitForEvent(kCapPatience);
    showTimeAgainst("deadline", firstEventAfter(sentAt), kCapDeadline);
    ASSERT_TRUE(ended);
    ASSERT_EQ(events.size(), 1u);
    // For a response, kindOrUrl holds the reply's object kind, where an error holds the request's
    // URL.
    EXPECT_EQ(events[0].kindOrUrl, QStringLiteral("chat.completion"));
}

struct UnsafeHeaderCase {
    const char *name;
    QString header;
    QString value;
    QString reason;
};

class UnsafeHeaderTest : public FailureTest, public ::testing::WithParamInterface<UnsafeHeaderCase> {};

// Sent, such a value could end its header line and start another.
TEST_P(UnsafeHeaderTest, IsNeverSentAndTheReasonDoesNotRepeatIt)
{
    const UnsafeHeaderCase &header = GetParam();
    // The key goes out in the Authorization header, so its cases are set as the key rather than as
    // a raw header.
    if (header.header == QLatin1String("Authorization"))
        groq.setAPIKey(header.value);
    else
        groq.SetRequestHeader(header.header, header.value);

    sendAndExpectOneError(0);

    EXPECT_EQ(error.payload, header.reason);
    // The server saw no request at all: the value is refused before anything is sent.
    EXPECT_TRUE(server.requests().empty());
}

const QString kKeyReason = QStringLiteral("The API key holds a control character.");

// Beyond CR and LF, the refused characters include tab, 0x7f and the C1 character 0x85, all giving
// the same key reason.
INSTANTIATE_TEST_SUITE_P(
    GroqAPI, UnsafeHeaderTest,
    ::testing::Values(
        UnsafeHeaderCase{"KeyWithALineBreak", "Authorization", "abc\r\nX-Injected: yes", kKeyReason},
        UnsafeHeaderCase{"KeyEndingInALineFeed", "Authorization", "abc\n", kKeyReason},
        UnsafeHeaderCase{"KeyWithATab", "Authorization", "ab\tc", kKeyReason},
        UnsafeHeaderCase{"KeyWithADelete", "Authorization", QStringLiteral("abc") + QChar(0x7f), kKeyReason},
        UnsafeHeaderCase{"KeyWithANextLine", "Authorization", QStringLiteral("abc") + QChar(0x85), kKeyReason},
        UnsafeHeaderCase{"OtherHeader", "X-Trace", "a\rb", R"(The "X-Trace" header holds a control character.)"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(GroqServerTest, AKeyWithoutControlCharactersGoesOutAsItIs)
{
    // Non-ASCII letters and a space are not control characters, so the key goes out UTF-8 encoded
    // after "Bearer ".
    const QString key = QStringLiteral("sk-\u00e9t\u00e9 key");
    server.enqueue(HttpsTestServer::Reply::json(200, "{}"));
    groq.setAPIKey(key);
    groq.AddMessage(QStringLiteral("user"), QStringLiteral("Hi"));

    groq.SendChatCompletionRequest();

    ASSERT_TRUE(server.waitForRequests(1));
    EXPECT_EQ(server.requests()[0].headerValues("Authorization"), QList<QByteArray>{"Bearer " + key.toUtf8()});
}

TEST_F(FailureTest, RedirectIsReportedAndNotFollowed)
{
    HttpsTestServer::Reply redirect = HttpsTestServer::Reply::json(302, R"({"moved":true})");
    redirect.headers.append({"Location", server.url(QStringLiteral("/elsewhere")).toUtf8()});
    server.enqueue(redirect);
    // A second reply waits in the queue for a followed redirect; the single request counted below
    // shows it was never taken.
    server.enqueue(HttpsTestServer::Reply::json(200, "{}"));

    sendAndExpectOneError(302);

    EXPECT_EQ(error.payload, QStringLiteral(R"({"moved":true})"));
    EXPECT_EQ(server.requests().size(), 1u);
}

// The key goes out with every request, so a redirect may not take it to
// another server: within the origin it is followed, elsewhere it ends the
// request as the redirect itself (Qt keeps no body of a redirect it was
// asked to follow).
TEST_F(FailureTest, FollowedRedirectsNeverLeaveTheOrigin)
{
    HttpsTestServer elsewhere;
    // The client trusts the test authority, so the elsewhere server would be reachable; that it
    // still gets no request shows the origin check, not certificate trust, stops the hop.
    HttpsTestServer::trustTestCA(groq);
    groq.setFollowRedirects(true);
    server.enqueue(HttpsTestServer::Reply::redirect(307, server.url(QStringLiteral("/again"))));
    server.enqueue(HttpsTestServer::Reply::redirect(307, elsewhere.url(GroqAPI::kChatCompletionsPath)));
    elsewhere.enqueue(HttpsTestServer::Reply::json(200, "{}"));

    sendAndExpectOneError(307);

    EXPECT_EQ(error.payload, QString());
    ASSERT_EQ(server.requests().size(), 2u);
    EXPECT_EQ(server.requests()[1].path, "/again");
    EXPECT_EQ(server.requests()[1].headerValues("Authorization"), QList<QByteArray>{"Bearer test-key"});
    EXPECT_TRUE(elsewhere.requests().empty());
}

TEST_F(FailureTest, UntrustedCertificateNeverSeesTheKey)
{
    HttpsTestServer impostor(HttpsTestServer::Certificate::SelfSigned);
    groq.setServiceEndpoint(impostor.host(), impostor.port());

    sendAndExpectOneError(0);

    // Only "SSL" is looked for, as the rest of the handshake error's text comes from Qt.
    EXPECT_TRUE(error.payload.contains(QStringLiteral("SSL"))) << error.payload.toStdString();
    EXPECT_TRUE(impostor.requests().empty());
}

// Until told otherwise a client trusts the system's authorities alone, which
// never issued the test server's certificate.
TEST_F(GroqServerTest, ANewClientRefusesACertificateTheSystemDoesNotTrust)
{
    GroqAPI fresh;
    EXPECT_TRUE(refusesTheCertificateOf(fresh, server));
}

struct TrustCase {
    const char *name;
    QByteArray authorities;
};

class TrustTest : public FailureTest, public ::testing::WithParamInterface<TrustCase> {};

// Whatever trust is given, the server's certificate is still checked.
TEST_P(TrustTest, CannotSwitchOffCertificateChecks)
{
    HttpsTestServer impostor(HttpsTestServer::Certificate::SelfSigned);
    groq.setServiceEndpoint(impostor.host(), impostor.port());
    // Neither an empty set nor bytes that are no certificate lead the client to accept the
    // self-signed certificate.
    groq.setTrustedAuthorities(GetParam().authorities);

    sendAndExpectOneError(0);

    EXPECT_TRUE(impostor.requests().empty());
}

INSTANTIATE_TEST_SUITE_P(
    GroqAPI, TrustTest,
    ::testing::Values(TrustCase{"NoAuthorities", QByteArray()}, TrustCase{"NotACertificate", "not a certificate"}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace

namespace {

// The server's side of every connection the client still holds open.
qsizetype openConnections(const HttpsTestServer &server)
{
    return server.findChildren<QSslSocket *>().size();
}

TEST_F(GroqServerTest, SendingAgainDropsTheRequestInFlightWithoutAnEvent)
{
    server.enqueue(HttpsTestServer::Reply::silence());
    server.enqueue(HttpsTestServer::Reply::json(200, kCompletion));
    groq.AddMessage(QStringLiteral("user"), QStringLiteral("Hi"));
    groq.SendChatCompletionRequest();
    ASSERT_TRUE(server.waitForRequests(1));

    // The second send replaces the silent one: the JSON reply queued second gives the only event,
    // and the dropped request never reports an error.
    groq.SendChatCompletionRequest();

    ASSERT_TRUE(waitForEvent());
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].signal, QStringLiteral("ResponseReceived"));
    EXPECT_EQ(server.requests().size(), 2u);
    // A count of one leaves room for the completed request's connection.
    EXPECT_TRUE(QTest::qWaitFor([&] { return openConnections(server) == 1; })) << "the silent request's connection is closed";
}

TEST_F(GroqServerTest, DestroyingTheClientMidReplyClosesItsConnection)
{
    auto doomed = std::make_unique<GroqAPI>();
    // The fixture's own client is not used here, so this one must be pointed at the server by
    // hand.
    pointAtTestServer(*doomed, server);
    server.enqueue(HttpsTestServer::Reply::endlessChunked());
    doomed->AddMessage(QStringLiteral("user"), QStringLiteral("Hi"));
    doomed->SendChatCompletionRequest();
    ASSERT_TRUE(server.waitForRequests(1));
    // The short wait lets some of the endless body arrive, so the client is destroyed while
    // reading.
    QTest::qWait(100);

    doomed.reset();

    EXPECT_TRUE(QTest::qWaitFor([&] { return openConnections(server) == 0; }));
}

} // namespace
