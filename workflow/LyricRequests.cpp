/*
 * Turns the writer's input into prompts and hands them to the Groq client. Each public request
 * checks that what it needs is there, and if not it shows a message and returns. Otherwise it
 * builds its prompt with the Prompts helpers and passes it to SendPrompt with a request kind and a
 * status text. SendPrompt stores the kind on the window, adds the prompt as the user message,
 * marks the window busy and sends. The thesaurus and rhyme requests share one path and differ only
 * in the texts textsFor picks for the tool.
 */
#include "workflow/LyricRequests.h"

#include "client/GroqAPI.h"
#include "main_window/winMain.h"
#include "platform/base/Exceptions.h"
#include "platform/ui/DesktopTextArea.h"
#include "platform/ui/MessageBox.h"
#include "workflow/ButtonStates.h"
#include "workflow/Prompts.h"
#include "workflow/RequestKind.h"
#include "workflow/SelectionReaders.h"
#include "workflow/ShownText.h"

#include <exception>

namespace workflow {

namespace {

// Gives the window's client or throws instead of returning null, so a call can be chained on the
// result.
GroqAPI &client(winMain &window)
{
    GroqAPI *groq = window.Groq();
    if (!groq)
        throw platform::NilObjectException(QStringLiteral("The window has no Groq client."));
    return *groq;
}

void requestWordTool(winMain &window, WordTool tool)
{
    QString context;
    // SelectedWordDetails returns the word and fills context as an out-parameter.
    const QString word = SelectedWordDetails(window, context);
    if (word.isEmpty()) {
        platform::MessageBox::show(
            QStringLiteral("Highlight a word in your lyrics or select a word in AI Suggestions first."));
        return;
    }
    const WordToolTexts &texts = textsFor(tool);
    const QString prompt = wordToolPrompt(tool, word, context);
    // For Rhymes and the word rain, the heading becomes "Rhymes — rain" and the status becomes
    // Finding rhymes for "rain"...
    window.setMWordToolHeading(texts.headingPrefix + word);
    SendPrompt(window, prompt, texts.requestKind,
               texts.statusPrefix + QLatin1Char('"') + word + QStringLiteral("\"..."));
}

} // namespace

void SendPrompt(winMain &window, const QString &prompt, const QString &kind, const QString &status)
{
    // A missing client or a blank prompt returns with no message, and neither the busy state nor
    // the active kind is touched.
    if (!window.Groq() || prompt.trimmed().isEmpty())
        return;
    window.setMActiveRequest(kind);
    try {
        client(window).AddMessage(QStringLiteral("user"), prompt);
        // The window turns busy only after the message is added. If AddMessage throws, the window
        // was never busy, yet the catch still sets it idle with the failure status.
        SetBusyState(window, true, status);
        client(window).SendChatCompletionRequest();
    } catch (const std::exception &error) {
        // Whatever stopped the hand-over, the window must not stay busy.
        SetBusyState(window, false, QStringLiteral("Unable to contact Groq."));
        platform::MessageBox::show(QStringLiteral("Unable to reach Groq: ")
                                   + shownReason(QString::fromStdString(error.what())));
    }
}

void RequestOutline(winMain &window)
{
    // Without the brief area or the genre popup, nothing is sent and no message is shown.
    if (!window.txtIdea() || !window.popGenre())
        return;
    if (window.txtIdea()->Text().trimmed().isEmpty()) {
        platform::MessageBox::show(QStringLiteral("Describe the song's idea or hook first."));
        if (platform::DesktopTextArea *brief = window.txtIdea())
            brief->SetFocus();
        return;
    }
    const QString prompt = outlinePrompt(BuildIdeaPrimer(window));
    // An outline targets no section. RequestVariations then falls back to "this section" until a
    // section request sets a name.
    window.setMTargetSectionName(QString());
    SendPrompt(window, prompt, RequestKind::Outline, QStringLiteral("Building a custom song map..."));
}

void RequestSectionLines(winMain &window)
{
    const QString name = SelectedSectionName(window);
    if (name.isEmpty()) {
        platform::MessageBox::show(QStringLiteral("Select a section in the Song Map to inspire."));
        return;
    }
    // Kept on the window, where RequestVariations later reads it as the label for the line being
    // varied.
    window.setMTargetSectionName(name);
    const QString purpose = SelectedSectionPurpose(window);
    const QString prompt = linesPrompt(BuildIdeaPrimer(window), BuildSectionSummary(window), name, purpose);
    SendPrompt(window, prompt, RequestKind::Lines,
               QStringLiteral("Curating lines for ") + name + QStringLiteral("..."));
}

void RequestVariations(winMain &window)
{
    const QString line = SelectedSuggestionText(window);
    if (line.isEmpty()) {
        platform::MessageBox::show(QStringLiteral("Select a suggestion to vary."));
        return;
    }
    const QString &target = window.mTargetSectionName();
    // A target of only spaces becomes "this section". "Chorus" is used as it stands, untrimmed.
    const QString section = target.trimmed().isEmpty() ? QStringLiteral("this section") : target;
    SendPrompt(window, variationsPrompt(BuildIdeaPrimer(window), section, line),
               RequestKind::Variations, QStringLiteral("Exploring variations..."));
}

void RequestThesaurusSuggestions(winMain &window)
{
    requestWordTool(window, WordTool::Thesaurus);
}

void RequestRhymeSuggestions(winMain &window)
{
    requestWordTool(window, WordTool::Rhymes);
}

} // namespace workflow
