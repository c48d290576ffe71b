/*
 * Sets up the window's fixed choices, list layouts and client for a session. The entry lists are
 * built once as function-local statics and handed out by reference. PopulatePopup loads a list
 * into a selector and asks for kDefaultSelectorRow. PopupValue later reads the choice back with a
 * fallback. PrepareSystemPrompt stores the persona text on the window and configures the client
 * from it, so the window's client must exist.
 */
#include "workflow/WorkspaceSetup.h"

#include "client/GroqAPI.h"
#include "main_window/winMain.h"
#include "platform/base/Exceptions.h"
#include "platform/ui/DesktopListBox.h"
#include "platform/ui/DesktopPopupMenu.h"

namespace workflow {

const QStringList &genreEntries()
{
    // The list has 80 entries, so kDefaultSelectorRow 59 lies inside it; the mood list with 8 and
    // the perspective list with 5 do not reach it.
    static const QStringList kGenres{
        "Acoustic Ballad", "Acoustic Bard", "Afrobeat", "AfroPop", "Alt-Pop",
        "Alternative Rock", "Ambient", "Americana", "Baroque Pop", "Big Band",
        "Bluegrass", "Blues", "Bossa Nova", "Chillwave", "City Pop",
        "Classic Rock", "Classical", "Country", "Cyberpunk", "Dancehall",
        "Dark Wave", "Deep House", "Disco", "Dream Pop", "Drill",
        "Drum & Bass", "Dubstep", "EDM", "Electro-Swing", "Emo",
        "Euro-Pop", "Folk", "Funk", "Garage Rock", "Glitch",
        "Gospel", "Gothic Rock", "Grunge", "Hard Rock", "Hardstyle",
        "Heavy Metal", "Hip-Hop", "Hyperpop", "Indie", "Industrial",
        "J-Pop", "Jazz", "K-Pop", "Latin", "Lo-Fi",
        "Math Rock", "Metal", "Motown", "Neo-Soul", "New Wave",
        "Nu-Metal", "Opera", "Outlaw Country", "Phonk", "Pop",
        "Pop-Punk", "Post-Punk", "Prog-Rock", "Psychedelic Rock", "R&B",
        "Reggae", "Reggaeton", "Rock", "Rockabilly", "Shoegaze",
        "Singer-Songwriter", "Ska", "Soul", "Symphonic Metal", "Synthwave",
        "Techno", "Trance", "Trap", "Trip-Hop", "Vaporwave",
    };
    return kGenres;
}

const QStringList &moodEntries()
{
    static const QStringList kMoods{"Euphoric", "Intimate", "Melancholic", "Empowering",
                                    "Moody", "Playful", "Reflective", "Urgent"};
    return kMoods;
}

const QStringList &perspectiveEntries()
{
    static const QStringList kPerspectives{"First Person", "Second Person", "Third Person",
                                           "Conversational", "Storyteller"};
    return kPerspectives;
}

const QString &systemPrompt()
{
    static const QString kPrompt = QStringLiteral(
        "You are Quillbrook, an AI collaborator inspired by Cadmora. You help songwriters go "
        "from idea to final lyric by proposing structured song maps, supplying fresh "
        "section-specific lyric lines, and offering tasteful variations. Keep language modern, "
        "singable, and aware of rhyme and cadence.");
    return kPrompt;
}

void PopulatePopup(platform::DesktopPopupMenu *popup, const QStringList &items)
{
    if (!popup)
        return;
    // Existing rows are removed first, so calling this twice does not duplicate entries.
    popup->RemoveAllRows();
    for (const QString &item : items)
        popup->AddRow(item);
    // The shorter selectors have no such row and stay without a selection;
    // the idea primer then uses their fallbacks.
    if (!items.isEmpty())
        popup->SetSelectedRowIndex(kDefaultSelectorRow);
}

QString PopupValue(const platform::DesktopPopupMenu *popup, const QString &fallback)
{
    if (!popup)
        return fallback;
    // A missing selection gives the fallback through value_or; otherwise the selected text is
    // returned as stored.
    return popup->SelectedRowValue().value_or(fallback);
}

void ConfigureSelectors(winMain &window)
{
    // All three selectors are skipped when the genre selector is missing, even if the others
    // exist. A missing mood or perspective selector alone is skipped inside PopulatePopup.
    if (!window.popGenre())
        return;
    PopulatePopup(window.popGenre(), genreEntries());
    PopulatePopup(window.popMood(), moodEntries());
    PopulatePopup(window.popPerspective(), perspectiveEntries());
}

void ConfigureListboxes(winMain &window)
{
    if (platform::DesktopListBox *sections = window.lstSections()) {
        // Three columns match the name, purpose and energy cells that the song-map code writes.
        sections->SetColumnCount(3);
        sections->SetHasHeader(true);
        sections->SetHeaderAt(0, QStringLiteral("Section"));
        sections->SetHeaderAt(1, QStringLiteral("Purpose"));
        sections->SetHeaderAt(2, QStringLiteral("Energy"));
        sections->SetColumnWidths(QStringLiteral("110,150,*"));
    }
    if (platform::DesktopListBox *suggestions = window.lstSuggestions()) {
        suggestions->SetColumnCount(1);
        suggestions->SetHasHeader(false);
    }
}

void PrepareSystemPrompt(winMain &window)
{
    // The prompt is stored before the client check, so the window holds it even when the call
    // throws.
    window.setMSystemPrompt(systemPrompt());
    GroqAPI *groq = window.Groq();
    // A missing client is an error here, not a silent skip as with the controls.
    if (!groq)
        throw platform::NilObjectException(QStringLiteral("The window has no client."));
    groq->setSystemMessage(window.mSystemPrompt());
    groq->setTemperature(0.85);
    groq->setTopP(0.95);
    groq->setMaxTokens(896);
    groq->setMemory(false);
}

} // namespace workflow
