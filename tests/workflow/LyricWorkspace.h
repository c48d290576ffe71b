#pragma once

#include "TestPrinting.h"
#include "SeamCapture.h"

#include "main_window/winMain.h"
#include "platform/base/LineEnding.h"
#include "platform/files/DiskWrites.h"
#include "platform/ui/DesktopCustomButton.h"
#include "platform/ui/DesktopLabel.h"
#include "platform/ui/DesktopListBox.h"
#include "platform/ui/DesktopTextArea.h"
#include "platform/ui/DesktopTextField.h"
#include "workflow/LyricsAssembly.h"
#include "workflow/LyricsExport.h"
#include "workflow/SongMapEditor.h"
#include "workflow/SongMapPainting.h"

#include <QList>
#include <QStringList>

// The text with every "\n" turned into the platform line ending.
inline QString withLineEndings(QString text)
{
    return text.replace(QLatin1Char('\n'), platform::kLineEnding);
}

// The system's own disk calls.
inline platform::DiskWrites &systemDisk()
{
    static platform::DiskWrites disk;
    return disk;
}

// A main window with the song-map editing, lyrics assembly, export and
// painting hooked to its controls. Message boxes, the clipboard and the save
// dialog go to the capture; saved files go through the disk given.
struct LyricWorkspace {
    explicit LyricWorkspace(platform::DiskWrites &disk = systemDisk()) : disk(disk) {}

    SeamCapture seams;
    winMain window;
    platform::DiskWrites &disk;
    workflow::SongMapEditor editor{window};
    workflow::LyricsAssembly assembly{window};
    workflow::LyricsExport lyricsExport{window, disk};
    workflow::SongMapPainting painting{window};

    platform::DesktopListBox &sections() { return *window.lstSections(); }
    platform::DesktopListBox &suggestions() { return *window.lstSuggestions(); }
    platform::DesktopTextArea &lyrics() { return *window.txtLyrics(); }

    void setSections(const QList<QStringList> &rows, int selected = -1)
    {
        for (const QStringList &row : rows)
            sections().AddRow(row);
        sections().SetSelectedRowIndex(selected);
    }

    QList<QStringList> sectionRows()
    {
        QList<QStringList> rows;
        for (int row = 0; row <= sections().LastRowIndex(); ++row) {
            rows.append({sections().CellTextAt(row, 0), sections().CellTextAt(row, 1),
                         sections().CellTextAt(row, 2)});
        }
        return rows;
    }

    void setSuggestions(const QStringList &rows, int selected = -1)
    {
        for (const QString &row : rows)
            suggestions().AddRow({row});
        suggestions().SetSelectedRowIndex(selected);
    }
};
