// A reply text routed into the window for a pending request kind (the
// first byte picks the kind): the window ends idle, a non-blank reply
// clears the kind, a song-map reply that gives rows replaces the song map
// with the rows the parse promises (a non-blank name, trimmed cells without
// line breaks or bars) while one that gives none leaves the map and its
// selection as they were, a suggestions reply fills the suggestions with
// non-empty trimmed lines, and neither touches the other list.

#include "FuzzCheck.h"

#include "main_window/winMain.h"
#include "platform/base/Text.h"
#include "platform/ui/DesktopLabel.h"
#include "platform/ui/DesktopListBox.h"
#include "platform/ui/MessageBox.h"
#include "workflow/ButtonStates.h"
#include "workflow/ReplyParsing.h"
#include "workflow/ReplyRouting.h"

#include <QApplication>

#include <array>

using platform::DesktopListBox;
using workflow::SectionRow;

namespace {

const std::array<QString, 6> kKinds{QStringLiteral("outline"), QStringLiteral("lines"), QStringLiteral("variations"),
                                    QStringLiteral("thesaurus"), QStringLiteral("rhymes"), QString()};

QList<QStringList> rowsOf(const DesktopListBox &list)
{
    QList<QStringList> rows;
    for (int row = 0; row <= list.LastRowIndex(); ++row) {
        QStringList cells;
        for (int column = 0; column < list.ColumnCount(); ++column)
            cells << list.CellTextAt(row, column);
        rows << cells;
    }
    return rows;
}

QList<QStringList> asCells(const QList<SectionRow> &sections)
{
    QList<QStringList> rows;
    for (const SectionRow &section : sections)
        rows << QStringList{section.name, section.purpose, section.energy};
    return rows;
}

bool isCleanCell(const QString &cell)
{
    return cell == cell.trimmed() && !hasLineBreak(cell);
}

void requireFirstRowSelected(const DesktopListBox &list)
{
    require(list.SelectedRowIndex() == (list.LastRowIndex() >= 0 ? 0 : -1),
            "the first row is selected when there is one, none otherwise");
}

void checkSongMap(const winMain &window, const QList<QStringList> &sectionsBefore, const QString &reply)
{
    const DesktopListBox &sections = *window.lstSections();
    const QList<SectionRow> parsed = workflow::parseSongMap(reply);
    if (parsed.isEmpty()) {
        require(rowsOf(sections) == sectionsBefore && sections.SelectedRowIndex() == 1,
                "a reply without rows leaves the song map and its selection");
        require(window.lblStatus()->Text() != QLatin1String("Song map updated."),
                "a reply without rows does not claim to update the song map");
        return;
    }
    require(asCells(parsed) == rowsOf(sections), "the song map holds the parsed rows");
    for (const SectionRow &row : parsed) {
        require(!row.name.isEmpty(), "a song-map row has a name");
        for (const QString &cell : {row.name, row.purpose, row.energy}) {
            require(isCleanCell(cell), "song-map cells are trimmed and on one line");
            require(!cell.contains(u'|'), "song-map cells hold no bar");
        }
    }
    require(workflow::parseSongMap(platform::replaceLineEndings(reply, QStringLiteral("\r\n"))) == parsed,
            "CR LF line endings give the same song map");
    requireFirstRowSelected(sections);
}

void checkSuggestions(const DesktopListBox &suggestions, const QString &reply)
{
    const QStringList parsed = workflow::ParseSuggestions(reply);
    QList<QStringList> expected;
    for (const QString &line : parsed) {
        require(!line.isEmpty() && isCleanCell(line), "a suggestion is a non-empty trimmed line");
        expected << QStringList{line};
    }
    require(expected == rowsOf(suggestions), "the suggestions hold the parsed lines");
    require(workflow::ParseSuggestions(platform::replaceLineEndings(reply, QStringLiteral("\r"))) == parsed,
            "lone CR line endings give the same suggestions");
    requireFirstRowSelected(suggestions);
}

// Routes one reply into the window and checks what the window then shows.
void routeAndCheck(winMain &window, const std::uint8_t *data, std::size_t size)
{
    if (size == 0)
        return;
    const QString &kind = kKinds[data[0] % kKinds.size()];
    const QString reply = bodyText(data + 1, size - 1);
    DesktopListBox &sections = *window.lstSections();
    DesktopListBox &suggestions = *window.lstSuggestions();
    // Each input starts from two sections, the second selected, and one suggestion.
    sections.RemoveAllRows();
    sections.AddRow({QStringLiteral("Verse"), QStringLiteral("Set the scene"), QStringLiteral("Low")});
    sections.AddRow({QStringLiteral("Chorus"), QStringLiteral("Big hook"), QStringLiteral("High")});
    sections.SetSelectedRowIndex(1);
    suggestions.RemoveAllRows();
    suggestions.AddRow({QStringLiteral("Rain on the glass")});
    const QList<QStringList> sectionsBefore = rowsOf(sections);
    const QList<QStringList> suggestionsBefore = rowsOf(suggestions);

    workflow::SetBusyState(window, true, QStringLiteral("Asking"));
    window.setMActiveRequest(kind);
    workflow::HandleAssistantResponse(window, reply);

    require(!window.mIsBusy(), "every reply ends the busy state");
    if (platform::isBlank(reply)) {
        require(rowsOf(sections) == sectionsBefore && rowsOf(suggestions) == suggestionsBefore,
                "a blank reply changes neither list");
        return;
    }
    require(window.mActiveRequest().isEmpty(), "a reply handed on clears the pending request kind");
    if (kind == kKinds[0]) {
        checkSongMap(window, sectionsBefore, reply);
        require(rowsOf(suggestions) == suggestionsBefore, "a song-map reply leaves the suggestions");
    } else {
        checkSuggestions(suggestions, reply);
        require(rowsOf(sections) == sectionsBefore, "a suggestions reply leaves the song map");
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication app(*argc, *argv);
    platform::MessageBox::setHandler([](const QString &) { require(false, "a reply shows no message box"); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static winMain window;
    routeAndCheck(window, data, size);
    // The list views post events as their rows change (queued signals among
    // them), and no event loop runs here to deliver them. Left queued they
    // pile up: many inputs end with more allocated than freed even when run
    // again, and after a thousand such inputs libFuzzer stops looking for
    // leaks. Delivered here, each input frees what it allocated.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return 0;
}
