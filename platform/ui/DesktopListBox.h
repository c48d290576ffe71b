#pragma once

#include "platform/ui/Graphics.h"

#include <QString>
#include <QStringList>
#include <QTreeView>

namespace platform {

class ListBoxModel;

// A multi-column list of text rows with an optional header row. At most one
// row is selected; SelectedRowIndex() reads the selection itself, so -1
// always means that no row is selected. Cells are never edited in place.
//
// Owner drawing: before the list draws a header caption or a cell's text it
// raises PaintHeaderContent or PaintCellBackground with a surface covering
// that one cell. A handler that returns false leaves the rest of the drawing
// to the list (the caption comes out bold when the handler switched the
// surface to bold); one that returns true has drawn that part in full.
class DesktopListBox : public QTreeView {
    Q_OBJECT

public:
    explicit DesktopListBox(QWidget *parent = nullptr);

    // Appends a row, one text per cell.
    void AddRow(const QStringList &cells);
    // Row and column count from 0; a row that does not exist throws
    // platform::RuntimeException.
    QString CellTextAt(int row, int column) const;
    void SetCellTextAt(int row, int column, const QString &text);
    void RemoveRowAt(int row);
    void RemoveAllRows();
    int rowCount() const;
    int LastRowIndex() const { return rowCount() - 1; }

    int SelectedRowIndex() const;
    // Selects that row; -1 or a row that does not exist selects nothing.
    void SetSelectedRowIndex(int row);

    int ColumnCount() const;
    void SetColumnCount(int count);
    bool HasHeader() const { return !isHeaderHidden(); }
    void SetHasHeader(bool hasHeader) { setHeaderHidden(!hasHeader); }
    QString HeaderAt(int column) const;
    void SetHeaderAt(int column, const QString &text);
    // Comma-separated widths, one per column: pixels ("110"), a percentage of
    // the list's width ("25%"), or a share of the width left over ("*", "2*").
    // Columns without an entry share the rest.
    QString ColumnWidths() const { return m_columnWidths; }
    void SetColumnWidths(const QString &widths);
    void SetAllowResizableColumns(bool allow);
    // Rows separated by line endings and cells by tabs; with a header row the
    // first line holds the headings.
    void SetInitialValue(const QString &value);

signals:
    void SelectionChanged(platform::DesktopListBox *sender);
    void DoublePressed(platform::DesktopListBox *sender);
    bool PaintHeaderContent(platform::DesktopListBox *sender, platform::Graphics &g, int column);
    bool PaintCellBackground(platform::DesktopListBox *sender, platform::Graphics &g, int row, int column);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void checkRow(int row) const;
    void applyColumnWidths();
    void notifyIfSelectionChanged();

    ListBoxModel *m_model;
    QString m_columnWidths;
    int m_notifiedRow = -1;
};

} // namespace platform
