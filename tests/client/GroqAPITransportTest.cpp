// The road to the service: proxies, redirects and the reasons a request
// fails with. Whatever goes wrong on the way, the request ends with one
// event that names what failed, the window's thread is never held up, and
// the request never goes anywhere but to its own origin.

#include "GroqServerFixture.h"
#include "TestProxy.h"

#include "PeakMemory.h"

#include <QElapsedTimer>
#include <QTimer>

#include <functional>
#include <optional>

namespace {

using namespace std::chrono_literals;

// The longest time the event loop went without running a 10 ms timer.
class StallMeter {
public:
    StallMeter()
    {
        m_clock.start();
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            m_longest = std::max(m_longest, m_clock.restart());
        });
        m_timer.start(10);
    }
    std::chrono::milliseconds longest() const { return std::chrono::milliseconds(m_longest); }

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_longest = 0;
};

// What a proxy receives when it is asked for a tunnel to the server, and
// nothing else.
std::vector<QByteArray> onlyATunnelTo(const HttpsTestServer &server)
{
    return {"CONNECT 127.0.0.1:" + QByteArray::number(server.port()) + " HTTP/1.1"};
}

const QByteArray kProxyRefusal = "HTTP/1.1 407 Proxy Authentication Required\r\n"
                                 "Proxy-Authenticate: Basic realm=\"proxy\"\r\n";

struct HostileProxyCase {
    const char *name;
    QByteArray head;
    QByteArray repeatedBody;
    // The start of the reason, %1 standing for the proxy's port.
    QString reasonStart;
};

const QString kRefusedWith407 = QStringLiteral("The proxy at 127.0.0.1:%1 refused the tunnel to the server (status 407).");

class HostileProxyTest : public GroqServerTest, public ::testing::WithParamInterface<HostileProxyCase> {};

// curl drops the body of a proxy's refusal, and reads a proxy's head byte by
// byte, inside one of its calls, where neither the deadline's timer nor the
// window gets a turn. Up to the cap, a head holds the window some 0.4 s on a
// machine with every core busy, under a second under AddressSanitizer with
// twice as many busy loops as cores; a refusal read to its end, or a head
// read past the cap, holds it until the proxy gives up.
constexpr auto kAtOnce = 8s;
static_assert(kAtOnce < TestProxy::kSendingBound);

TEST_P(HostileProxyTest, EndsAtOnceWithOneEventNamingTheProxy)
{
    warmUp();
    TestProxy proxy(GetParam().head, GetParam().repeatedBody);
    const ProxyEnvironment environment(proxy.url());
    groq.setRequestTimeout(kCapDeadline);
    resetPeakMemory();
    const qint64 beforeKiB = processMemoryKiB("VmRSS");
    StallMeter stalls;

    const auto sentAt = std::chrono::steady_clock::now();
    groq.SendChatCompletionRequest();

    const bool ended = waitForEvent(kCapPatience);
    const auto took = firstEventAfter(sentAt);
    showTimeAgainst("end", took, kAtOnce);
    showTimeAgainst("stall", stalls.longest(), kAtOnce);
    ASSERT_TRUE(ended);
    EXPECT_LT(took, kAtOnce);
    EXPECT_LT(stalls.longest(), kAtOnce) << "the event loop stalled " << stalls.longest().count() << " ms";
    expectOneFailureStartingWith(GetParam().reasonStart.arg(proxy.port()));
    EXPECT_EQ(proxy.requestLines(), onlyATunnelTo(server));
    EXPECT_EQ(server.requests().size(), 1u) << "nothing reached the server through the refused tunnel";
    if (kResidentMemoryShowsWhatIsKept) {
        const qint64 growthKiB = processMemoryKiB() - beforeKiB;
        EXPECT_LT(growthKiB, 8 * 1024) << "the client took " << growthKiB << " KiB";
    }
}

