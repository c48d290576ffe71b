// A status-200 body handed to the client as the reply to a chat request:
// exactly one event follows, a refused reply leaves the history as it was
// and carries the body unchanged, and an accepted one adds one entry.

#include "FuzzCheck.h"

#include "client/GroqAPI.h"
#include "platform/base/DebugLog.h"

#include <QCoreApplication>

#include <vector>

using platform::JSONItem;

namespace {

// The request URL handed in with each body; a refused reply must name it back unchanged, and no
// connection is made to it because the body is emitted straight into the client.
const QString kUrl = QStringLiteral("https://127.0.0.1:1/openai/v1/chat/completions");
// Prefix of the debug line that reports context-window use; the text after it is checked not to
// start with a minus sign.
const QString kUsageLine = QStringLiteral("GroqAPI.CheckContextWindowUsage: Percentage Used: ");

struct Event {
    bool error = false;
    QString kindOrUrl;
    int status = 0;
    QString payload;
};

// Kept as one static instance for the whole run, so every input reuses the same client, event list
// and log sink.
struct Client {
    Client()
    {
        api.setSystemMessage(QStringLiteral("You are a lyricist."));
        QObject::connect(&api, &GroqAPI::ResponseReceived, [this](const QString &kind, const JSONItem &data) {
            events.push_back({false, kind, 0, data.ToString()});
        });
        QObject::connect(&api, &GroqAPI::ErrorReceived, [this](const QString &url, int status, const QString &body) {
            events.push_back({true, url, status, body});
        });
        // Routes every debug line into log, which each input clears before its reply.
        platform::DebugLog::setSink([this](const QString &line) { log << line; });
    }

    GroqAPI api;
    std::vector<Event> events;
    QStringList log;
};

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    // Created once before any input so that Qt objects in the client have an application; static
    // so it outlives every input.
    static QCoreApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static Client client;
    GroqAPI &api = client.api;
    // Without memory this starts the history over: a system and a user entry.
    api.AddMessage(QStringLiteral("user"), QStringLiteral("Write a chorus."));
    // Cleared after AddMessage so the checks below see only what the reply itself caused.
    client.events.clear();
    client.log.clear();

    const QString body = bodyText(data, size);
    // Taken before the reply so the history can be compared entry by entry afterwards.
    const JSONItem before = api.pMessages();
    const QString historyBefore = before.ToString();
    // The handlers are connected without a context object, so they run directly; the event must
    // already be in the list when emit returns.
    emit api.ContentReceived(kUrl, 200, body);

    require(client.events.size() == 1, "exactly one event per reply");
    const Event &event = client.events.front();
    const QString historyAfter = api.pMessages().ToString();
    require(!body.contains(QChar(u'\0')) || event.error, "a body holding a NUL is refused");
    if (event.error) {
        require(event.kindOrUrl == kUrl && event.status == 200, "a refused reply names the request and status 200");
        require(event.payload == body, "a refused reply carries the body unchanged");
        require(historyAfter == historyBefore, "a refused reply leaves the history as it was");
        return 0;
    }
    if (event.kindOrUrl != QLatin1String("chat.completion")) {
        require(historyAfter == historyBefore, "a reply that is no chat completion leaves the history as it was");
        return 0;
    }
    const JSONItem &history = api.pMessages();
    // With memory off, the history is a system and a user entry (count 2), so an accepted
    // completion must leave exactly 3.
    require(history.Count() == before.Count() + 1, "a chat completion adds one history entry");
    require(event.payload == historyAfter, "the event carries the history");
    for (int i = 0; i < before.Count(); ++i)
        require(history.ChildAt(i).ToString() == before.ChildAt(i).ToString(), "earlier history entries stay");
    const JSONItem reply = history.ChildAt(before.Count());
    require(reply.isObject() && reply.Value(QStringLiteral("role")).isString(), "the added entry has a text role");
    const JSONItem content = reply.Value(QStringLiteral("content"));
    require(content.isString() || content.IsNull(), "the added entry has text or null content");
    // For example, a line ending in "Percentage Used: -12" breaks the property.
    for (const QString &line : std::as_const(client.log)) {
        if (line.startsWith(kUsageLine))
            require(!line.mid(kUsageLine.size()).startsWith(u'-'), "the share of the context window used is not negative");
    }
    return 0;
}
