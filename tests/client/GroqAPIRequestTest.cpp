/*
 * Checks what GroqAPI puts on the wire: the exact bytes of the chat request body under several
 * settings, the method, path and headers of two chat requests sent with different keys, and the
 * model-list request. Each test queues a reply first, so the request gets an answer from the local
 * test server.
 */
#include "GroqServerFixture.h"

namespace {

// A minimal completion with no usage member, so reading it logs no usage line.
const QByteArray kChatReply = R"({"object":"chat.completion","choices":[{"message":{"role":"assistant","content":"ok"},"finish_reason":"stop"}]})";

struct BodyCase {
    const char *name;
    // Sets up the client before the send; expectedBody is compared byte for byte.
    void (*configure)(GroqAPI &groq);
    QByteArray expectedBody;
};

void PrintTo(const BodyCase &testCase, std::ostream *out)
{
    *out << testCase.name;
}

class RequestBodyTest : public GroqServerTest, public ::testing::WithParamInterface<BodyCase> {};

TEST_P(RequestBodyTest, IsSentExactlyAsGolden)
{
    // The program settings come first, so the case's own setters override them.
    useProgramSettings();
    GetParam().configure(groq);
    server.enqueue(HttpsTestServer::Reply::json(200, kChatReply));

    groq.SendChatCompletionRequest();

    ASSERT_TRUE(server.waitForRequests(1));
    EXPECT_EQ(server.requests()[0].body, GetParam().expectedBody);
}

INSTANTIATE_TEST_SUITE_P(
    GroqAPI, RequestBodyTest,
    ::testing::Values(
        BodyCase{"ProgramSettings",
                 [](GroqAPI &groq) { groq.AddMessage(QStringLiteral("user"), QStringLiteral(" Write a \"hook\"\nabout rain, café ")); },
                 R"({"messages":[{"role":"system","content":"You are a lyricist."},{"role":"user","content":" Write a \"hook\"\nabout rain, café "}],"model":"openai/gpt-oss-120b","temperature":0.85,"max_tokens":896,"top_p":0.95,"stop":null})"},
        BodyCase{"WholeNumbersKeepADecimal",
                 [](GroqAPI &groq) {
                     // temperature and top_p of 1 go out as 1.0, while max_tokens stays a plain
                     // integer; the empty system message leaves only the user message.
                     groq.setTemperature(1);
                     groq.setTopP(1);
                     groq.setMaxTokens(4096);
                     groq.setSystemMessage(QString());
                     groq.AddMessage(QStringLiteral("user"), QStringLiteral("Hi"));
                 },
                 R"({"messages":[{"role":"user","content":"Hi"}],"model":"openai/gpt-oss-120b","temperature":1.0,"max_tokens":4096,"top_p":1.0,"stop":null})"},
        BodyCase{"EmptyHistory", [](GroqAPI &) {},
                 R"({"messages":[],"model":"openai/gpt-oss-120b","temperature":0.85,"max_tokens":896,"top_p":0.95,"stop":null})"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(GroqServerTest, TwoChatRequestsEachCarryOneOfEachHeaderWithTheCurrentKey)
{
    useProgramSettings();
    groq.AddMessage(QStringLiteral("user"), QStringLiteral("Hi"));
    for (const QString &key : {QStringLiteral("first-key"), QStringLiteral("second-key")}) {
        // events is cleared before each send, so each pass starts with no recorded event.
        events.clear();
        server.enqueue(HttpsTestServer::Reply::json(200, kChatReply));
        groq.setAPIKey(key);
        groq.SendChatCompletionRequest();
        ASSERT_TRUE(waitForEvent());
    }

    ASSERT_EQ(server.requests().size(), 2u);
    const QByteArray keys[] = {"first-key", "second-key"};
    for (std::size_t i = 0; i < 2; ++i) {
        const HttpsTestServer::Request &request = server.requests()[i];
        SCOPED_TRACE(i);
        EXPECT_EQ(request.method, "POST");
        EXPECT_EQ(request.path, "/openai/v1/chat/completions");
        // A list of exactly one value means the header was sent once, not repeated or merged.
        EXPECT_EQ(request.headerValues("Content-Type"), QList<QByteArray>{"application/json"});
        EXPECT_EQ(request.headerValues("Authorization"), QList<QByteArray>{"Bearer " + keys[i]});
    }
}

TEST_F(GroqServerTest, ModelListIsAGetWithTheSameHeadersAndNoBody)
{
    groq.AddMessage(QStringLiteral("user"), QStringLiteral("Hi"));
    server.enqueue(HttpsTestServer::Reply::json(200, kChatReply));
    // A chat request is completed first, so the model-list request is the server's second, at
    // index 1.
    groq.SendChatCompletionRequest();
    ASSERT_TRUE(waitForEvent());
    server.enqueue(HttpsTestServer::Reply::json(200, R"({"object":"list","data":[{"id":"m1"}]})"));

    groq.GetAvailableModels();

    ASSERT_TRUE(server.waitForRequests(2));
    const HttpsTestServer::Request &request = server.requests()[1];
    EXPECT_EQ(request.method, "GET");
    EXPECT_EQ(request.path, "/openai/v1/models");
    EXPECT_EQ(request.headerValues("Content-Type"), QList<QByteArray>{"application/json"});
    // The key is the fixture's test-key, since this test sets none of its own.
    EXPECT_EQ(request.headerValues("Authorization"), QList<QByteArray>{"Bearer test-key"});
    EXPECT_TRUE(request.body.isEmpty());
}

} // namespace
