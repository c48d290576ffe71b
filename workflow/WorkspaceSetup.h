#pragma once

#include <QString>
#include <QStringList>

class winMain;

namespace platform {
class DesktopPopupMenu;
}

namespace workflow {

// The fixed choices of the three selectors and the row each asks for first.
const QStringList &genreEntries();
const QStringList &moodEntries();
const QStringList &perspectiveEntries();
inline constexpr int kDefaultSelectorRow = 59;

// The assistant persona sent as the system message of every request.
const QString &systemPrompt();

// Replaces the pop-up's rows with the items and asks for the default row.
void PopulatePopup(platform::DesktopPopupMenu *popup, const QStringList &items);

// The selected row's text as added, or the fallback when the pop-up is
// missing or has no selection.
QString PopupValue(const platform::DesktopPopupMenu *popup, const QString &fallback);

// Fills the genre, mood and perspective selectors and asks each for the
// default row; a selector with fewer rows is left without a selection.
void ConfigureSelectors(winMain &window);

// The song map's three headed columns and the suggestions' single column.
void ConfigureListboxes(winMain &window);

// Stores the system prompt on the window and hands it, with the sampling
// settings and history off, to the client.
void PrepareSystemPrompt(winMain &window);

} // namespace workflow
