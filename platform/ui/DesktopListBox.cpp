/*
 * Backs the list box with a flat table model of string rows, and installs a header and a cell
 * delegate that raise the owner-draw signals before the standard painting. DesktopListBox checks
 * row bounds and then hands each edit to ListBoxModel, whose begin/end notifications keep the view
 * and its selection in step. Column widths come from a spec string, which is applied again on
 * every resize and every change of column count. Selection changes, and insertions, removals and
 * resets of rows, all lead to notifyIfSelectionChanged, which emits SelectionChanged only when the
 * selected row index differs from the last one reported.
 */
#include "platform/ui/DesktopListBox.h"

#include "platform/base/Exceptions.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QHeaderView>
#include <QPainter>
#include <QRegularExpression>
#include <QStyledItemDelegate>

#include <algorithm>
#include <vector>

namespace platform {

// The rows of a list box: plain texts, never editable.
class ListBoxModel : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;

    int rowCount(const QModelIndex &parent = {}) const override
    {
        // Only the invisible root has children, so the model stays a flat list.
        return parent.isValid() ? 0 : int(m_rows.size());
    }

    int columnCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : m_columnCount;
    }

    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role != Qt::DisplayRole || !index.isValid())
            return {};
        // Only display text is served; every other role comes back empty.
        return cell(index.row(), index.column());
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (role != Qt::DisplayRole || orientation != Qt::Horizontal)
            return {};
        // value() yields an empty string for a column with no heading set.
        return m_headers.value(section);
    }

    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        // Cells can be selected but are never editable.
        return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
    }

    // The row must already have been checked. A column past the row's stored texts reads as an
    // empty string, because a row may hold fewer texts than ColumnCount.
    QString cell(int row, int column) const { return m_rows[size_t(row)].value(column); }

    void setCell(int row, int column, const QString &text)
    {
        QStringList &cells = m_rows[size_t(row)];
        // The row is padded with empty cells so a column beyond its texts can be written; for
        // example, a two-cell row written at column 4 grows to five cells.
        while (cells.size() <= column)
            cells.append(QString());
        cells[column] = text;
        const QModelIndex changed = index(row, column);
        emit dataChanged(changed, changed, {Qt::DisplayRole});
    }

    void appendRow(const QStringList &cells)
    {
        const int row = int(m_rows.size());
        // Wrapping the change in begin/end lets the view and its selection model shift the row
        // numbers of existing items.
        beginInsertRows({}, row, row);
        m_rows.push_back(cells);
        endInsertRows();
    }

    void removeRowAt(int row)
    {
        beginRemoveRows({}, row, row);
        m_rows.erase(m_rows.begin() + row);
        endRemoveRows();
    }

    void removeAllRows()
    {
        // A reset drops every index in the view at once, instead of announcing row removals.
        beginResetModel();
        m_rows.clear();
        endResetModel();
    }

    void setColumnCount(int count)
    {
        // At least one column is kept, so the header always has a section.
        count = std::max(count, 1);
        if (count > m_columnCount) {
            // Columns are added and removed only at the end, and each change is announced so the
            // header gains or loses sections.
            beginInsertColumns({}, m_columnCount, count - 1);
            m_columnCount = count;
            endInsertColumns();
        } else if (count < m_columnCount) {
            beginRemoveColumns({}, count, m_columnCount - 1);
            m_columnCount = count;
            endRemoveColumns();
        }
    }

    QString header(int column) const { return m_headers.value(column); }

    void setHeader(int column, const QString &text)
    {
        // Headings are padded the same way setCell pads cells, and the header is told to redraw
        // just that section.
        while (m_headers.size() <= column)
            m_headers.append(QString());
        m_headers[column] = text;
        emit headerDataChanged(Qt::Horizontal, column, column);
    }

private:
    std::vector<QStringList> m_rows;
    QStringList m_headers;
    int m_columnCount = 1;
};

