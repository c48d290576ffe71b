/*
 * Checks a new GroqAPI's defaults, how the installation key is read from GROQ_API_KEY, and how
 * AddMessage builds the message history with memory on and off. The parameterized cases replay a
 * list of calls, setting the system message before any call that gives one. They then compare the
 * history's JSON text and the debug lines that SeamCapture collected.
 */
#include "QtPrinters.h"
#include "SeamCapture.h"

#include "client/GroqAPI.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace {

TEST(GroqAPITest, NewClientHoldsTheClassDefaultsAndAnEmptyHistory)
{
    GroqAPI groq;
    EXPECT_EQ(groq.APIKey(), QString());
    EXPECT_EQ(groq.Model(), QStringLiteral("llama-3.1-70b-versatile"));
    EXPECT_EQ(groq.SystemMessage(), QString());
    EXPECT_FALSE(groq.Memory());
    EXPECT_EQ(groq.MaxTokens(), 4096);
    EXPECT_EQ(groq.Temperature(), 1.0);
    EXPECT_EQ(groq.TopP(), 1.0);
    EXPECT_EQ(groq.max_context_tokens(), 8192);
    // Stop holds no valid value until one is set.
    EXPECT_FALSE(groq.Stop().isValid());
    EXPECT_FALSE(groq.FollowRedirects());
    EXPECT_EQ(groq.chatCompletionsURL(), QStringLiteral("https://api.groq.com/openai/v1/chat/completions"));
    EXPECT_TRUE(groq.pMessages().isObject());
    EXPECT_EQ(groq.pMessages().Count(), 0);
}

// A key copied from a file often ends in a line break; inside, the key stays
// as it is.
TEST(GroqAPITest, InstallationKeyIsReadWithoutSurroundingWhitespace)
{
    // Presence and value are saved apart, so an unset variable is restored as unset and not as
    // empty.
    const bool wasSet = qEnvironmentVariableIsSet("GROQ_API_KEY");
    const QByteArray saved = qgetenv("GROQ_API_KEY");
    // The leading space and tab and the trailing CR LF go, while the tab between the words stays.
    qputenv("GROQ_API_KEY", " \tgsk-test\tkey\r\n");

    EXPECT_EQ(GroqAPI::installationAPIKey(), QStringLiteral("gsk-test\tkey"));

    if (wasSet)
        qputenv("GROQ_API_KEY", saved);
    else
        qunsetenv("GROQ_API_KEY");
}

struct Call {
    QString role;
    QString content;
    // Left empty, the system message keeps whatever value the earlier calls set.
    std::optional<QString> systemMessage = std::nullopt; // set before the call
};

struct HistoryCase {
    const char *name;
    bool memory;
    std::vector<Call> calls;
    QString history;
    QStringList log;
};

// Prints only the name, so a failing case is labelled without dumping its call list.
void PrintTo(const HistoryCase &testCase, std::ostream *out)
{
    *out << testCase.name;
}

class AddMessageTest : public ::testing::TestWithParam<HistoryCase> {};

TEST_P(AddMessageTest, LeavesTheHistoryExpected)
{
    SeamCapture seams;
    GroqAPI groq;
    groq.setMemory(GetParam().memory);
    for (const Call &call : GetParam().calls) {
        if (call.systemMessage)
            groq.setSystemMessage(*call.systemMessage);
        groq.AddMessage(call.role, call.content);
    }
    EXPECT_EQ(groq.pMessages().ToString(), GetParam().history);
    // The log must match exactly, so an accepted call that logs anything also fails.
    EXPECT_EQ(seams.debugLines, GetParam().log);
}

const QString kBrief = QStringLiteral("Be brief.");

// With memory off only the last accepted message remains, after the system entry, and neither is
// trimmed, while a blank system message adds nothing. With memory on a single system entry leads,
// keeping the first text even after it changes. Roles are matched case by case, so "User" is
// refused like "critic". A refused role or blank content leaves the history untouched and logs one
// line each.
INSTANTIATE_TEST_SUITE_P(
    GroqAPI, AddMessageTest,
    ::testing::Values(
        HistoryCase{"HistoryOffSystemFirstTextsUntrimmed", false,
                    {{"user", "old"}, {"user", " hi ", " Be brief. "}},
                    R"([{"role":"system","content":" Be brief. "},{"role":"user","content":" hi "}])", {}},
        HistoryCase{"BlankSystemMessageAddsNoEntry", false, {{"user", "hi", " \t"}},
                    R"([{"role":"user","content":"hi"}])", {}},
        HistoryCase{"HistoryOnKeepsOneSystemEntry", true,
                    {{"user", "a", kBrief}, {"assistant", "b"}, {"user", "c", "Changed."}},
                    R"([{"role":"system","content":"Be brief."},{"role":"user","content":"a"},{"role":"assistant","content":"b"},{"role":"user","content":"c"}])",
                    {}},
        HistoryCase{"HistoryOnLateSystemMessageGoesFirst", true, {{"user", "a"}, {"user", "b", kBrief}},
                    R"([{"role":"system","content":"Be brief."},{"role":"user","content":"a"},{"role":"user","content":"b"}])", {}},
        HistoryCase{"SystemRoleAfterTheAutomaticEntry", false, {{"system", "extra", kBrief}},
                    R"([{"role":"system","content":"Be brief."},{"role":"system","content":"extra"}])", {}},
        HistoryCase{"RefusedRoleChangesNothing", false, {{"user", "kept", kBrief}, {"User", "x"}, {"critic", "x"}},
                    R"([{"role":"system","content":"Be brief."},{"role":"user","content":"kept"}])",
                    {"Invalid role provided: User", "Invalid role provided: critic"}},
        HistoryCase{"BlankContentChangesNothing", false, {{"user", "kept"}, {"user", "   "}, {"user", ""}},
                    R"([{"role":"user","content":"kept"}])", {"Content cannot be empty.", "Content cannot be empty."}}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