INSTANTIATE_TEST_SUITE_P(
    GroqAPI, HostileProxyTest,
    ::testing::Values(
        HostileProxyCase{"RefusalWithAnEndlessBody", kProxyRefusal + "Content-Length: 1000000000000\r\n\r\n", "x", kRefusedWith407},
        HostileProxyCase{"RefusalWithAnEndlessChunkedBody", kProxyRefusal + "Transfer-Encoding: chunked\r\n\r\n",
                         "1000\r\n" + QByteArray(0x1000, 'x') + "\r\n", kRefusedWith407},
        // Held to the same cap as a server's head.
        HostileProxyCase{"EndlessHead", "HTTP/1.1 200 Connection established\r\n", "X-A: b\r\n",
                         QStringLiteral("The proxy at 127.0.0.1:%1 did not open the tunnel to the server: "
                                        "its reply's head was too large.")}),
    [](const auto &info) { return std::string(info.param.name); });

// What a case may set up on the way to the service.
struct Road {
    HttpsTestServer &server;
    GroqAPI &client;
    std::optional<TestProxy> proxy;
    std::optional<ProxyEnvironment> proxyEnvironment;
};

struct FailureMessageCase {
    const char *name;
    // Sets the failure up and returns the start of the reason it must give.
    std::function<QString(Road &road)> arrange;
};

class FailureMessageTest : public GroqServerTest, public ::testing::WithParamInterface<FailureMessageCase> {};

// Each failure says what failed in words of its own, with curl's detail
// after them where curl has one.
TEST_P(FailureMessageTest, NamesWhatFailed)
{
    Road road{server, groq, {}, {}};
    const QString reasonStart = GetParam().arrange(road);
    groq.AddMessage(QStringLiteral("user"), QStringLiteral("Hi"));

    const auto sentAt = std::chrono::steady_clock::now();
    groq.SendChatCompletionRequest();

    const bool ended = waitForEvent();
    showTimeAgainst("patience", firstEventAfter(sentAt), kStagePatience);
    ASSERT_TRUE(ended);
    expectOneFailureStartingWith(reasonStart);
}

INSTANTIATE_TEST_SUITE_P(
    GroqAPI, FailureMessageTest,
    ::testing::Values(
        FailureMessageCase{"ProxyDown",
                           [](Road &road) {
                               const quint16 port = closedPort();
                               road.proxyEnvironment.emplace(QStringLiteral("http://127.0.0.1:%1").arg(port));
                               return QStringLiteral("The proxy at 127.0.0.1:%1 could not be reached: Connection refused")
                                   .arg(port);
                           }},
        FailureMessageCase{"IPv6ProxyDown",
                           [](Road &road) {
                               const quint16 port = closedPort();
                               road.proxyEnvironment.emplace(QStringLiteral("http://[::1]:%1").arg(port));
                               return QStringLiteral("The proxy at [::1]:%1 could not be reached: ").arg(port);
                           }},
        FailureMessageCase{"ProxyNeverAnswers",
                           [](Road &road) {
                               road.proxy.emplace(QByteArray());
                               road.proxyEnvironment.emplace(road.proxy->url());
                               road.client.setRequestTimeout(500ms);
                               return QStringLiteral("The proxy at 127.0.0.1:%1 did not answer within 0.5 seconds.")
                                   .arg(road.proxy->port());
                           }},
        // Once the tunnel is open, the silence is the server's.
        FailureMessageCase{"ServerSilentBehindTheProxy",
                           [](Road &road) {
                               road.proxy.emplace(TestProxy::OpensTunnels{});
                               road.proxyEnvironment.emplace(road.proxy->url());
                               road.server.enqueue(HttpsTestServer::Reply::silence());
                               road.client.setRequestTimeout(500ms);
                               return QStringLiteral("No reply within 0.5 seconds.");
                           }},
        FailureMessageCase{"ProxyRefusesTheTunnel",
                           [](Road &road) {
                               road.proxy.emplace("HTTP/1.1 403 Forbidden\r\nContent-Length: 0\r\n\r\n");
                               road.proxyEnvironment.emplace(road.proxy->url());
                               return QStringLiteral("The proxy at 127.0.0.1:%1 refused the tunnel to the server (status 403).")
                                   .arg(road.proxy->port());
                           }},
        FailureMessageCase{"ServerHangsUpWithoutAReply",
                           [](Road &road) {
                               road.server.enqueue(HttpsTestServer::Reply::hangingUp());
                               return QStringLiteral("The server closed the connection without a reply: ");
                           }},
        FailureMessageCase{"ServerHangsUpInTheMiddleOfTheReply",
                           [](Road &road) {
                               road.server.enqueue(HttpsTestServer::Reply::hangingUp(
                                   "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n10\r\n{\"obj"));
                               return QStringLiteral("The reply could not be read: ");
                           }},
        FailureMessageCase{"ServerHangsUpBeforeTheHeadEnds",
                           [](Road &road) {
                               road.server.enqueue(HttpsTestServer::Reply::hangingUp("HTTP/1.1 200 OK\r\nContent-Ty"));
                               return QStringLiteral("The reply could not be read: ");
                           }}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(GroqServerTest, ReachesTheServerThroughAProxy)
{
    TestProxy proxy(TestProxy::OpensTunnels{});
    const ProxyEnvironment environment(proxy.url());
    server.enqueue(HttpsTestServer::Reply::json(200, kCompletion));
    groq.AddMessage(QStringLiteral("user"), QStringLiteral("Hi"));

    groq.SendChatCompletionRequest();

    ASSERT_TRUE(waitForEvent());
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].kindOrUrl, QStringLiteral("chat.completion"));
    EXPECT_EQ(proxy.requestLines(), onlyATunnelTo(server));
    EXPECT_EQ(server.requests().size(), 1u);
}

