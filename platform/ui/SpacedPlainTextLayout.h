#pragma once

#include <QPlainTextDocumentLayout>

namespace platform {

// Plain-text layout in which every line, wrapped or not, takes the line
// spacing's multiple of its height, the added room above the line's text.
// The room goes above because the editor starts a view that begins inside a
// paragraph at the bottom of the line above: so every view starts at a line's
// room, as one that begins at a paragraph does. The editor asks for a
// paragraph's bounds before it paints, hit-tests or measures the paragraph,
// so that is where its lines are placed. The plain-text layout keeps long
// lyrics fast where the rich-text one, which knows line heights, would not.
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
