/*
 * Drives GroqAPI against a local HTTPS test server with canned replies, and checks that each
 * request ends in exactly one event with the signal, payload, message history and debug log
 * expected. The ReplyCase table covers statuses, unreadable or odd JSON and model-list requests,
 * all through one parameterized test. Further tests cover a second send while the first is still
 * open, exceptions thrown from a ResponseReceived handler, and the processor time spent reading
 * replies just under the body cap.
 */
#include "AddressSanitizer.h"
#include "DeepReply.h"
#include "GroqServerFixture.h"

#include "platform/json/JSONItem.h"

#include <ctime>
#include <optional>
#include <stdexcept>

namespace {

// The history as ToString gives it after useProgramSettings and one user "Hi", before any reply is
// added.
const QString kHistoryBefore = QStringLiteral(R"([{"role":"system","content":"You are a lyricist."},{"role":"user","content":"Hi"}])");
const QString kUsageLine = QStringLiteral("GroqAPI.CheckContextWindowUsage: Percentage Used: ");

// The history before the reply with these entries appended.
QString historyWith(const QString &entries)
{
    // chopped(1) drops the closing bracket, so an entry {...} comes out as [system, user, {...}].
    return kHistoryBefore.chopped(1) + u',' + entries + u']';
}

// By default the usage reports 4096 tokens; an empty rest leaves out usage altogether, as
// MissingUsageStillReplies does.
QByteArray completion(const QByteArray &message, const QByteArray &rest = R"(,"usage":{"total_tokens":4096})")
{
    return R"({"object":"chat.completion","choices":[{"index":0,"message":)" + message
        + R"(,"finish_reason":"stop"}])" + rest + "}";
}

struct ReplyCase {
    const char *name;
    // The HTTP status the server replies with.
    int status;
    QByteArray body;
    // What the one event carries: its signal, its kind (or status), and the
    // data as JSON text for ResponseReceived or the body for ErrorReceived.
    QString signal;
    QString kind;
    // Compared only for ErrorReceived; 0 in the ResponseReceived cases.
    int eventStatus;
    QString payload;
    // groq.pMessages().ToString() once the event has come.
    QString historyAfter;
    QStringList log; // each line compared by its start
    bool forModelList = false; // the reply answers GetAvailableModels()
};

// gtest prints a failing case by its name instead of its body, which can run to hundreds of
// kilobytes.
void PrintTo(const ReplyCase &testCase, std::ostream *out)
{
    *out << testCase.name;
}

const QString kResponse = QStringLiteral("ResponseReceived");
const QString kError = QStringLiteral("ErrorReceived");
const QString kParsingError = QStringLiteral("JSON Parsing Error: ");

// An error's payload is the body exactly as received, read as UTF-8.
QString replyOf(const QByteArray &body)
{
    return QString::fromUtf8(body);
}

std::vector<ReplyCase> replyCases()
{
    const QByteArray ok = completion(R"({"role":"assistant","content":"Rain on the glass"})");
    const QString okHistory = historyWith(QStringLiteral(R"({"role":"assistant","content":"Rain on the glass"})"));
    const QByteArray html = "<html><body>Bad gateway</body></html>";
    const QByteArray unauthorized = R"({"error":{"message":"Invalid API Key","type":"invalid_request_error"}})";
    const QByteArray extraMembers = completion(R"({"role":"assistant","content":"x","reasoning":"think","tool_calls":[]})");
    // total_tokens 1000 gives 12.20703125% and 4096 gives 50%, both of a window of 8,192 tokens:
    // 1000 / 8192 = 0.1220703125.
    const QByteArray twoChoices = R"({"object":"chat.completion","choices":[{"message":{"role":"assistant","content":"first"},"finish_reason":"length"},{"message":{"role":"assistant","content":"second"},"finish_reason":"stop"}],"usage":{"total_tokens":1000}})";
    // 100,000 nested arrays, far past the 256 levels the client reads.
    const QByteArray deepArrays = QByteArray("[").repeated(100000) + QByteArray("]").repeated(100000);
    const QByteArray modelList = R"({"object":"list","data":[{"id":"openai/gpt-oss-120b"},{"id":"llama"}]})";

    // An error leaves the history as it was and carries no kind; its payload is the body.
    auto error = [&](const char *name, int status, const QByteArray &body, int eventStatus, QStringList log) {
        return ReplyCase{name, status, body, kError, QString(), eventStatus, replyOf(body), kHistoryBefore, log};
    };
    // A 200 whose body cannot be used: the error keeps status 200 and logs one line made of the
    // parsing prefix and the reason; HtmlPage's empty reason checks only the prefix.
    auto unusable = [&](const char *name, const QByteArray &body, const QString &reason) {
        return error(name, 200, body, 200, {kParsingError + reason});
    };

    // For a chat completion the payload is the whole history with the reply added; for a model
    // list it is the data array, and the history is left alone; out-of-range or negative token
    // counts log no usage line.
    return {
        {"Valid", 200, ok, kResponse, "chat.completion", 0, okHistory, okHistory, {kUsageLine + "50%"}},
        error("Created", 201, ok, 201, {}),
        error("UnauthorizedWithJsonError", 401, unauthorized, 401, {}),
        error("ServerError", 500, "", 500, {}),
        unusable("HtmlPage", html, QString()),
        unusable("TopLevelArray", "[1,2]", "the reply is not a JSON object"),
        unusable("EmptyBody", "", R"("object" of the reply is missing or not text)"),
        unusable("UnknownObject", R"({"object":"chat.completion.chunk"})", R"(unknown reply object "chat.completion.chunk")"),
        unusable("NoChoice", R"({"object":"chat.completion","choices":[]})", R"("choices" of the reply is empty)"),
        unusable("NoFinishReason", R"({"object":"chat.completion","choices":[{"message":{"role":"assistant","content":"x"}}]})",
                 R"("finish_reason" of the first choice is missing)"),
        unusable("RoleNotText", completion(R"({"role":7,"content":"x"})"), R"("role" of the message is missing or not text)"),
        unusable("MissingContent", completion(R"({"role":"assistant"})"), R"("content" of the message is missing or not text)"),
        unusable("DeepNesting", R"({"a":)" + deepArrays + R"(,"b":0})", "JSON nested deeper than 256 levels"),
        unusable("DeepNestingInChoices", R"({"object":"chat.completion","choices":[)" + deepArrays + "]}",
                 "JSON nested deeper than 256 levels"),
        {"TwoChoicesTakeTheFirst", 200, twoChoices, kResponse, "chat.completion", 0,
         historyWith(R"({"role":"assistant","content":"first"})"), historyWith(R"({"role":"assistant","content":"first"})"),
         {kUsageLine + "12.20703125%"}},
        {"ExtraMessageMembersKeptInOrder", 200, extraMembers, kResponse, "chat.completion", 0,
         historyWith(R"({"role":"assistant","content":"x","reasoning":"think","tool_calls":[]})"),
         historyWith(R"({"role":"assistant","content":"x","reasoning":"think","tool_calls":[]})"), {kUsageLine + "50%"}},
        {"NullContentIsAReply", 200, completion(R"({"role":"assistant","content":null})"), kResponse, "chat.completion", 0,
         historyWith(R"({"role":"assistant","content":null})"), historyWith(R"({"role":"assistant","content":null})"),
         {kUsageLine + "50%"}},
        {"MissingUsageStillReplies", 200, completion(R"({"role":"assistant","content":"Rain on the glass"})", ""), kResponse,
         "chat.completion", 0, okHistory, okHistory, {}},
        {"ModelList", 200, modelList, kResponse, "available.models", 0,
         R"([{"id":"openai/gpt-oss-120b"},{"id":"llama"}])", kHistoryBefore, {}, true},
        unusable("ModelListForAChatRequest", modelList,
                 "a model list does not answer the request for a chat completion"),
        {"ChatCompletionForAModelListRequest", 200, ok, kError, QString(), 200, replyOf(ok), kHistoryBefore,
         {kParsingError + "a chat completion does not answer the request for a model list"}, true},
        unusable("NulAfterTheReply", completion(R"({"role":"assistant","content":"x"})") + '\0' + "garbage",
                 "JSON text holds a NUL character"),
        {"TokensBeyondTheIntegerRange", 200,
         completion(R"({"role":"assistant","content":"Rain on the glass"})", R"(,"usage":{"total_tokens":18446744073709551615})"),
         kResponse, "chat.completion", 0, okHistory, okHistory, {}},
        {"NegativeTokens", 200,
         completion(R"({"role":"assistant","content":"Rain on the glass"})", R"(,"usage":{"total_tokens":-4096})"),
         kResponse, "chat.completion", 0, okHistory, okHistory, {}},
    };
}

class ReplyTest : public GroqServerTest, public ::testing::WithParamInterface<ReplyCase> {};

TEST_P(ReplyTest, EndsInOneEventWithTheHistoryAndLogExpected)
{
    const ReplyCase &reply = GetParam();
    // useProgramSettings puts the system message at the start of the history, which kHistoryBefore
    // expects.
    useProgramSettings();
    groq.AddMessage(QStringLiteral("user"), QStringLiteral("Hi"));
    server.enqueue(HttpsTestServer::Reply::json(reply.status, reply.body));

    const auto sentAt = std::chrono::steady_clock::now();
    if (reply.forModelList)
        groq.GetAvailableModels();
    else
        groq.SendChatCompletionRequest();

    const bool ended = waitForEvent();
    // The time is shown before the assertion, so a late event is still reported.
    showTimeAgainst("patience", firstEventAfter(sentAt), kStagePatience);
    ASSERT_TRUE(ended);
    ASSERT_EQ(events.size(), 1u);
    const ClientEvent &event = events.front();
    EXPECT_EQ(event.signal, reply.signal);
    // On an error, kindOrUrl holds the address of the request that failed.
    if (reply.signal == kError) {
        EXPECT_EQ(event.kindOrUrl, reply.forModelList ? groq.modelsURL() : groq.chatCompletionsURL());
        EXPECT_EQ(event.status, reply.eventStatus);
    } else {
        EXPECT_EQ(event.kindOrUrl, reply.kind);
    }
    EXPECT_EQ(event.payload, reply.payload);
    EXPECT_EQ(groq.pMessages().ToString(), reply.historyAfter);

    // The counts are checked first, so the loop below stays within both lists.
    ASSERT_EQ(seams.debugLines.size(), reply.log.size()) << seams.debugLines.join(u'\n').toStdString();
    for (qsizetype i = 0; i < reply.log.size(); ++i)
        EXPECT_TRUE(seams.debugLines[i].startsWith(reply.log[i])) << seams.debugLines[i].toStdString();
    // The usage line follows the handlers, never precedes them.
    EXPECT_FALSE(event.logAtRaise.join(u'\n').contains(kUsageLine));
}

INSTANTIATE_TEST_SUITE_P(GroqAPI, ReplyTest, ::testing::ValuesIn(replyCases()),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(GroqServerTest, ASecondSendDropsTheEarlierRequestWithoutAnEvent)
{
    // The first request gets no reply at all, so it is still open when the second send comes.
    server.enqueue(HttpsTestServer::Reply::silence());
    server.enqueue(HttpsTestServer::Reply::json(200, completion(R"({"role":"assistant","content":"second reply"})")));
    groq.AddMessage(QStringLiteral("user"), QStringLiteral("first"));
    groq.SendChatCompletionRequest();
    // Waiting until the server holds the first request makes sure the second send overlaps a
    // request in flight.
    ASSERT_TRUE(server.waitForRequests(1));

    groq.AddMessage(QStringLiteral("user"), QStringLiteral("second"));
    groq.SendChatCompletionRequest();

    ASSERT_TRUE(waitForEvent());
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].signal, kResponse);
    // No system message here, and the first user message no longer shows in the history.
    EXPECT_EQ(groq.pMessages().ToString(),
              R"([{"role":"user","content":"second"},{"role":"assistant","content":"second reply"}])");
}

