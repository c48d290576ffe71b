#pragma once

#include "client/GroqReply.h"
#include "platform/json/JSONItem.h"
#include "platform/net/URLConnection.h"

#include <QString>
#include <QVariant>

#include <chrono>

// The chat-completion client of the Groq service.
//
// It holds the model and sampling settings and the conversation history,
// posts the history as an OpenAI-compatible chat-completion request with
// bearer authorization, and reports every request it sends through exactly
// one of its two signals:
//  - ResponseReceived(kind, data): "chat.completion" with the history, the
//    reply's message appended as its last entry, or "available.models" with
//    the "data" array of a model list;
//  - ErrorReceived(url, status, body): a status other than 200 with the body
//    as received; 200 with the body for a reply that cannot be used or that
//    does not answer the request sent (a model list for a chat request); 0
//    with a short reason when no usable HTTP reply came at all.
// After a chat completion has been handled, the share of the context window
// it used goes to the debug log.
class GroqAPI : public platform::URLConnection {
    Q_OBJECT
    Q_PROPERTY(QString APIKey READ APIKey WRITE setAPIKey)
    Q_PROPERTY(QString Model READ Model WRITE setModel)
    Q_PROPERTY(QString SystemMessage READ SystemMessage WRITE setSystemMessage)
    Q_PROPERTY(bool Memory READ Memory WRITE setMemory)
    Q_PROPERTY(qint64 MaxTokens READ MaxTokens WRITE setMaxTokens)
    Q_PROPERTY(double Temperature READ Temperature WRITE setTemperature)
    Q_PROPERTY(double TopP READ TopP WRITE setTopP)
    Q_PROPERTY(qint64 max_context_tokens READ max_context_tokens WRITE setMaxContextTokens)
    Q_PROPERTY(QVariant Stop READ Stop WRITE setStop)

public:
    static inline const QString kServiceHost = QStringLiteral("api.groq.com");
    static inline const QString kChatCompletionsPath = QStringLiteral("/openai/v1/chat/completions");
    static inline const QString kModelsPath = QStringLiteral("/openai/v1/models");
    static constexpr std::chrono::milliseconds kDefaultTimeout = std::chrono::seconds(60);

    // The key the installation supplies, from the environment variable
    // GROQ_API_KEY without surrounding whitespace (a key pasted from a file
    // often ends in a line break); empty when it is not set.
    static QString installationAPIKey();

    explicit GroqAPI(QObject *parent = nullptr);

    // Adds one entry to the history. A role other than "user", "assistant"
    // or "system", or a blank content, is refused with a debug-log line and
    // leaves the history as it was. Without Memory the history starts over
    // with each accepted entry; a non-blank SystemMessage leads it.
    void AddMessage(const QString &role, const QString &content);

    void SendChatCompletionRequest();
    void GetAvailableModels();

    // The conversation history: an empty object until the first entry, then
    // an array of {"role", "content"} objects and the replies as received.
    const platform::JSONItem &pMessages() const { return m_messages; }

    QString APIKey() const { return m_apiKey; }
    void setAPIKey(const QString &key) { m_apiKey = key; }
    QString Model() const { return m_model; }
    void setModel(const QString &model) { m_model = model; }
    QString SystemMessage() const { return m_systemMessage; }
    void setSystemMessage(const QString &message) { m_systemMessage = message; }
    bool Memory() const { return m_memory; }
    void setMemory(bool memory) { m_memory = memory; }
    qint64 MaxTokens() const { return m_maxTokens; }
    void setMaxTokens(qint64 tokens) { m_maxTokens = tokens; }
    double Temperature() const { return m_temperature; }
    void setTemperature(double temperature) { m_temperature = temperature; }
    double TopP() const { return m_topP; }
    void setTopP(double topP) { m_topP = topP; }
    qint64 max_context_tokens() const { return m_maxContextTokens; }
    void setMaxContextTokens(qint64 tokens) { m_maxContextTokens = tokens; }
    // The "stop" of the request: no value is sent as null, a text list as an
    // array of texts, anything else as one text.
    QVariant Stop() const { return m_stop; }
    void setStop(const QVariant &stop) { m_stop = stop; }

    // Where the requests go: always HTTPS, by default to kServiceHost on the
    // standard port. Tests point the client at a local server.
    void setServiceEndpoint(const QString &host, int port = -1);
    QString chatCompletionsURL() const;
    QString modelsURL() const;

    // How long a request may take in all before it counts as failed.
    void setRequestTimeout(std::chrono::milliseconds timeout) { m_timeout = timeout; }

signals:
    void ResponseReceived(const QString &kind, const platform::JSONItem &data);
    void ErrorReceived(const QString &url, int status, const QString &body);

protected:
    QString unsafeHeaderReason(const QString &name) const override;

private:
    QString ConstructRequestBody() const;
    void setRequestHeaders();
    QString serviceURL(const QString &path) const;
    void handleContentReceived(const QString &url, int status, const QString &body);
    void handleConnectionFailure(const QString &url, const QString &reason);
    void CheckContextWindowUsage(qint64 totalTokens);

    QString m_apiKey;
    QString m_model = QStringLiteral("llama-3.1-70b-versatile");
    QString m_systemMessage;
    bool m_memory = false;
    qint64 m_maxTokens = 4096;
    double m_temperature = 1.0;
    double m_topP = 1.0;
    qint64 m_maxContextTokens = 8192;
    QVariant m_stop;
    platform::JSONItem m_messages;

    // The kind of reply that answers the request in flight.
    GroqReply::Kind m_expectedReply = GroqReply::Kind::ChatCompletion;

    QString m_host = kServiceHost;
    int m_port = -1;
    std::chrono::milliseconds m_timeout = kDefaultTimeout;
};
