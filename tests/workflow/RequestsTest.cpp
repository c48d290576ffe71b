/*
 * Checks the prompt each request button sends and the state the window is in while that request is
 * pending. RequestsTest presses a button and waits for the fixture's server to receive one more
 * request; sentUserMessage and sentMessages then read back what the client sent. The precondition
 * suite instead calls the workflow functions directly, with a key that can never be sent. It then
 * waits past any request that might have been handed over, to show that a refused request reaches
 * neither the client nor the window's state.
 */
#include "WorkflowFixture.h"

#include "platform/ui/DesktopCustomButton.h"
#include "platform/ui/DesktopPopupMenu.h"
#include "platform/ui/DesktopTextArea.h"
#include "platform/ui/DesktopTextField.h"
#include "workflow/LyricRequests.h"

#include <QSignalSpy>

#include <functional>

namespace {

using platform::DesktopCustomButton;

// Added after the primer and one line break to every outline prompt, and compared exactly.
const QString kOutlineInstructions = QStringLiteral(
    "Design a Cadmora-style song plan. Provide 4-6 sections covering verses, chorus, optional "
    "pre-chorus/bridge/outro.\n"
    "Return each section on its own line using the format: Section Name | Purpose/Prompt | Energy "
    "or production note.\n"
    "Use short, modern phrasing.");

// The primer of an empty brief and untouched selectors after opening.
const QString kDefaultPrimer = QStringLiteral(
    "Song concept: (writer will describe live)\n"
    "Genre / palette: Pop\n"
    "Mood / intensity: Dynamic\n"
    "Perspective: Flexible");

class RequestsTest : public WorkflowTest {
protected:
    // Presses the button and waits for the request to reach the server.
    void press(DesktopCustomButton *button)
    {
        // Checking Enabled first makes a press on a disabled button fail, naming the button,
        // instead of a click that silently does nothing.
        ASSERT_TRUE(button->Enabled()) << button->objectName().toStdString();
        button->click();
        // expectedRequests counts every press in the test, so the second press waits for the
        // server's second request instead of returning on the first.
        ASSERT_TRUE(server.waitForRequests(++expectedRequests));
    }

    // Selects the first place selection occurs in lyrics. The selection must occur there, or
    // indexOf gives -1 as the start.
    void selectLyrics(const QString &lyrics, const QString &selection)
    {
        window.txtLyrics()->SetText(lyrics);
        window.txtLyrics()->SetSelectionStart(int(lyrics.indexOf(selection)));
        window.txtLyrics()->SetSelectionLength(int(selection.size()));
    }

    // Waits for a request of a second client that ends like one the window's
    // client was given with kUnsendableKey: timers of the same length fire in
    // the order they were started, so the window's request, had there been
    // one, has ended by then.
    static void waitPastAnyRequestHandedOver()
    {
        GroqAPI barrier;
        barrier.setAPIKey(kUnsendableKey);
        QSignalSpy ended(&barrier, &GroqAPI::ErrorReceived);
        barrier.GetAvailableModels();
        // If the barrier's error never comes, wait() times out and the assertion fails.
        ASSERT_TRUE(ended.wait());
    }

    static inline const QString kUnsendableKey = QStringLiteral("test\nkey");