// A handler that throws, the signals recorded in order, the starts of the log lines, and the
// messages given to the unhandled-exception report.
struct HandlerFailureCase {
    const char *name;
    void (*fail)();
    QStringList expectedSignals;
    QStringList logStarts;
    QStringList unhandled;
};

void PrintTo(const HandlerFailureCase &testCase, std::ostream *out)
{
    *out << testCase.name;
}

class HandlerFailureTest : public GroqServerTest, public ::testing::WithParamInterface<HandlerFailureCase> {};

// A JSON error in a reply handler is reported like an unreadable reply; any
// other error goes to the unhandled-exception report. Neither leaves the
// event loop, and no usage line follows.
TEST_P(HandlerFailureTest, IsCaughtWithoutAUsageLine)
{
    groq.AddMessage(QStringLiteral("user"), QStringLiteral("Hi"));
    server.enqueue(HttpsTestServer::Reply::json(200, completion(R"({"role":"assistant","content":"x"})")));
    auto fail = GetParam().fail;
    // The handler runs when ResponseReceived is raised; the recorded signals show whether an
    // ErrorReceived follows it.
    QObject::connect(&groq, &GroqAPI::ResponseReceived, [fail] { fail(); });

    groq.SendChatCompletionRequest();

    ASSERT_TRUE(waitForEvent());
    QStringList signalNames;
    for (const ClientEvent &event : events)
        signalNames << event.signal;
    EXPECT_EQ(signalNames, GetParam().expectedSignals);
    ASSERT_EQ(seams.debugLines.size(), GetParam().logStarts.size()) << seams.debugLines.join(u'\n').toStdString();
    for (qsizetype i = 0; i < seams.debugLines.size(); ++i)
        EXPECT_TRUE(seams.debugLines[i].startsWith(GetParam().logStarts[i]));
    EXPECT_EQ(seams.unhandledExceptions, GetParam().unhandled);
}

