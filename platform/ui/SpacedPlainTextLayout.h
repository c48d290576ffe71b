#pragma once

#include <QPlainTextDocumentLayout>

namespace platform {

// Plain-text layout in which every line, wrapped or not, takes the line
// spacing's multiple of its height, the added room above the line's text.
// The room goes above because the editor starts a view that begins inside a
// paragraph at the bottom of the line above: so every view starts at a line's
// room, as one that begins at a paragraph does. The plain-text layout keeps
// long lyrics fast where the rich-text one, which knows line heights, would
// not.
//
// That layout lays a paragraph out in a private step, which a subclass cannot
// extend: lazily when the paragraph's bounds are first asked for, and again,
// unspaced, whenever an edit or a new width changes it. So the lines are
// placed in blockBoundingRect, on every call. This relies on whoever reads
// the lines' positions asking for the paragraph's bounds first, which the
// editor and the text cursor must do anyway, since after a width change a
// paragraph has no lines until then; the text area does the same. A layout
// made by ensureBlockLayout alone stays unspaced until its bounds are asked for.
class SpacedPlainTextLayout : public QPlainTextDocumentLayout {
    Q_OBJECT

public:
    using QPlainTextDocumentLayout::QPlainTextDocumentLayout;

    // A multiple of the line height; 1.0 is single spacing.
    double spacing() const { return m_spacing; }
    void setSpacing(double spacing);

    QRectF blockBoundingRect(const QTextBlock &block) const override;

private:
    double m_spacing = 1.0;
};

} // namespace platform
