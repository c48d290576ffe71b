/*
 * Sends whole requests through workflow::SendPrompt to the fixture's local HTTPS server and checks
 * how the window handles each reply. Each test queues a reply, waits with waitUntilIdle until the
 * window leaves its busy state, and then compares the status, lists, headings and recorded message
 * boxes. Parameterised suites cover routing by request kind, song-map replies that may or may not
 * replace the plan, and error replies of many shapes. Single tests emit the client's signals by
 * hand to reach cases a server reply cannot produce.
 */
#include "WorkflowFixture.h"

#include "platform/ui/DesktopCustomButton.h"
#include "platform/ui/DesktopTextArea.h"
#include "workflow/ButtonStates.h"
#include "workflow/LyricRequests.h"

namespace {

// One reply serves every kind. The outline route keeps both lines as rows, numbering included,
// while the suggestion routes keep the barred first line as it is and strip "2." from the second.
const QString kReply = QStringLiteral("Hook | Big | Loud\n2. Second line");

// wordToolHeading and targetSection are set on the window before the request. The fields after
// them give what the request must leave behind: the status, the suggestions heading, the rows of
// both lists and the word heading.
struct RouteCase {
    const char *what;
    QString kind;
    QString wordToolHeading;
    QString targetSection;
    QString status;
    QString suggestionsHeading;
    QStringList suggestions;
    // Rows as rowsOf joins them, cells separated by "|". An empty list also picks the suggestions
    // list as the one whose first row must end up selected.
    QStringList sections;
    QString wordToolHeadingAfter;
};

class ReplyRoutingTest : public WorkflowTest, public testing::WithParamInterface<RouteCase> {};

TEST_P(ReplyRoutingTest, FillsTheKindsListAndEndsTheRequest)
{
    const RouteCase &c = GetParam();
    // The earlier suggestion shows whether a kind replaces the suggestion list; only the outline
    // case leaves it.
    window.lstSuggestions()->AddRow({"earlier suggestion"});
    window.setMWordToolHeading(c.wordToolHeading);
    window.setMTargetSectionName(c.targetSection);
    server.enqueue(chatReply(kReply));

    // SendPrompt enters the busy state at once, before any reply arrives, which the next assertion
    // checks.
    workflow::SendPrompt(window, QStringLiteral("a prompt"), c.kind, QStringLiteral("Working..."));
    ASSERT_TRUE(window.mIsBusy());
    ASSERT_TRUE(waitUntilIdle());

    EXPECT_EQ(status(), c.status);
    EXPECT_EQ(window.lblSuggestionsHeading()->Text(), c.suggestionsHeading);
    EXPECT_EQ(rowsOf(*window.lstSuggestions()), c.suggestions);
    EXPECT_EQ(rowsOf(*window.lstSections()), c.sections);
    // Every reply handled here clears the active request, and the target section set before the
    // request is still there afterwards.
    EXPECT_EQ(window.mActiveRequest(), QString());
    EXPECT_EQ(window.mWordToolHeading(), c.wordToolHeadingAfter);
    EXPECT_EQ(window.mTargetSectionName(), c.targetSection);
    // The list a kind filled gets its first row selected: the sections list for the outline case
    // and the suggestions list for every other case.
    const platform::DesktopListBox &filled = c.sections.isEmpty() ? *window.lstSuggestions() : *window.lstSections();
    EXPECT_EQ(filled.SelectedRowIndex(), 0);
    // The Outline button is enabled again only once the busy state has ended and the buttons have
    // been refreshed.
    EXPECT_TRUE(window.btnOutline()->Enabled());
    EXPECT_TRUE(boxes.empty());
}

const QStringList kSuggestionRows{"Hook | Big | Loud", "Second line"};
// The word heading of an earlier thesaurus search for "fire", set on the window before each
// request.
const QString kThesaurusHeading = QStringLiteral("Thesaurus \u2014 fire");

// Kinds are matched exactly, case included. "Thesaurus" takes the fallback route, which still
// fills the suggestions but shows the plain heading and keeps the stored word heading. A rhymes
// reply with a blank word heading shows "Rhyme ideas". Lines and variations add the target section
// to their heading, and every suggestion kind except the fallback clears the word heading.
INSTANTIATE_TEST_SUITE_P(
    Kinds, ReplyRoutingTest,
    testing::Values(
        RouteCase{"outline", "outline", kThesaurusHeading, "", "Song map updated.", "AI Suggestions",
                  {"earlier suggestion"}, {"Hook|Big|Loud", "2. Second line||"}, kThesaurusHeading},
        RouteCase{"lines", "lines", "", "Chorus", "New lines are ready.", "AI Suggestions \u2014 Chorus",
                  kSuggestionRows, {}, ""},
        RouteCase{"variations", "variations", "", "Chorus", "Variations available.",
                  "Variations \u2014 Chorus", kSuggestionRows, {}, ""},
        RouteCase{"thesaurus", "thesaurus", kThesaurusHeading, "Chorus", "Synonym ideas ready.",
                  kThesaurusHeading, kSuggestionRows, {}, ""},
        RouteCase{"rhymes without a heading", "rhymes", "  ", "", "Rhyme ideas ready.", "Rhyme ideas",
                  kSuggestionRows, {}, ""},
        RouteCase{"a kind compared exactly", "Thesaurus", kThesaurusHeading, "", "Ready for the next idea.",
                  "AI Suggestions", kSuggestionRows, {}, kThesaurusHeading}),
    NameFromWhat());

// A writer's plan, perhaps worked on by hand, with its second row selected.
const QStringList kPlan{"Verse|Set the scene|Low", "Chorus|Big hook|High"};

// An outline reply, the section rows it must leave and the status it must set.
struct SongMapReplyCase {
    const char *what;
    QString reply;
    QStringList sections; // empty: the plan stays
    QString status;
};

class SongMapReplyTest : public WorkflowTest, public testing::WithParamInterface<SongMapReplyCase> {};

TEST_P(SongMapReplyTest, ReplacesThePlanOnlyWithRowsOfTheReply)
{
    const SongMapReplyCase &c = GetParam();
    window.lstSections()->AddRow({"Verse", "Set the scene", "Low"});
    window.lstSections()->AddRow({"Chorus", "Big hook", "High"});
    // Selecting row 1 lets the test tell a kept selection apart from the row 0 that a replaced
    // plan gets.
    window.lstSections()->SetSelectedRowIndex(1);
    server.enqueue(chatReply(c.reply));

    workflow::SendPrompt(window, QStringLiteral("a prompt"), QStringLiteral("outline"), QStringLiteral("Working..."));
    ASSERT_TRUE(waitUntilIdle());

    EXPECT_EQ(status(), c.status);
    EXPECT_EQ(rowsOf(*window.lstSections()), c.sections.isEmpty() ? kPlan : c.sections);
    EXPECT_EQ(window.lstSections()->SelectedRowIndex(), c.sections.isEmpty() ? 1 : 0);
    EXPECT_EQ(window.mActiveRequest(), QString());
    // Remove Section stays enabled because a row is still selected after the reply, whichever path
    // was taken.
    EXPECT_TRUE(window.btnRemoveSection()->Enabled()) << "the buttons follow the selection";
    EXPECT_TRUE(boxes.empty());
}

const QString kNoSongMap = QStringLiteral("Groq's reply held no song map; the plan is unchanged.");

// Lines that both begin and end with a bar, and lines whose name cell is blank, give no rows. So
// the markdown table, separator line included, and the reply of bars and blank lines both keep the
// plan. In the third reply the bordered header is dropped and only "Bridge | Turn | Half time"
// replaces the plan.
INSTANTIATE_TEST_SUITE_P(
    Replies, SongMapReplyTest,
    testing::Values(
        SongMapReplyCase{"bordered markdown table",
                         "| Section | Purpose | Energy |\n|---|---|---|\n| **Verse 1** | Set the scene | Low |\n",
                         {}, kNoSongMap},
        SongMapReplyCase{"bars and blank lines only", "|\r\n   | x | y\n\n||", {}, kNoSongMap},
        SongMapReplyCase{"one line without its border", "| Section | Purpose |\nBridge | Turn | Half time",
                         {"Bridge|Turn|Half time"}, "Song map updated."}),
    NameFromWhat());

using ReplyTest = WorkflowTest;

// A whitespace-only reply sets its own status but leaves the active request set. The suggestion
// list and its heading stay as they were.
TEST_F(ReplyTest, AnEmptyReplyOnlyEndsTheBusyState)
{
    window.lstSuggestions()->AddRow({"kept"});
    server.enqueue(chatReply(QStringLiteral(" \n\t ")));

    workflow::SendPrompt(window, QStringLiteral("a prompt"), QStringLiteral("lines"), QStringLiteral("Working..."));
    ASSERT_TRUE(waitUntilIdle());

    EXPECT_EQ(status(), QStringLiteral("Groq returned an empty response."));
    EXPECT_EQ(window.mActiveRequest(), QStringLiteral("lines"));
    EXPECT_EQ(rowsOf(*window.lstSuggestions()), QStringList{"kept"});
    EXPECT_EQ(window.lblSuggestionsHeading()->Text(), QStringLiteral("AI Suggestions"));
}

// One way for a thesaurus request to fail, with the status and message box the window must show.
struct ErrorCase {
    const char *what;
    int replyStatus; // 0: the server's certificate is not trusted, so no HTTP reply comes
    QByteArray body;
    QString status;
    // When boxIsWhole is set, boxStart is the whole expected box text; otherwise it is only the
    // start.
    QString boxStart;
    // When false, the box text must start with boxStart and be longer than it, because the test
    // does not fix the text that follows the prefix.
    bool boxIsWhole;
    // The client raises the failure itself with the status and body given,
    // whatever the server would have sent.
    bool raisedByClient = false;
};

class ErrorReceivedTest : public WorkflowTest, public testing::WithParamInterface<ErrorCase> {};

// There are three ways to fail: a queued reply with the case's status and body, a client pointed
// at a server whose certificate is self-signed, or a client-raised case, where ErrorReceived is
// emitted by hand once the request has reached the server.
TEST_P(ErrorReceivedTest, EndsTheRequestAndTellsTheWriter)
{
    const ErrorCase &c = GetParam();
    // untrusted is built for every case, but it is the client's endpoint only when replyStatus is
    // 0 and raisedByClient is not set.
    HttpsTestServer untrusted(HttpsTestServer::Certificate::SelfSigned);
    if (c.raisedByClient)
        server.enqueue(HttpsTestServer::Reply::silence());
    else if (c.replyStatus == 0)
        window.Groq()->setServiceEndpoint(untrusted.host(), untrusted.port());
    else
        server.enqueue(HttpsTestServer::Reply{c.replyStatus, c.body, {}});
    window.setMTargetSectionName(QStringLiteral("Chorus"));
    window.txtLyrics()->SetText(QStringLiteral("We ride the thunder"));
    // Selecting offset 12, length 7 in "We ride the thunder" gives the thesaurus the word
    // "thunder", so the button press starts a real request and sets the word heading.
    window.txtLyrics()->SetSelectionStart(12);
    window.txtLyrics()->SetSelectionLength(7);

    window.btnThesaurus()->click();
    ASSERT_EQ(window.mWordToolHeading(), QStringLiteral("Thesaurus \u2014 thunder"));
    if (c.raisedByClient) {
        ASSERT_TRUE(server.waitForRequests(1));
        // Emitting only after the request has reached the server means the error arrives while the
        // window is busy with the thesaurus request.
        emit window.Groq()->ErrorReceived(server.url(QStringLiteral("/openai/v1/chat/completions")), c.replyStatus,
                                          QString::fromUtf8(c.body));
    }
    ASSERT_TRUE(waitUntilIdle());

    EXPECT_EQ(status(), c.status);
    ASSERT_EQ(boxes.size(), 1u);
    if (c.boxIsWhole)
        EXPECT_EQ(boxes[0].text, c.boxStart);
    else
        EXPECT_TRUE(boxes[0].text.startsWith(c.boxStart) && boxes[0].text.size() > c.boxStart.size())
            << boxes[0].text.toStdString();
    // statusAtOpen and busyAtOpen record the window's state at the moment the box opened, so the
    // status must already be set and the busy state ended before the box appears.
    EXPECT_EQ(boxes[0].statusAtOpen, c.status);
    EXPECT_FALSE(boxes[0].busyAtOpen);
    EXPECT_EQ(window.mActiveRequest(), QString());
    // An error clears the word heading but keeps the target section.
    EXPECT_EQ(window.mWordToolHeading(), QString());
    EXPECT_EQ(window.mTargetSectionName(), QStringLiteral("Chorus"));
    EXPECT_TRUE(window.btnThesaurus()->Enabled()) << "the buttons follow the selections again";
}

// An error page of any length opens a box of at most 2,000 characters of it.
const QString kLeftOut = QStringLiteral("\n[The rest of the reply is left out.]");
// A page of exactly as many characters as a box shows; the cases below build pages at this limit,
// above it, and across it.
const QString kShownPage = QString(2000, u'a');
// This character takes two UTF-16 units. After 1,999 "a"s its halves sit at positions 1999 and
// 2000, so the limit falls between them. The box then drops the whole character and shows 1,999
// characters before the note.
const QString kEmoji = QStringLiteral("\U0001F600");

// A page of exactly 2,000 characters is shown whole, with no note; anything longer gets the note.
// A status-200 reply that is not a chat completion, such as an HTML page or a model list, is
// treated as an error with that status. A client-raised status 0 with a body puts the body,
// shortened the same way, after the "Unable to reach" prefix.
INSTANTIATE_TEST_SUITE_P(
    Statuses, ErrorReceivedTest,
    testing::Values(ErrorCase{"server error", 500, R"({"error":{"message":"boom"}})", "Groq error 500",
                              "Groq error 500\n{\"error\":{\"message\":\"boom\"}}", true},
                    ErrorCase{"unreadable body", 200, "<html>oops</html>", "Groq error 200",
                              "Groq error 200\n<html>oops</html>", true},
                    ErrorCase{"no connection", 0, {}, "Unable to contact Groq.", "Unable to reach Groq: ", false},
                    ErrorCase{"model list for a chat request", 200, R"({"object":"list","data":[]})", "Groq error 200",
                              "Groq error 200\n{\"object\":\"list\",\"data\":[]}", true},
                    ErrorCase{"page as long as a box shows", 502, kShownPage.toUtf8(), "Groq error 502",
                              "Groq error 502\n" + kShownPage, true},
                    ErrorCase{"longer page", 502, (kShownPage + QString(100000, u'b')).toUtf8(), "Groq error 502",
                              "Groq error 502\n" + kShownPage + kLeftOut, true},
                    ErrorCase{"page cut inside a character", 502, (kShownPage.chopped(1) + kEmoji + u'b').toUtf8(),
                              "Groq error 502", "Groq error 502\n" + kShownPage.chopped(1) + kLeftOut, true},
                    // A status of 0 with a body: no HTTP status to go by, yet a page to show.
                    ErrorCase{"no status with a long page", 0, (kShownPage + QString(100000, u'b')).toUtf8(),
                              "Unable to contact Groq.", "Unable to reach Groq: " + kShownPage + kLeftOut, true, true},
                    ErrorCase{"no status with a short reason", 0, "Connection reset by peer", "Unable to contact Groq.",
                              "Unable to reach Groq: Connection reset by peer", true, true}),
    NameFromWhat());

// The busy state and the active request are set directly, so no server is involved. A reply the
// window cannot read must still end the request and enable the buttons again.
TEST_F(ReplyTest, AReplyThatCannotBeHandledStillEndsTheRequest)
{
    window.setMActiveRequest(QStringLiteral("lines"));
    window.setMIsBusy(true);
    // The reply comes as a parsed message history, the form ResponseReceived carries. Here the
    // assistant content is a number, not text, so it cannot be used as a reply.
    const auto history = platform::JSONItem::parse(QStringLiteral(R"([{"role":"assistant","content":42}])"));

    emit window.Groq()->ResponseReceived(QStringLiteral("chat.completion"), history);

    EXPECT_FALSE(window.mIsBusy());
    EXPECT_EQ(status(), QStringLiteral("Unable to use Groq's reply."));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(boxes[0].text.startsWith(QStringLiteral("Unable to use Groq's reply: "))) << boxes[0].text.toStdString();
    EXPECT_EQ(boxes[0].statusAtOpen, QStringLiteral("Unable to use Groq's reply."));
    EXPECT_EQ(window.mActiveRequest(), QString());
    EXPECT_TRUE(window.btnOutline()->Enabled());
}

// Whatever reply reaches a busy window ends its request; an idle window
// ignores a reply it did not ask for.
TEST_F(ReplyTest, AReplyOfAnotherKindEndsAPendingRequestOnly)
{
    // An empty list stands in for the models reply; only the kind string given with it makes it
    // foreign to a chat request.
    const auto models = platform::JSONItem::parse(QStringLiteral("[]"));
    workflow::SetBusyState(window, false, QStringLiteral("Idle."));
    // While the window is idle, the foreign reply changes nothing: the status set just before
    // stays, and no box opens.
    emit window.Groq()->ResponseReceived(QStringLiteral("available.models"), models);
    EXPECT_EQ(status(), QStringLiteral("Idle."));
    EXPECT_TRUE(boxes.empty());

    window.setMActiveRequest(QStringLiteral("outline"));
    workflow::SetBusyState(window, true, QStringLiteral("Building a custom song map..."));
    emit window.Groq()->ResponseReceived(QStringLiteral("available.models"), models);

    EXPECT_FALSE(window.mIsBusy());
    EXPECT_EQ(status(), QStringLiteral("Unable to use Groq's reply."));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, QStringLiteral("Unable to use Groq's reply: it is not a chat completion."));
    EXPECT_FALSE(boxes[0].busyAtOpen);
    EXPECT_EQ(window.mActiveRequest(), QString());
    EXPECT_TRUE(window.btnOutline()->Enabled());
}

TEST_F(ReplyTest, AKeyThatCannotBeSentEndsTheRequestIdle)
{
    // The line break makes the client refuse the key before anything is sent. The failure then
    // comes back as a connection error, and the server records no request.
    window.Groq()->setAPIKey(QStringLiteral("gsk-key\r\nX-Injected: yes"));

    workflow::SendPrompt(window, QStringLiteral("a prompt"), QStringLiteral("lines"), QStringLiteral("Working..."));
    ASSERT_TRUE(waitUntilIdle());

    EXPECT_EQ(status(), QStringLiteral("Unable to contact Groq."));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, QStringLiteral("Unable to reach Groq: The API key holds a control character."));
    EXPECT_EQ(window.mActiveRequest(), QString());
    EXPECT_TRUE(server.requests().empty());
}

} // namespace