INSTANTIATE_TEST_SUITE_P(
    GroqAPI, HandlerFailureTest,
    ::testing::Values(
        HandlerFailureCase{"JsonError", [] { throw platform::JSONException(QStringLiteral("bad shape")); },
                           {kResponse, kError}, {kParsingError + "bad shape"}, {}},
        HandlerFailureCase{"OtherError", [] { throw std::runtime_error("handler broke"); },
                           {kResponse}, {}, {QStringLiteral("handler broke")}}),
    [](const auto &info) { return std::string(info.param.name); });

// A reply under the body cap whose unused member holds 380,000 names.
QByteArray veryWideReply()
{
    // Names 0 to 379,999 take 2,168,890 digits, plus five more characters for each member, so the
    // pad is about 4.07 million bytes.
    constexpr int kPadNames = 380000;
    QByteArray pad = "{";
    for (int i = 0; i < kPadNames; ++i)
        pad += (i == 0 ? "\"" : ",\"") + QByteArray::number(i) + "\":0";
    pad += '}';
    return completion(R"({"role":"assistant","content":"Rain on the glass"})",
                      R"(,"usage":{"total_tokens":4096},"pad":)" + pad);
}

struct LargeReplyCase {
    const char *name;
    QByteArray (*body)(); // built when the case runs, not for every test
    QString message;
};

