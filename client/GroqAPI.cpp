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
    return kind == GroqReply::Kind::ChatCompletion ? QStringLiteral("a chat completion") : QStringLiteral("a model list");
}

JSONItem chatMessage(const QString &role, const QString &content)
{
    JSONItem message;
    message.SetValue(QStringLiteral("role"), role);
    message.SetValue(QStringLiteral("content"), content);
    return message;
}

JSONItem stopValue(const QVariant &stop)
{
    if (stop.isNull())
        return nullptr;
    if (stop.metaType() == QMetaType::fromType<QStringList>()) {
        JSONItem texts(JSONItem::Json::array());
        for (const QString &text : stop.toStringList())
            texts.Add(text);
        return texts;
    }
    return stop.toString();
}

} // namespace

QString GroqAPI::InstallationAPIKey()
{
    return platform::trim(qEnvironmentVariable("GROQ_API_KEY"));
}

GroqAPI::GroqAPI(QObject *parent) : URLConnection(parent)
{
    connect(this, &URLConnection::ContentReceived, this, &GroqAPI::HandleContentReceived);
    connect(this, &URLConnection::Error, this, &GroqAPI::HandleConnectionFailure);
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
    if (!m_memory)
        m_messages.RemoveAll();
    const bool startsWithSystem = m_messages.Count() > 0
        && m_messages.ChildAt(0).Lookup(QStringLiteral("role"), QString()).StringValue() == QLatin1String("system");
    if (!platform::isBlank(m_systemMessage) && !startsWithSystem)
        m_messages.Insert(0, chatMessage(QStringLiteral("system"), m_systemMessage));
    m_messages.Add(chatMessage(role, content));
}

QString GroqAPI::ConstructRequestBody() const
{
    JSONItem body;
    body.SetValue(QStringLiteral("messages"), m_messages.IsArray() ? m_messages : JSONItem(JSONItem::Json::array()));
    body.SetValue(QStringLiteral("model"), m_model);
    body.SetValue(QStringLiteral("temperature"), m_temperature);
    body.SetValue(QStringLiteral("max_tokens"), m_maxTokens);
    body.SetValue(QStringLiteral("top_p"), m_topP);
    body.SetValue(QStringLiteral("stop"), stopValue(m_stop));
    return body.ToString();
}

// Both headers are set again before every request, so each carries the key
// current at that moment, and one of each.
void GroqAPI::SetRequestHeaders()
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
    SetRequestHeaders();
    SetRequestContent(body, kJsonMimeType);
    m_expectedReply = GroqReply::Kind::ChatCompletion;
    Send(QStringLiteral("POST"), ChatCompletionsURL(), m_timeout);
}

void GroqAPI::GetAvailableModels()
{
    SetRequestHeaders();
    m_expectedReply = GroqReply::Kind::ModelList;
    Send(QStringLiteral("GET"), ModelsURL(), m_timeout);
}

void GroqAPI::setServiceEndpoint(const QString &host, int port)
{
    m_host = host;
    m_port = port;
}

QString GroqAPI::ServiceURL(const QString &path) const
{
    QUrl url;
    url.setScheme(QStringLiteral("https"));
    url.setHost(m_host);
    url.setPort(m_port);
    url.setPath(path);
    return url.toString();
}

QString GroqAPI::ChatCompletionsURL() const
{
    return ServiceURL(kChatCompletionsPath);
}

QString GroqAPI::ModelsURL() const
{
    return ServiceURL(kModelsPath);
}

void GroqAPI::HandleContentReceived(const QString &url, int status, const QString &body)
{
    if (status != 200) {
        emit ErrorReceived(url, status, body);
        return;
    }
    // The JSON error of a ResponseReceived handler is reported like an
    // unreadable reply; every other error leaves for the unhandled report.
    try {
        const GroqReply reply = GroqReply::Read(body);
        if (reply.kind != m_expectedReply)
            throw platform::JSONException(QStringLiteral("%1 does not answer the request for %2")
                                              .arg(replyKindName(reply.kind), replyKindName(m_expectedReply)));
        if (reply.kind == GroqReply::Kind::ModelList) {
            emit ResponseReceived(QStringLiteral("available.models"), reply.payload);
            return;
        }
        m_messages.Add(reply.payload);
        emit ResponseReceived(QStringLiteral("chat.completion"), m_messages);
        if (reply.totalTokens)
            CheckContextWindowUsage(*reply.totalTokens);
    } catch (const platform::JSONException &error) {
        DebugLog::write(QStringLiteral("JSON Parsing Error: ") + error.message());
        emit ErrorReceived(url, 200, body);
    }
}

// No HTTP reply at all: reported with the status 0 and the reason as the
// body, so the caller hears of every request it sent.
void GroqAPI::HandleConnectionFailure(const QString &url, const QString &reason)
{
    emit ErrorReceived(url, 0, reason);
}

void GroqAPI::CheckContextWindowUsage(qint64 totalTokens)
{
    const double percentage = static_cast<double>(totalTokens) / static_cast<double>(m_maxContextTokens) * 100.0;
    DebugLog::write(QStringLiteral("GroqAPI.CheckContextWindowUsage: Percentage Used: ")
                    + platform::numberToText(percentage) + QStringLiteral("%"));
}
