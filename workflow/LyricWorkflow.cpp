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

LyricWorkflow::LyricWorkflow(winMain &window)
    : QObject(&window)
    , m_window(window)
    , m_songMapEditor(window)
    , m_lyricsAssembly(window)
    , m_lyricsExport(window, m_disk)
    , m_songMapPainting(window)
{
    HookClient();
    HookRequestButtons();
}

void LyricWorkflow::Opening()
{
    try {
        AttachControlHandlers();
        ConfigureSelectors(m_window);
        ConfigureListboxes(m_window);
        PrepareSystemPrompt(m_window);
        SetBusyState(m_window, false, QStringLiteral("Describe your vision and press Build Song Plan."));
    } catch (const platform::RuntimeException &error) {
        platform::MessageBox::show(QStringLiteral("Unable to initialize the lyric lab: ")
                                   + ShownReason(error.message()));
    }
}

void LyricWorkflow::HookClient()
{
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

void LyricWorkflow::HookRequestButtons()
{
    winMain &window = m_window;
    HookPressed(window.btnOutline(), this, [&window] { RequestOutline(window); });
    HookPressed(window.btnGetLines(), this, [&window] { RequestSectionLines(window); });
    HookPressed(window.btnVariation(), this, [&window] { RequestVariations(window); });
    HookPressed(window.btnThesaurus(), this, [&window] { RequestThesaurusSuggestions(window); });
    HookPressed(window.btnRhymes(), this, [&window] { RequestRhymeSuggestions(window); });
    HookPressed(window.btnClearSuggestions(), this, [&window] { ClearSuggestions(window); });
}

void LyricWorkflow::AttachControlHandlers()
{
    if (m_window.mHandlersAttached())
        return;
    m_window.setMHandlersAttached(true);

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
        EndFailedRequest(QStringLiteral("Unable to contact Groq."),
                         QStringLiteral("Unable to reach Groq: ") + ShownReplyBody(body));
        return;
    }
    const QString statusText = QStringLiteral("Groq error ") + QString::number(status);
    EndFailedRequest(statusText, statusText + platform::kLineEnding + ShownReplyBody(body));
}

void LyricWorkflow::Groq_ResponseReceived(const QString &kind, const platform::JSONItem &history)
{
    // The writer must never be left with a window stuck busy: a pending
    // request ends with whatever reply comes, usable or not.
    if (kind != QLatin1String("chat.completion")) {
        if (m_window.mIsBusy())
            EndFailedRequest(kUnusableReplyStatus, kUnusableReplyMessage + QStringLiteral("it is not a chat completion."));
        return;
    }
    try {
        HandleAssistantResponse(m_window, ExtractAssistantContent(history));
    } catch (const std::exception &error) {
        EndFailedRequest(kUnusableReplyStatus,
                         kUnusableReplyMessage + ShownReason(QString::fromStdString(error.what())));
    }
}

void LyricWorkflow::EndFailedRequest(const QString &status, const QString &message)
{
    SetBusyState(m_window, false, status);
    m_window.setMActiveRequest(QString());
    m_window.setMWordToolHeading(QString());
    platform::MessageBox::show(message);
}

void LyricWorkflow::SelectionChanged()
{
    UpdateButtonStates(m_window);
}
