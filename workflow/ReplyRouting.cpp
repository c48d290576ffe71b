/*
 * Takes the newest assistant text from a chat history and sends it, by the window's pending
 * request kind, to the song map, the variations or the suggestions list. routeFor maps each known
 * kind to a destination, a closing status and, for the thesaurus and rhymes tools, a fallback
 * heading. HandleAssistantResponse reads the route and calls the matching handler. It then clears
 * the pending kind, and the word-tool heading, before ending the busy state. The route table is
 * static read-only state shared by every call.
 */
#include "workflow/ReplyRouting.h"

#include "main_window/winMain.h"
#include "platform/base/DebugLog.h"
#include "platform/json/JSONItem.h"
#include "platform/ui/DesktopListBox.h"
#include "workflow/ButtonStates.h"
#include "workflow/ReplyParsing.h"
#include "workflow/RequestKind.h"
#include "workflow/SuggestionReplies.h"

namespace workflow {

namespace {

enum class Destination { SongMap, Suggestions, Variations };

struct Route {
    QString kind;
    Destination destination;
    QString finalStatus;
    // Word tools only: the heading when none was recorded with the request.
    QString wordToolFallbackHeading;

    // Only the thesaurus and rhymes routes carry a fallback heading, so a non-empty one marks a
    // word tool.
    bool isWordTool() const { return !wordToolFallbackHeading.isEmpty(); }
};

const Route &routeFor(const QString &kind)
{
    static const Route kRoutes[] = {
        {RequestKind::Outline, Destination::SongMap, QStringLiteral("Song map updated."), {}},
        {RequestKind::Lines, Destination::Suggestions, QStringLiteral("New lines are ready."), {}},
        {RequestKind::Variations, Destination::Variations, QStringLiteral("Variations available."), {}},
        {RequestKind::Thesaurus, Destination::Suggestions, QStringLiteral("Synonym ideas ready."),
         QStringLiteral("Thesaurus ideas")},
        {RequestKind::Rhymes, Destination::Suggestions, QStringLiteral("Rhyme ideas ready."),
         QStringLiteral("Rhyme ideas")},
    };
    // An empty or unknown kind still lands in the suggestions, under the plain heading, because
    // its fallback heading is empty.
    static const Route kAnyOtherKind{{}, Destination::Suggestions, QStringLiteral("Ready for the next idea."), {}};
    for (const Route &route : kRoutes) {
        if (route.kind == kind)
            return route;
    }
    return kAnyOtherKind;
}

// A song-map reply from which no row could be read: the writer's plan,
// possibly worked on by hand, is worth more than an empty map.
const QString kNoSongMapStatus = QStringLiteral("Groq's reply held no song map; the plan is unchanged.");

} // namespace

QString ExtractAssistantContent(const platform::JSONItem &history)
{
    const platform::JSONItem noText{QString()};
    try {
        // Walks from the newest entry back; an empty history has Count() 0, so index starts at -1
        // and the loop never runs.
        for (int index = history.Count() - 1; index >= 0; --index) {
            const platform::JSONItem entry = history.ChildAt(index);
            if (entry.Lookup(QStringLiteral("role"), noText).stringValue() == QLatin1String("assistant"))
                return entry.Lookup(QStringLiteral("content"), noText).stringValue();
        }
    } catch (const platform::JSONException &error) {
        platform::DebugLog::write(QStringLiteral("Groq parse error: ") + error.message());
    }
    return {};
}

void HandleAssistantResponse(winMain &window, const QString &reply)
{
    if (reply.trimmed().isEmpty()) {
        SetBusyState(window, false, QStringLiteral("Groq returned an empty response."));
        return;
    }

    const Route &route = routeFor(window.mActiveRequest());
    QString status = route.finalStatus;
    switch (route.destination) {
    case Destination::SongMap:
        if (!HandleOutlineResponse(window, reply))
            status = kNoSongMapStatus;
        break;
    case Destination::Variations:
        HandleVariationResponse(window, reply);
        break;
    case Destination::Suggestions: {
        QString heading;
        if (route.isWordTool()) {
            // A blank recorded heading, such as spaces only, falls back to the route's heading,
            // for example "Rhyme ideas"; a non-blank one is passed on untrimmed.
            heading = window.mWordToolHeading().trimmed().isEmpty() ? route.wordToolFallbackHeading
                                                                      : window.mWordToolHeading();
        }
        HandleSuggestionResponse(window, reply, heading);
        break;
    }
    }

    if (route.isWordTool())
        window.setMWordToolHeading(QString());
    // The kind is cleared for every destination, also when the song map was left unchanged.
    window.setMActiveRequest(QString());
    SetBusyState(window, false, status);
}

bool HandleOutlineResponse(winMain &window, const QString &reply)
{
    const QList<SectionRow> rows = parseSongMap(reply);
    if (rows.isEmpty())
        return false;
    platform::DesktopListBox *sections = window.lstSections();
    // Without the list the parsed rows are dropped, yet true is returned, so the caller keeps the
    // kind's success status.
    if (!sections)
        return true;
    sections->RemoveAllRows();
    for (const SectionRow &row : rows)
        sections->AddRow({row.name, row.purpose, row.energy});
    sections->SetSelectedRowIndex(0);
    UpdateButtonStates(window);
    return true;
}

} // namespace workflow
