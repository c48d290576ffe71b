/*
 * Connects the main window to the Groq client and to its controls, and ends requests that fail.
 * The constructor makes this object a child of the window, builds the helpers in member order, and
 * hooks the client's signals and the request buttons. Opening later attaches the list handlers and
 * prepares the selectors, lists and system prompt. Every handler connected here runs inside
 * callGuarded. Errors, replies that are not chat completions and replies that cannot be used all
 * go through endFailedRequest, which puts the window back to idle and shows the writer why.
 */
#include "workflow/LyricWorkflow.h"

#include "client/GroqAPI.h"
#include "main_window/winMain.h"
#include "platform/base/Exceptions.h"
#include "platform/base/LineEnding.h"
#include "platform/base/UnhandledException.h"
#include "platform/json/JSONItem.h"
#include "platform/ui/DesktopListBox.h"
#include "platform/ui/MessageBox.h"
#include "workflow/ButtonStates.h"
#include "workflow/ControlHooks.h"
#include "workflow/LyricRequests.h"
#include "workflow/ReplyRouting.h"
#include "workflow/ShownText.h"
#include "workflow/SuggestionReplies.h"
#include "workflow/WorkspaceSetup.h"

#include <exception>

using namespace workflow;
using platform::DesktopListBox;

namespace {

const QString kUnusableReplyStatus = QStringLiteral("Unable to use Groq's reply.");
const QString kUnusableReplyMessage = QStringLiteral("Unable to use Groq's reply: ");

} // namespace

// m_disk is declared before m_lyricsExport, so it is built before the helper that keeps a
// reference to it.
LyricWorkflow::LyricWorkflow(winMain &window)
    : QObject(&window)
    , m_window(window)
    , m_songMapEditor(window)
    , m_lyricsAssembly(window)
    , m_lyricsExport(window, m_disk)
    , m_songMapPainting(window)
{
    // The client's signals use this object as receiver, so Qt drops those connections when the
    // workflow is destroyed.
    hookClient();
    hookRequestButtons();
}

void LyricWorkflow::Opening()
{
    // Only RuntimeException is caught here: a failing step skips the steps after it, and any other
    // exception goes on to the caller.
    try {
        AttachControlHandlers();
        ConfigureSelectors(m_window);
        ConfigureListboxes(m_window);
        PrepareSystemPrompt(m_window);
        // SetBusyState also refreshes the buttons, so they match the prepared lists.
        SetBusyState(m_window, false, QStringLiteral("Describe your vision and press Build Song Plan."));
    } catch (const platform::RuntimeException &error) {
        platform::MessageBox::show(QStringLiteral("Unable to initialize the lyric lab: ")
                                   + shownReason(error.message()));
    }
}

void LyricWorkflow::hookClient()
{
    // With no client nothing is connected, so no reply or error is ever handled.
    GroqAPI *groq = m_window.Groq();
    if (!groq)
        return;
    connect(groq, &GroqAPI::ErrorReceived, this, [this](const QString &url, int status, const QString &body) {
        platform::callGuarded([&] { Groq_ErrorReceived(url, status, body); });
    });
    connect(groq, &GroqAPI::ResponseReceived, this, [this](const QString &kind, const platform::JSONItem &history) {
        platform::callGuarded([&] { Groq_ResponseReceived(kind, history); });
    });
}

void LyricWorkflow::hookRequestButtons()
{
    // The lambdas capture the window reference, not this. The connections still use this as
    // receiver and end with the workflow.
    winMain &window = m_window;
    hookPressed(window.btnOutline(), this, [&window] { RequestOutline(window); });
    hookPressed(window.btnGetLines(), this, [&window] { RequestSectionLines(window); });
    hookPressed(window.btnVariation(), this, [&window] { RequestVariations(window); });
    hookPressed(window.btnThesaurus(), this, [&window] { RequestThesaurusSuggestions(window); });
    hookPressed(window.btnRhymes(), this, [&window] { RequestRhymeSuggestions(window); });
    hookPressed(window.btnClearSuggestions(), this, [&window] { ClearSuggestions(window); });
}

void LyricWorkflow::AttachControlHandlers()
{
    // The flag lives on the window, so a repeated call connects nothing twice; duplicate
    // connections would run each handler twice per event.
    if (m_window.mHandlersAttached())
        return;
    m_window.setMHandlersAttached(true);

    // A double-click goes to LyricsAssembly, and selection changes in either list go to
    // SelectionChanged.
    if (DesktopListBox *suggestions = m_window.lstSuggestions()) {
        connect(suggestions, &DesktopListBox::DoublePressed, this, [this] {
            platform::callGuarded([this] { m_lyricsAssembly.SuggestionsDoublePressed(); });
        });
        connect(suggestions, &DesktopListBox::SelectionChanged, this,
                [this] { platform::callGuarded([this] { SelectionChanged(); }); });
    }
    if (DesktopListBox *sections = m_window.lstSections()) {
        connect(sections, &DesktopListBox::SelectionChanged, this,
                [this] { platform::callGuarded([this] { SelectionChanged(); }); });
    }
}

void LyricWorkflow::Groq_ErrorReceived(const QString &, int status, const QString &body)
{
    // Status 0: no HTTP reply came at all, and the body says why.
    if (status == 0) {
        endFailedRequest(QStringLiteral("Unable to contact Groq."),
                         QStringLiteral("Unable to reach Groq: ") + shownReplyBody(body));
        return;
    }
    // For status 429, the status line reads "Groq error 429" and the message repeats it, then a
    // line ending, then the shown body.
    const QString statusText = QStringLiteral("Groq error ") + QString::number(status);
    endFailedRequest(statusText, statusText + platform::kLineEnding + shownReplyBody(body));
}

void LyricWorkflow::Groq_ResponseReceived(const QString &kind, const platform::JSONItem &history)
{
    // The writer must never be left with a window stuck busy: a pending
    // request ends with whatever reply comes, usable or not.
    if (kind != QLatin1String("chat.completion")) {
        // A reply of another kind that arrives while the window is idle is ignored without a
        // message.
        if (m_window.mIsBusy())
            endFailedRequest(kUnusableReplyStatus, kUnusableReplyMessage + QStringLiteral("it is not a chat completion."));
        return;
    }
    // Any std::exception from extracting or handling the content ends the request and shows its
    // reason.
    try {
        HandleAssistantResponse(m_window, ExtractAssistantContent(history));
    } catch (const std::exception &error) {
        endFailedRequest(kUnusableReplyStatus,
                         kUnusableReplyMessage + shownReason(QString::fromStdString(error.what())));
    }
}

void LyricWorkflow::endFailedRequest(const QString &status, const QString &message)
{
    // The window state is reset first, and the message is shown last.
    SetBusyState(m_window, false, status);
    m_window.setMActiveRequest(QString());
    m_window.setMWordToolHeading(QString());
    platform::MessageBox::show(message);
}

void LyricWorkflow::SelectionChanged()
{
    // Both lists and the lyrics selection feed the word and selection checks that
    // UpdateButtonStates makes.
    UpdateButtonStates(m_window);
}
