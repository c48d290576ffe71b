#pragma once

#include <QObject>
#include <QString>

class winMain;

namespace workflow {

// Puts the writer's picks at the end of the lyrics: the selected suggestion,
// every suggestion, or the selected section's tag. What is added follows the
// last visible character of the lyrics after one line ending (two before a
// tag); blank lyrics are replaced by it.
class LyricsAssembly : public QObject {
    Q_OBJECT

public:
    // Hooks the Pressed events of "Insert Into Lyrics", "Insert All
    // Suggestions" and "Insert Section Tag", and the lyrics area's selection
    // changes, which refresh the buttons.
    explicit LyricsAssembly(winMain &window, QObject *parent = nullptr);

    // Appends the line, exactly as given, unless it is blank.
    void AppendLineToLyrics(const QString &line);
    // Appends every non-blank suggestion, trimmed, top to bottom: the same
    // text as appending them one by one, built in one pass.
    void AppendAllSuggestionsToLyrics();
    // Appends "[name]" for the selected section after an empty line.
    void AppendSectionTagToLyrics();
    // The suggestions list's double-click: appends the selected suggestion,
    // also while a request is in flight.
    void SuggestionsDoublePressed();

private:
    winMain &m_window;
};

} // namespace workflow
