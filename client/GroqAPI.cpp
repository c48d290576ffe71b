/*
 * Implements the Groq chat client on top of URLConnection. AddMessage builds the history;
 * SendChatCompletionRequest and GetAvailableModels set fresh headers, record which reply kind they
 * expect, and send to an HTTPS URL built from the stored host and port. URLConnection's
 * ContentReceived and Error signals come back into handleContentReceived and
 * handleConnectionFailure, which turn each outcome into ResponseReceived or ErrorReceived. A chat
 * reply is checked by GroqReply and appended to the same history the next request posts, and its
 * token count is logged as a share of the context window.
 */
#include "client/GroqAPI.h"

#include "client/GroqReply.h"
#include "platform/base/DebugLog.h"
#include "platform/base/Text.h"

#include <QStringList>
#include <QUrl>

using platform::DebugLog;
using platform::JSONItem;

namespace {

const QString kJsonMimeType = QStringLiteral("application/json");
const QString kAuthorization = QStringLiteral("Authorization");

QString replyKindName(GroqReply::Kind kind)
{
    // Only builds the wording of a mismatch message; any kind other than ChatCompletion is called
    // a model list.
    return kind == GroqReply::Kind::ChatCompletion ? QStringLiteral("a chat completion") : QStringLiteral("a model list");
}

JSONItem chatMessage(const QString &role, const QString &content)
{
    JSONItem message;
    message.setValue(QStringLiteral("role"), role);
    message.setValue(QStringLiteral("content"), content);
    return message;
}

// A QVariant with no value becomes JSON null. A QStringList such as {"END", "###"} becomes ["END",
// "###"]. Any other value, a single QString included, goes through toString as one text.
JSONItem stopValue(const QVariant &stop)
{
    if (stop.isNull())
        return nullptr;
    if (stop.metaType() == QMetaType::fromType<QStringList>()) {
        JSONItem texts(JSONItem::Json::array());
        for (const QString &text : stop.toStringList())
            texts.add(text);
        return texts;
    }
    return stop.toString();
}

} // namespace

QString GroqAPI::installationAPIKey()
{
    return platform::trim(qEnvironmentVariable("GROQ_API_KEY"));
}

GroqAPI::GroqAPI(QObject *parent) : URLConnection(parent)
{
    connect(this, &URLConnection::ContentReceived, this, &GroqAPI::handleContentReceived);
    connect(this, &URLConnection::Error, this, &GroqAPI::handleConnectionFailure);
}

void GroqAPI::AddMessage(const QString &role, const QString &content)
{
    static const QStringList roles{QStringLiteral("user"), QStringLiteral("assistant"), QStringLiteral("system")};
    if (!roles.contains(role)) {
        DebugLog::write(QStringLiteral("Invalid role provided: ") + role);
        return;
    }
    if (platform::isBlank(content)) {
        DebugLog::write(QStringLiteral("Content cannot be empty."));
        return;
    }
    // The old history is dropped only after both checks pass, so a refused entry never clears it;
    // the system message is put back in front just below.
    if (!m_memory)
        m_messages.removeAll();
    // The first entry's role is checked, not its text, so with Memory on a later AddMessage does
    // not insert the system message again. With SystemMessage "Be brief", adding "hi" and then
    // "more" gives [system, user, user].
    const bool startsWithSystem = m_messages.Count() > 0
        && m_messages.ChildAt(0).Lookup(QStringLiteral("role"), QString()).stringValue() == QLatin1String("system");
    if (!platform::isBlank(m_systemMessage) && !startsWithSystem)
        m_messages.insert(0, chatMessage(QStringLiteral("system"), m_systemMessage));
    m_messages.add(chatMessage(role, content));
}

QString GroqAPI::ConstructRequestBody() const
{
    JSONItem body;
    // Before the first AddMessage the history is still an object, so an empty array is sent in its
    // place.
    body.setValue(QStringLiteral("messages"), m_messages.isArray() ? m_messages : JSONItem(JSONItem::Json::array()));
    body.setValue(QStringLiteral("model"), m_model);
    body.setValue(QStringLiteral("temperature"), m_temperature);
    body.setValue(QStringLiteral("max_tokens"), m_maxTokens);
    body.setValue(QStringLiteral("top_p"), m_topP);
    body.setValue(QStringLiteral("stop"), stopValue(m_stop));
    return body.ToString();
}