class LargeReplyTest : public GroqServerTest, public ::testing::WithParamInterface<LargeReplyCase> {};

// The processor time this process has used so far.
std::chrono::milliseconds processorTimeUsed()
{
    // CLOCK_PROCESS_CPUTIME_ID counts processor time across all of the process's threads; seconds
    // and nanoseconds are added and truncated to milliseconds.
    timespec used{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &used);
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::seconds(used.tv_sec)
                                                                 + std::chrono::nanoseconds(used.tv_nsec));
}

// Replies just under the body cap in the shapes that once kept the window
// frozen for a minute or more: each is read within a few seconds of
// processor time, the message kept as received. The time on the clock is no
// measure here: a machine with every core busy stretched it up to six times.
TEST_P(LargeReplyTest, IsReadPromptly)
{
    constexpr auto kPromptly = std::chrono::seconds(10);
    const LargeReplyCase &reply = GetParam();
    const QByteArray body = reply.body();
    // A body over the cap would be refused instead of read, so the case would measure nothing.
    ASSERT_LT(body.size(), GroqAPI::kMaxContentBytes);
    groq.AddMessage(QStringLiteral("user"), QStringLiteral("Hi"));
    server.enqueue(HttpsTestServer::Reply::json(200, body));
    std::optional<std::chrono::milliseconds> processorAtEvent;
    // Only the first ResponseReceived is timed; the optional keeps any later signal from moving
    // it.
    QObject::connect(&groq, &GroqAPI::ResponseReceived, [&] {
        if (!processorAtEvent)
            processorAtEvent = processorTimeUsed();
    });

    // The reading is held to processor time, not to the request's deadline:
    // under AddressSanitizer on a busy machine a reply of 4 MB took up to a
    // minute on the clock.
    constexpr auto kPatience = std::chrono::minutes(5);
    groq.setRequestTimeout(kPatience);
    const auto processorAtSend = processorTimeUsed();
    const auto sentAt = std::chrono::steady_clock::now();
    groq.SendChatCompletionRequest();
    const bool ended = waitForEvent(kPatience);
    showTimeAgainst("patience", firstEventAfter(sentAt), kPatience);
    ASSERT_TRUE(ended);

    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events.front().signal, kResponse);
    // No system message, since the program settings are not used, and the unused pad or deep
    // members do not reach the message kept.
    EXPECT_EQ(events.front().payload, QStringLiteral(R"([{"role":"user","content":"Hi"},)") + reply.message + u']');
    // AddressSanitizer makes the reading several times slower, so there the
    // time is not held to what a writer waits for.
    if (!kBuiltWithAddressSanitizer && processorAtEvent) {
        const auto reading = *processorAtEvent - processorAtSend;
        showTimeAgainst("processor", reading, kPromptly);
        EXPECT_LT(reading, kPromptly) << "read in " << reading.count() << " ms of processor time";
    }
}

INSTANTIATE_TEST_SUITE_P(
    GroqAPI, LargeReplyTest,
    ::testing::Values(
        LargeReplyCase{"VeryWideUnusedMember", veryWideReply,
                       QStringLiteral(R"({"role":"assistant","content":"Rain on the glass"})")},
        // Objects 252 deep, each opening with the next and ending with 31
        // small members.
        LargeReplyCase{"DeepObjectsOpeningWithALargeMember",
                       [] { return deepReply(GroqAPI::kMaxContentBytes - 3, 252, 31); },
                       QStringLiteral(R"({"role":"assistant","content":"Hi"})")}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