// Where a redirect may lead the request, with its key, when redirects are
// followed.
struct RedirectCase {
    const char *name;
    int status;
    // Each a Location header, "{here}" and "{elsewhere}" standing for the
    // two servers, "{port}" for the port of the first and "{authority}" for
    // its host and port.
    QStringList locations;
    // The method the request goes to "/again" with; empty when the
    // redirect arrives as the reply itself.
    QByteArray followedWith;
};

class RedirectTest : public GroqServerTest, public ::testing::WithParamInterface<RedirectCase> {
protected:
    HttpsTestServer elsewhere;
};

TEST_P(RedirectTest, IsFollowedOnlyWithinTheOrigin)
{
    const RedirectCase &redirect = GetParam();
    groq.setFollowRedirects(true);
    HttpsTestServer::Reply reply = HttpsTestServer::Reply::json(redirect.status, R"({"moved":true})");
    for (QString location : redirect.locations) {
        location.replace(QStringLiteral("{here}"), server.url({}));
        location.replace(QStringLiteral("{elsewhere}"), elsewhere.url({}));
        location.replace(QStringLiteral("{port}"), QString::number(server.port()));
        location.replace(QStringLiteral("{authority}"), QStringLiteral("%1:%2").arg(server.host()).arg(server.port()));
        reply.headers.append({"Location", location.toUtf8()});
    }
    server.enqueue(reply);
    server.enqueue(HttpsTestServer::Reply::json(200, kCompletion));
    elsewhere.enqueue(HttpsTestServer::Reply::json(200, kCompletion));
    groq.AddMessage(QStringLiteral("user"), QStringLiteral("Hi"));

    groq.SendChatCompletionRequest();

    ASSERT_TRUE(waitForEvent());
    ASSERT_EQ(events.size(), 1u);
    EXPECT_TRUE(elsewhere.requests().empty());
    if (redirect.followedWith.isEmpty()) {
        EXPECT_EQ(events[0].signal, QStringLiteral("ErrorReceived"));
        EXPECT_EQ(events[0].kindOrUrl, groq.chatCompletionsURL());
        EXPECT_EQ(events[0].status, redirect.status);
        EXPECT_EQ(server.requests().size(), 1u);
        return;
    }
    EXPECT_EQ(events[0].kindOrUrl, QStringLiteral("chat.completion"));
    ASSERT_EQ(server.requests().size(), 2u);
    const HttpsTestServer::Request &again = server.requests()[1];
    EXPECT_EQ(again.path, "/again");
    EXPECT_EQ(again.method, redirect.followedWith);
    EXPECT_EQ(again.body, redirect.followedWith == "POST" ? server.requests()[0].body : QByteArray());
    // The content's type goes with the content.
    EXPECT_EQ(again.headerValues("Content-Type"),
              redirect.followedWith == "POST" ? QList<QByteArray>{"application/json"} : QList<QByteArray>{});
    EXPECT_EQ(again.headerValues("Authorization"), QList<QByteArray>{"Bearer test-key"});
}

