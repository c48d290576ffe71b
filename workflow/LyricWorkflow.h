#pragma once

#include "platform/files/DiskWrites.h"
#include "workflow/LyricsAssembly.h"
#include "workflow/LyricsExport.h"
#include "workflow/SongMapEditor.h"
#include "workflow/SongMapPainting.h"

#include <QObject>
#include <QString>

class winMain;

namespace platform {
class JSONItem;
}

// The main window's behaviour. Created right after the window is built, it
// hooks the client's events and the buttons; Opening() then prepares the
// selectors, lists and client and attaches the lists' own handlers.
class LyricWorkflow : public QObject {
    Q_OBJECT

public:
    explicit LyricWorkflow(winMain &window);

    // The window's opening set-up. A failure on the way is shown to the
    // writer and skips the remaining steps; the window stays usable.
    void Opening();

private:
    void hookClient();
    void hookRequestButtons();
    // Attaches the lists' double-click and selection handlers, once per window.
    void AttachControlHandlers();

    void Groq_ErrorReceived(const QString &url, int status, const QString &body);
    void Groq_ResponseReceived(const QString &kind, const platform::JSONItem &history);
    // Ends the pending request: idle with the status, no pending kind or
    // word-tool heading, then the message for the writer.
    void endFailedRequest(const QString &status, const QString &message);

    // A selection changed in either list: the buttons follow it.
    void SelectionChanged();

    winMain &m_window;
    platform::DiskWrites m_disk;
    workflow::SongMapEditor m_songMapEditor;
    workflow::LyricsAssembly m_lyricsAssembly;
    workflow::LyricsExport m_lyricsExport;
    workflow::SongMapPainting m_songMapPainting;
};