// Both headers are set again before every request, so each carries the key
// current at that moment, and one of each.
void GroqAPI::setRequestHeaders()
{
    SetRequestHeader(QStringLiteral("Content-Type"), kJsonMimeType);
    SetRequestHeader(kAuthorization, QStringLiteral("Bearer ") + m_apiKey);
}

// The key itself is never repeated: the reason may be shown and logged.
QString GroqAPI::unsafeHeaderReason(const QString &name) const
{
    if (name.compare(kAuthorization, Qt::CaseInsensitive) == 0)
        return QStringLiteral("The API key holds a control character.");
    return URLConnection::unsafeHeaderReason(name);
}

void GroqAPI::SendChatCompletionRequest()
{
    const QString body = ConstructRequestBody();
    setRequestHeaders();
    SetRequestContent(body, kJsonMimeType);
    // Recorded before Send, so the reply that arrives is checked against the kind this request
    // asked for.
    m_expectedReply = GroqReply::Kind::ChatCompletion;
    Send(QStringLiteral("POST"), chatCompletionsURL(), m_timeout);
}

void GroqAPI::GetAvailableModels()
{
    setRequestHeaders();
    m_expectedReply = GroqReply::Kind::ModelList;
    Send(QStringLiteral("GET"), modelsURL(), m_timeout);
}

void GroqAPI::setServiceEndpoint(const QString &host, int port)
{
    m_host = host;
    m_port = port;
}

QString GroqAPI::serviceURL(const QString &path) const
{
    QUrl url;
    url.setScheme(QStringLiteral("https"));
    url.setHost(m_host);
    url.setPort(m_port);
    url.setPath(path);
    return url.toString();
}

QString GroqAPI::chatCompletionsURL() const
{
    return serviceURL(kChatCompletionsPath);
}

QString GroqAPI::modelsURL() const
{
    return serviceURL(kModelsPath);
}

void GroqAPI::handleContentReceived(const QString &url, int status, const QString &body)
{
    // Any status other than 200 is passed on with the body untouched and is never parsed.
    if (status != 200) {
        emit ErrorReceived(url, status, body);
        return;
    }
    // The JSON error of a ResponseReceived handler is reported like an
    // unreadable reply; every other error leaves for the unhandled report.
    try {
        const GroqReply reply = GroqReply::read(body);
        if (reply.kind != m_expectedReply)
            throw platform::JSONException(QStringLiteral("%1 does not answer the request for %2")
                                              .arg(replyKindName(reply.kind), replyKindName(m_expectedReply)));
        if (reply.kind == GroqReply::Kind::ModelList) {
            emit ResponseReceived(QStringLiteral("available.models"), reply.payload);
            return;
        }
        // The reply's message joins the history before the signal. The receiver gets the whole
        // conversation, and a later request with Memory on posts it back.
        m_messages.add(reply.payload);
        emit ResponseReceived(QStringLiteral("chat.completion"), m_messages);
        // Logged only when the reply carried a usable total_tokens count, and only after the
        // signal.
        if (reply.totalTokens)
            CheckContextWindowUsage(*reply.totalTokens);
    } catch (const platform::JSONException &error) {
        DebugLog::write(QStringLiteral("JSON Parsing Error: ") + error.message());
        emit ErrorReceived(url, 200, body);
    }
}

// No HTTP reply at all: reported with the status 0 and the reason as the
// body, so the caller hears of every request it sent.
void GroqAPI::handleConnectionFailure(const QString &url, const QString &reason)
{
    emit ErrorReceived(url, 0, reason);
}

void GroqAPI::CheckContextWindowUsage(qint64 totalTokens)
{
    // With the default 8192 context tokens, a reply totalling 2048 tokens logs 25%.
    const double percentage = static_cast<double>(totalTokens) / static_cast<double>(m_maxContextTokens) * 100.0;
    DebugLog::write(QStringLiteral("GroqAPI.CheckContextWindowUsage: Percentage Used: ")
                    + platform::numberToText(percentage) + QStringLiteral("%"));
}