INSTANTIATE_TEST_SUITE_P(
    GroqAPI, RedirectTest,
    ::testing::Values(
        // curl would follow any 3xx with a Location.
        RedirectCase{"MultipleChoicesElsewhere", 300, {"{elsewhere}/again"}, {}},
        RedirectCase{"NotModifiedElsewhere", 304, {"{elsewhere}/again"}, {}},
        RedirectCase{"UseProxyElsewhere", 305, {"{elsewhere}/again"}, {}},
        RedirectCase{"UnknownRedirectElsewhere", 399, {"{elsewhere}/again"}, {}},
        RedirectCase{"MultipleChoicesHere", 300, {"{here}/again"}, {}},
        RedirectCase{"FoundElsewhere", 302, {"{elsewhere}/again"}, {}},
        RedirectCase{"NetworkPathElsewhere", 307, {"//127.0.0.1:1/again"}, {}},
        // The same server under another name is another origin all the same.
        RedirectCase{"SamePortUnderAnotherName", 307, {"https://localhost:{port}/again"}, {}},
        RedirectCase{"SamePortUnderAnotherNameWithGet", 303, {"https://localhost:{port}/again"}, {}},
        // curl goes where the first one points.
        RedirectCase{"TwoLocationsElsewhereFirst", 307, {"{elsewhere}/again", "{here}/again"}, {}},
        RedirectCase{"TwoLocationsHereFirst", 307, {"{here}/again", "{elsewhere}/again"}, "POST"},
        RedirectCase{"RelativeLocation", 307, {"/again"}, "POST"},
        RedirectCase{"PermanentRedirectKeepsThePost", 308, {"{here}/again"}, "POST"},
        RedirectCase{"SeeOtherAsksWithGet", 303, {"{here}/again"}, "GET"},
        RedirectCase{"FoundTurnsThePostIntoAGet", 302, {"{here}/again"}, "GET"},
        RedirectCase{"MovedPermanentlyTurnsThePostIntoAGet", 301, {"{here}/again"}, "GET"},
        // Within the origin, but credentials in a URL would be shown as the
        // reply's URL, and they are none of the program's.
        RedirectCase{"UserAndPasswordInTheLocation", 307, {"https://x:y@{authority}/again"}, {}},
        RedirectCase{"UserInTheLocation", 308, {"https://x@{authority}/again"}, {}},
        RedirectCase{"EmptyUserInTheLocation", 302, {"https://@{authority}/again"}, {}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(GroqServerTest, EndlessRedirectsWithinTheOriginEndTheRequest)
{
    groq.setFollowRedirects(true);
    for (int i = 0; i <= GroqAPI::kMaxRedirects; ++i)
        server.enqueue(HttpsTestServer::Reply::redirect(307, server.url(QStringLiteral("/again"))));
    groq.AddMessage(QStringLiteral("user"), QStringLiteral("Hi"));

    const auto sentAt = std::chrono::steady_clock::now();
    groq.SendChatCompletionRequest();

    const bool ended = waitForEvent(kCapPatience);
    showTimeAgainst("deadline", firstEventAfter(sentAt), kCapDeadline);
    ASSERT_TRUE(ended);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].signal, QStringLiteral("ErrorReceived"));
    EXPECT_EQ(events[0].payload, QStringLiteral("The server redirected the request more than 50 times."));
    EXPECT_EQ(server.requests().size(), static_cast<std::size_t>(GroqAPI::kMaxRedirects + 1));
}

} // namespace