namespace {

// Draws each header section's background, then lets the list's handlers
// paint the section before the caption is drawn.
class ListBoxHeader : public QHeaderView {
public:
    explicit ListBoxHeader(DesktopListBox *list)
        : QHeaderView(Qt::Horizontal, list), m_list(list)
    {
    }

protected:
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override
    {
        // Nothing is drawn for an empty section rect.
        if (!rect.isValid())
            return;
        QStyleOptionHeader option;
        initStyleOption(&option);
        option.rect = rect;
        option.section = logicalIndex;
        option.text = model()->headerData(logicalIndex, Qt::Horizontal).toString();
        option.textAlignment = Qt::AlignLeft | Qt::AlignVCenter;
        option.position = QStyleOptionHeader::Middle;
        // The section background is drawn first, so a handler paints on top of it.
        style()->drawControl(QStyle::CE_HeaderSection, &option, painter, this);

        painter->save();
        // The surface works in section-local coordinates, with its origin at the section's
        // top-left corner, and is clipped to that section.
        painter->translate(rect.topLeft());
        painter->setClipRect(QRect(QPoint(0, 0), rect.size()));
        painter->setFont(font());
        Graphics surface(*painter, rect.size());
        // With no handler connected the emit yields false, and the standard caption follows.
        const bool handled = emit m_list->PaintHeaderContent(m_list, surface, logicalIndex);
        // This is read before restore(), because the handler may have switched the surface to
        // bold.
        const bool bold = surface.Bold();
        painter->restore();
        // A handler that drew the whole section suppresses the standard caption.
        if (handled)
            return;

        painter->save();
        QFont captionFont = font();
        captionFont.setBold(bold);
        painter->setFont(captionFont);
        style()->drawControl(QStyle::CE_HeaderLabel, &option, painter, this);
        painter->restore();
    }

private:
    DesktopListBox *m_list;
};

// Lets the list's handlers paint a cell's background before the selection
// highlight and the cell's text are drawn over it.
class ListBoxCellDelegate : public QStyledItemDelegate {
public:
    explicit ListBoxCellDelegate(DesktopListBox *list)
        : QStyledItemDelegate(list), m_list(list)
    {
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // This uses the same local, clipped coordinates as the header, so (0,0) is the cell's
        // top-left corner.
        painter->save();
        painter->translate(option.rect.topLeft());
        painter->setClipRect(QRect(QPoint(0, 0), option.rect.size()));
        Graphics surface(*painter, option.rect.size());
        const bool handled = emit m_list->PaintCellBackground(m_list, surface, index.row(), index.column());
        painter->restore();

        QStyleOptionViewItem cell = option;
        initStyleOption(&cell, index);
        // Once a handler has painted the background, the cell's own background and the selection
        // highlight are dropped so they do not cover it; only the text is drawn over it.
        if (handled) {
            cell.backgroundBrush = Qt::NoBrush;
            cell.state &= ~QStyle::State_Selected;
        }
        const QWidget *widget = option.widget;
        // The application style is used when the option names no widget.
        QStyle *style = widget ? widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &cell, painter, widget);
    }

private:
    DesktopListBox *m_list;
};

} // namespace

DesktopListBox::DesktopListBox(QWidget *parent)
    : QTreeView(parent), m_model(new ListBoxModel(this))
{
    setHeader(new ListBoxHeader(this));
    setItemDelegate(new ListBoxCellDelegate(this));
    setModel(m_model);

    // The model is flat, so rows show as a plain list with no tree decoration.
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // Only whole single rows can be selected, which SelectedRowIndex relies on.
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setDragEnabled(false);
    // Horizontal scrolling is off because applyColumnWidths fits the columns to the viewport
    // width.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    header()->setStretchLastSection(false);
    header()->setSectionsMovable(false);
    // Sections are fixed by default, so the user cannot drag widths away from the spec until
    // resizing is allowed.
    SetAllowResizableColumns(false);

    // Row insertions, removals and resets can shift the selected row's number without a new choice
    // by the user, so they are checked as well.
    connect(selectionModel(), &QItemSelectionModel::selectionChanged,
            this, &DesktopListBox::notifyIfSelectionChanged);
    connect(m_model, &QAbstractItemModel::rowsRemoved, this, &DesktopListBox::notifyIfSelectionChanged);
    connect(m_model, &QAbstractItemModel::rowsInserted, this, &DesktopListBox::notifyIfSelectionChanged);
    connect(m_model, &QAbstractItemModel::modelReset, this, &DesktopListBox::notifyIfSelectionChanged);
    // Any double-click on an item raises DoublePressed; the clicked index is not passed on.
    connect(this, &QAbstractItemView::doubleClicked, this, [this] { emit DoublePressed(this); });
}

void DesktopListBox::AddRow(const QStringList &cells)
{
    m_model->appendRow(cells);
}

void DesktopListBox::checkRow(int row) const
{
    // Valid rows run from 0 to rowCount()-1; anything else throws before the model indexes m_rows.
    if (row < 0 || row >= rowCount())
        throw RuntimeException(QStringLiteral("List row %1 does not exist.").arg(row));
}

QString DesktopListBox::CellTextAt(int row, int column) const
{
    checkRow(row);
    return m_model->cell(row, column);
}

void DesktopListBox::SetCellTextAt(int row, int column, const QString &text)
{
    checkRow(row);
    // A column only has to be non-negative, because the model pads the row to reach it.
    if (column < 0)
        throw RuntimeException(QStringLiteral("List column %1 does not exist.").arg(column));
    m_model->setCell(row, column, text);
}

void DesktopListBox::RemoveRowAt(int row)
{
    checkRow(row);
    // The view would otherwise move the current row, and with it the
    // selection, to a neighbour of the removed row.
    if (currentIndex().row() == row)
        selectionModel()->clearCurrentIndex();
    if (SelectedRowIndex() == row)
        selectionModel()->clearSelection();
    m_model->removeRowAt(row);
}

void DesktopListBox::RemoveAllRows()
{
    m_model->removeAllRows();
}

int DesktopListBox::rowCount() const
{
    return m_model->rowCount();
}

int DesktopListBox::SelectedRowIndex() const
{
    const QModelIndexList selected = selectionModel()->selectedIndexes();
    // Under row selection, selectedIndexes holds one index per column of the same row, so the
    // first one is enough.
    return selected.isEmpty() ? -1 : selected.first().row();
}