    // The number of requests the server should have received so far in this test.
    std::size_t expectedRequests = 0;
};

// The brief, the row to select in each selector (-1 for none) and the keywords, with the primer
// they must produce.
struct OutlineCase {
    const char *what;
    QString brief;
    int genreRow;
    int moodRow;
    int perspectiveRow;
    QString keywords;
    QString primer;
};

class OutlineRequestTest : public RequestsTest, public testing::WithParamInterface<OutlineCase> {};

TEST_P(OutlineRequestTest, SendsThePrimerAndTheOutlineInstructions)
{
    const OutlineCase &c = GetParam();
    window.txtIdea()->SetText(c.brief);
    window.popGenre()->SetSelectedRowIndex(c.genreRow);
    window.popMood()->SetSelectedRowIndex(c.moodRow);
    window.popPerspective()->SetSelectedRowIndex(c.perspectiveRow);
    window.txtKeywords()->SetText(c.keywords);
    // An outline request must clear this target section.
    window.setMTargetSectionName(QStringLiteral("Chorus"));

    press(window.btnOutline());

    EXPECT_EQ(sentUserMessage(), c.primer + QLatin1Char('\n') + kOutlineInstructions);
    const platform::JSONItem messages = sentMessages();
    // Exactly two messages are sent, the system prompt then the user message, so no earlier
    // history goes with the request.
    ASSERT_EQ(messages.Count(), 2);
    EXPECT_EQ(messages.ChildAt(0).Value("role").stringValue(), QStringLiteral("system"));
    EXPECT_EQ(messages.ChildAt(0).Value("content").stringValue(), window.mSystemPrompt());
    EXPECT_EQ(status(), QStringLiteral("Building a custom song map..."));
    EXPECT_TRUE(window.mIsBusy());
    EXPECT_EQ(window.mActiveRequest(), QStringLiteral("outline"));
    EXPECT_EQ(window.mTargetSectionName(), QString());
    EXPECT_FALSE(window.btnOutline()->Enabled());
}

// The brief is trimmed at both ends but keeps its inner line break. With no genre selected the
// primer says "Writer's choice" instead of Pop, and blank keywords add no line. Genre row 25 is
// Drum & Bass, mood row 2 is Melancholic and perspective row 4 is Storyteller, and the keywords
// are trimmed.
INSTANTIATE_TEST_SUITE_P(
    Briefs, OutlineRequestTest,
    testing::Values(
        OutlineCase{"padded brief, nothing selected, blank keywords",
                    "  A night drive\nthrough neon rain \n", -1, -1, -1, " \t ",
                    "Song concept: A night drive\nthrough neon rain\n"
                    "Genre / palette: Writer's choice\n"
                    "Mood / intensity: Dynamic\n"
                    "Perspective: Flexible"},
        OutlineCase{"selections and keywords", "Lost signal", 25, 2, 4, "  static, porch light ",
                    "Song concept: Lost signal\n"
                    "Genre / palette: Drum & Bass\n"
                    "Mood / intensity: Melancholic\n"
                    "Perspective: Storyteller\n"
                    "Words or images to weave in: static, porch light"}),
    NameFromWhat());

// Each plan row becomes "name – purpose" with both parts trimmed, or just the name when the
// purpose is blank; the energy cell is not used. The prompt quotes the selected row's purpose,
// which is blank here, so it reads "()".
TEST_F(RequestsTest, LinesRequestCarriesThePlanAndKeepsEmptyParentheses)
{
    window.lstSections()->AddRow({"Verse 1", " Set the scene ", "Low"});
    window.lstSections()->AddRow({"  Chorus ", "   ", "High"});
    window.lstSections()->SetSelectedRowIndex(1);

    press(window.btnGetLines());

    EXPECT_EQ(sentUserMessage(),
              kDefaultPrimer + QStringLiteral("\n\n"
                                              "Current plan:\n"
                                              "Verse 1 \u2013 Set the scene\n"
                                              "Chorus\n\n"
                                              "Write 6 concise lyric lines for the Chorus that match its "
                                              "purpose (). Each line should fit easily in a melody, roughly "
                                              "6-12 syllables. Do not number the lines; put every option on "
                                              "its own line."));
    EXPECT_EQ(status(), QStringLiteral("Curating lines for Chorus..."));
    EXPECT_EQ(window.mActiveRequest(), QStringLiteral("lines"));
    EXPECT_EQ(window.mTargetSectionName(), QStringLiteral("Chorus"));
}

TEST_F(RequestsTest, VariationsAfterASongMapRequestNameThisSection)
{
    window.lstSections()->AddRow({"Chorus", "Hook", "High"});
    window.lstSections()->SetSelectedRowIndex(0);
    // The lines reply fills the suggestions with "Line A" and "Line B" and sets Chorus as the
    // target section.
    server.enqueue(chatReply(QStringLiteral("Line A\nLine B")));
    press(window.btnGetLines());
    ASSERT_TRUE(waitUntilIdle());
    ASSERT_EQ(window.lblSuggestionsHeading()->Text(), QStringLiteral("AI Suggestions \u2014 Chorus"));

    window.txtIdea()->SetText(QStringLiteral("Lost signal"));
    // The outline request clears the target section and replaces the plan; the suggestions stay as
    // they were.
    server.enqueue(chatReply(QStringLiteral("Verse | Open | Low")));
    press(window.btnOutline());
    ASSERT_TRUE(waitUntilIdle());

    // Row 1 is "Line B". The primer is built from the current brief, and with no target section
    // left the prompt reads "the this section line".
    window.lstSuggestions()->SetSelectedRowIndex(1);
    press(window.btnVariation());

    // Index 2 is the third request the server received, after the lines and outline requests.
    EXPECT_EQ(sentUserMessage(2),
              QStringLiteral("Song concept: Lost signal\n"
                             "Genre / palette: Pop\n"
                             "Mood / intensity: Dynamic\n"
                             "Perspective: Flexible\n"
                             "Create 4 alternative lyric options for the this section line: \"Line B\".\n"
                             "Keep the meaning but try different imagery, rhyme, or rhythm. Each option "
                             "should be on its own line with no numbering."));
    EXPECT_EQ(status(), QStringLiteral("Exploring variations..."));
    EXPECT_EQ(window.mActiveRequest(), QStringLiteral("variations"));
}

struct WordToolCase {
    const char *what;
    // A pointer to one of winMain's button getters, so one table covers both word tools.
    DesktopCustomButton *(winMain::*button)() const;
    QString lyrics;
    QString lyricsSelection;
    // When not empty, the suggestion is added and selected; likewise the lyrics are set and the
    // selection made only when lyrics are given.
    QString suggestion;
    QString prompt;
    QString heading;
    QString status;
    QString kind;
};

class WordToolRequestTest : public RequestsTest, public testing::WithParamInterface<WordToolCase> {};

TEST_P(WordToolRequestTest, SendsTheWordWithItsLyricContext)
{
    const WordToolCase &c = GetParam();
    if (!c.suggestion.isEmpty()) {
        window.lstSuggestions()->AddRow({c.suggestion});
        window.lstSuggestions()->SetSelectedRowIndex(0);
    }
    if (!c.lyrics.isEmpty())
        selectLyrics(c.lyrics, c.lyricsSelection);

    // Calls the getter through the member pointer to get the button to press.
    press((window.*c.button)());

    EXPECT_EQ(sentUserMessage(), c.prompt);
    EXPECT_EQ(window.mWordToolHeading(), c.heading);
    EXPECT_EQ(status(), c.status);
    EXPECT_EQ(window.mActiveRequest(), c.kind);
}

// A lyrics selection takes priority over a selected suggestion. The word is the selection with its
// quotes and comma stripped, and the context is the whole line it sits on. With only a suggestion,
// the trimmed text is the context and its trailing period is stripped to give the word.
INSTANTIATE_TEST_SUITE_P(
    Tools, WordToolRequestTest,
    testing::Values(
        WordToolCase{"thesaurus on a lyrics selection", &winMain::btnThesaurus,
                     "Into the night\nWe ride the \u201Cthunder,\u201D tonight", "\u201Cthunder,\u201D",
                     "Echo.",
                     "Word to reconsider: thunder\n"
                     "Lyric context: We ride the \u201Cthunder,\u201D tonight\n"
                     "Provide 6-8 modern, singable synonyms or related word choices. Keep them concise "
                     "and expressive. Return one option per line with no numbering.",
                     "Thesaurus \u2014 thunder", "Searching for fresh synonyms for \"thunder\"...",
                     "thesaurus"},
        WordToolCase{"rhymes on a selected suggestion", &winMain::btnRhymes, "", "", "  Echo. ",
                     "Target word: Echo\n"
                     "Lyric context: Echo.\n"
                     "List 6-8 rhyme options (mix perfect and near rhymes) that fit modern songwriting. "
                     "Provide only the replacement words, one per line with no numbering.",
                     "Rhymes \u2014 Echo", "Finding rhymes for \"Echo\"...", "rhymes"}),
    NameFromWhat());

// prepare changes the window before the request, request is the workflow function called directly,
// and message is the one box text expected.
struct PreconditionCase {
    const char *what;
    std::function<void(winMain &)> prepare;
    void (*request)(winMain &);
    QString message;
};

class PreconditionTest : public RequestsTest, public testing::WithParamInterface<PreconditionCase> {};

TEST_P(PreconditionTest, ShowsItsMessageAndSendsNothing)
{
    const PreconditionCase &c = GetParam();
    // The word heading and target section set here must survive a refused request, and the status
    // must not change.
    window.setMWordToolHeading(QStringLiteral("Thesaurus \u2014 earlier"));
    window.setMTargetSectionName(QStringLiteral("Bridge"));
    c.prepare(window);
    const QString statusBefore = status();

    // A request handed to the client now would end on the next turn of the
    // event loop, as a key that holds a line break is never sent.
    window.Groq()->setAPIKey(kUnsendableKey);

    c.request(window);
    // ASSERT_NO_FATAL_FAILURE turns a failed wait inside the helper into a failure that stops this
    // test.
    ASSERT_NO_FATAL_FAILURE(waitPastAnyRequestHandedOver());

    EXPECT_EQ(boxTexts(), QStringList{c.message});
    EXPECT_EQ(status(), statusBefore);
    EXPECT_FALSE(window.mIsBusy());
    EXPECT_EQ(window.mActiveRequest(), QString());
    EXPECT_EQ(window.mWordToolHeading(), QStringLiteral("Thesaurus \u2014 earlier"));
    EXPECT_EQ(window.mTargetSectionName(), QStringLiteral("Bridge"));
}

// A section row that exists but is not selected counts as no section, and so does a selected row
// whose name is only spaces. A blank selected suggestion cannot be varied. A lyrics selection of
// only punctuation and spaces gives no word, and neither does having nothing selected at all.
INSTANTIATE_TEST_SUITE_P(
    Missing, PreconditionTest,
    testing::Values(
        PreconditionCase{"blank brief", [](winMain &w) { w.txtIdea()->SetText(" \n\t"); },
                         workflow::RequestOutline, "Describe the song's idea or hook first."},
        PreconditionCase{"no section selected",
                         [](winMain &w) { w.lstSections()->AddRow({"Verse", "", ""}); },
                         workflow::RequestSectionLines, "Select a section in the Song Map to inspire."},
        PreconditionCase{"a selected section without a name",
                         [](winMain &w) {
                             w.lstSections()->AddRow({"   ", "Purpose", ""});
                             w.lstSections()->SetSelectedRowIndex(0);
                         },
                         workflow::RequestSectionLines, "Select a section in the Song Map to inspire."},
        PreconditionCase{"a blank suggestion selected",
                         [](winMain &w) {
                             w.lstSuggestions()->AddRow({"  "});
                             w.lstSuggestions()->SetSelectedRowIndex(0);
                         },
                         workflow::RequestVariations, "Select a suggestion to vary."},
        PreconditionCase{"no word anywhere", [](winMain &) {}, workflow::RequestThesaurusSuggestions,
                         "Highlight a word in your lyrics or select a word in AI Suggestions first."},
        PreconditionCase{"only punctuation selected in the lyrics",
                         [](winMain &w) {
                             w.txtLyrics()->SetText(" , . ");
                             w.txtLyrics()->SetSelectionStart(0);
                             w.txtLyrics()->SetSelectionLength(5);
                         },
                         workflow::RequestRhymeSuggestions,
                         "Highlight a word in your lyrics or select a word in AI Suggestions first."}),
    NameFromWhat());

TEST_F(RequestsTest, ABlankBriefMovesTheFocusToIt)
{
    // The window is shown and made active first so that focus can move between its fields.
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    // Focus starts on the keywords field, so the check below can show that the refused outline
    // moved it to the brief.
    window.txtKeywords()->setFocus();
    window.txtIdea()->SetText(QStringLiteral(" \n\t"));

    workflow::RequestOutline(window);

    EXPECT_EQ(boxTexts(), QStringList{"Describe the song's idea or hook first."});
    EXPECT_TRUE(window.txtIdea()->hasFocus());
}

} // namespace
