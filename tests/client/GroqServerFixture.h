#pragma once

#include "GroqTestServer.h"
#include "QtPrinters.h"
#include "SeamCapture.h"
#include "StagePatience.h"
#include "TestProxy.h"
#include "TimeAgainstDeadline.h"

#include "client/GroqAPI.h"

#include <QTcpServer>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <concepts>
#include <ostream>
#include <vector>

namespace {

// A table case is shown by its `name`.
template <typename Case>
    requires requires(const Case &c) { { c.name } -> std::convertible_to<const char *>; }
void PrintTo(const Case &c, std::ostream *out)
{
    *out << c.name;
}

// A port on which nothing listens any more.
inline quint16 closedPort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

// The deadline of a row that checks a cap or a bound by size: the
// program's own, far above what the largest cap needs (a few seconds under
// AddressSanitizer with twice as many busy loops as cores), so that the cap,
// not the deadline, decides the row whatever the machine.
constexpr std::chrono::milliseconds kCapDeadline = GroqAPI::kDefaultTimeout;
// How long such a row waits for its event: past the deadline, so that a
// deadline that came first shows as such.
constexpr std::chrono::milliseconds kCapPatience = kCapDeadline + std::chrono::seconds(5);

const QByteArray kCompletion =
    R"({"object":"chat.completion","choices":[{"message":{"role":"assistant","content":"Rain"},"finish_reason":"stop"}]})";

} // namespace

// One event of the client as its handler saw it.
struct ClientEvent {
    QString signal;         // "ResponseReceived" or "ErrorReceived"
    QString kindOrUrl;      // the kind, or the URL of the failed request
    int status = 0;         // ErrorReceived only
    QString payload;        // the data as JSON text, or the body
    QStringList logAtRaise; // the debug log as it stood when the handler ran
    std::chrono::steady_clock::time_point raisedAt = std::chrono::steady_clock::now();
};

// A client pointed at a local HTTPS server it trusts, with the debug log and
// every event captured.
class GroqServerTest : public ::testing::Test {
protected:
    GroqServerTest()
    {
        pointAtTestServer(groq, server);
        groq.setAPIKey(QStringLiteral("test-key"));
        QObject::connect(&groq, &GroqAPI::ResponseReceived, [this](const QString &kind, const platform::JSONItem &data) {
            events.push_back({QStringLiteral("ResponseReceived"), kind, 0, data.ToString(), seams.debugLines});
        });
        QObject::connect(&groq, &GroqAPI::ErrorReceived, [this](const QString &url, int status, const QString &body) {
            events.push_back({QStringLiteral("ErrorReceived"), url, status, body, seams.debugLines});
        });
    }

    // Waits for the first event, then for the event of a barrier: a request
    // to a closed port, sent through the same client. Whatever the earlier
    // request left pending runs before the barrier's connection is refused,
    // so a second event of it lands before the barrier's. The barrier's own
    // event is taken off the list, and the client points where it did. The
    // barrier goes to the port directly, never through the case's proxy,
    // which would answer it as it answered the case.
    bool waitForEvent(std::chrono::milliseconds timeout = kStagePatience)
    {
        if (!QTest::qWaitFor([this] { return !events.empty(); }, static_cast<int>(timeout.count())))
            return false;
        const QUrl endpoint(groq.chatCompletionsURL());
        groq.setServiceEndpoint(endpoint.host(), closedPort());
        const QString barrierUrl = groq.modelsURL();
        // curl reads the proxy variables when it connects, after the send.
        const ProxyEnvironment direct;
        groq.GetAvailableModels();
        groq.setServiceEndpoint(endpoint.host(), endpoint.port());
        const auto isBarrier = [&](const ClientEvent &event) { return event.kindOrUrl == barrierUrl; };
        const int patienceMs = static_cast<int>(kStagePatience.count());
        if (!QTest::qWaitFor([&] { return std::ranges::any_of(events, isBarrier); }, patienceMs))
            return false;
        std::erase_if(events, isBarrier);
        return true;
    }

    // A first, ordinary exchange, so that loading curl and the TLS library
    // counts neither as time nor as memory of what is measured after it.
    void warmUp()
    {
        server.enqueue(HttpsTestServer::Reply::json(200, kCompletion));
        groq.AddMessage(QStringLiteral("user"), QStringLiteral("Hi"));
        groq.SendChatCompletionRequest();
        ASSERT_TRUE(waitForEvent());
        events.clear();
    }

    // How long the first event took from the send; with none, how long it
    // was waited for.
    std::chrono::milliseconds firstEventAfter(std::chrono::steady_clock::time_point sentAt) const
    {
        const auto end = events.empty() ? std::chrono::steady_clock::now() : events.front().raisedAt;
        return std::chrono::duration_cast<std::chrono::milliseconds>(end - sentAt);
    }

    // The one event is an ErrorReceived without a status, whose reason
    // starts as given.
    void expectOneFailureStartingWith(const QString &reasonStart)
    {
        ASSERT_EQ(events.size(), 1u);
        EXPECT_EQ(events[0].signal, QStringLiteral("ErrorReceived"));
        EXPECT_EQ(events[0].status, 0);
        EXPECT_TRUE(events[0].payload.startsWith(reasonStart))
            << "reason: " << events[0].payload.toStdString() << "\nexpected start: " << reasonStart.toStdString();
    }

    // The program's own settings once its window has opened.
    void useProgramSettings()
    {
        groq.setModel(QStringLiteral("openai/gpt-oss-120b"));
        groq.setTemperature(0.85);
        groq.setTopP(0.95);
        groq.setMaxTokens(896);
        groq.setMemory(false);
        groq.setSystemMessage(QStringLiteral("You are a lyricist."));
    }

    SeamCapture seams;
    HttpsTestServer server;
    GroqAPI groq;
    std::vector<ClientEvent> events;
};