void DesktopListBox::SetSelectedRowIndex(int row)
{
    if (row < 0 || row >= rowCount()) {
        // An out-of-range row, -1 included, clears the selection instead of throwing.
        selectionModel()->clear();
        return;
    }
    const QModelIndex index = m_model->index(row, 0);
    // The whole row is selected and made current, and scrollTo brings it into view.
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    scrollTo(index);
}

int DesktopListBox::ColumnCount() const
{
    return m_model->columnCount();
}

void DesktopListBox::SetColumnCount(int count)
{
    m_model->setColumnCount(count);
    // Widths are recomputed from the spec so that added columns get sizes too.
    applyColumnWidths();
}

QString DesktopListBox::HeaderAt(int column) const
{
    return m_model->header(column);
}

void DesktopListBox::SetHeaderAt(int column, const QString &text)
{
    // A heading may be stored for a column beyond ColumnCount; it shows once that column exists.
    if (column < 0)
        throw RuntimeException(QStringLiteral("List column %1 does not exist.").arg(column));
    m_model->setHeader(column, text);
}

void DesktopListBox::SetColumnWidths(const QString &widths)
{
    m_columnWidths = widths;
    applyColumnWidths();
}

void DesktopListBox::SetAllowResizableColumns(bool allow)
{
    // Applies to every section at once: Interactive lets the user drag widths, Fixed keeps the
    // computed ones.
    header()->setSectionResizeMode(allow ? QHeaderView::Interactive : QHeaderView::Fixed);
}

void DesktopListBox::SetInitialValue(const QString &value)
{
    // An empty value leaves the list untouched rather than adding a blank row.
    if (value.isEmpty())
        return;
    // CRLF, CR or LF each end a row. A trailing line ending does not add an empty row: two lines,
    // each followed by a line ending, split into three pieces, and the empty last piece is
    // dropped.
    QStringList lines = value.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
    if (lines.size() > 1 && lines.last().isEmpty())
        lines.removeLast();
    // The first line is used up as headings, one per tab-separated piece; a single line with a
    // header gives headings and no rows.
    if (HasHeader()) {
        const QStringList headings = lines.takeFirst().split(QLatin1Char('\t'));
        for (int column = 0; column < headings.size(); ++column)
            SetHeaderAt(column, headings[column]);
    }
    for (const QString &line : std::as_const(lines))
        AddRow(line.split(QLatin1Char('\t')));
}

void DesktopListBox::resizeEvent(QResizeEvent *event)
{
    QTreeView::resizeEvent(event);
    // Percentage and share widths depend on the viewport width, so they are recomputed after every
    // resize.
    applyColumnWidths();
}

void DesktopListBox::applyColumnWidths()
{
    struct Entry {
        double pixels = 0; // fixed width
        double share = 0;  // weight of the width left over
    };
    const int columns = ColumnCount();
    const double available = viewport()->width();
    const QStringList specs = m_columnWidths.split(QLatin1Char(','));

    // Every column starts as one share, so columns with no valid spec split the leftover width
    // evenly.
    std::vector<Entry> entries(size_t(columns), Entry{0, 1});
    double fixed = 0;
    double shares = 0;
    for (int column = 0; column < columns; ++column) {
        Entry &entry = entries[size_t(column)];
        const QString spec = column < specs.size() ? specs[column].trimmed() : QString();
        bool ok = false;
        // A percentage is of the viewport width: "25%" at 400 pixels gives 100.
        if (spec.endsWith(QLatin1Char('%'))) {
            entry = {available * spec.chopped(1).toDouble(&ok) / 100.0, 0};
        } else if (spec.endsWith(QLatin1Char('*'))) {
            // A bare "*" has weight 1 and "2*" has weight 2; a weight that does not parse falls
            // back to 1.
            const double weight = spec.size() == 1 ? 1.0 : spec.chopped(1).toDouble(&ok);
            entry = {0, spec.size() == 1 || ok ? weight : 1.0};
            ok = true;
        } else if (!spec.isEmpty()) {
            entry = {spec.toDouble(&ok), 0};
        }
        // A pixel or percentage spec that does not parse becomes one share.
        if (!ok)
            entry = {0, 1};
        fixed += entry.pixels;
        shares += entry.share;
    }

    // For example, with a 400-pixel viewport, the spec "100,25%,2*" and four columns, the fixed
    // widths sum to 200 and the shares to 3, so the columns get 100, 100, 133 and 66.
    const double leftOver = std::max(0.0, available - fixed);
    for (int column = 0; column < columns; ++column) {
        const Entry &entry = entries[size_t(column)];
        const double width = entry.share > 0 ? leftOver * entry.share / shares : entry.pixels;
        // Widths are truncated to whole pixels and are never negative.
        header()->resizeSection(column, std::max(0, int(width)));
    }
}

void DesktopListBox::notifyIfSelectionChanged()
{
    const int row = SelectedRowIndex();
    // Several connected signals can fire for one change; only a new row index is reported.
    if (row == m_notifiedRow)
        return;
    m_notifiedRow = row;
    emit SelectionChanged(this);
}

} // namespace platform
