#include "platform/ui/SpacedPlainTextLayout.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <cmath>

namespace platform {

void SpacedPlainTextLayout::setSpacing(double spacing)
{
    m_spacing = spacing;
    // The editor fits its scroll bar to the new heights on this signal.
    emit documentSizeChanged(documentSize());
    requestUpdate();
}

QRectF SpacedPlainTextLayout::blockBoundingRect(const QTextBlock &block) const
{
    QRectF rect = QPlainTextDocumentLayout::blockBoundingRect(block);
    if (!block.isVisible())
        return rect;
    // Placed on every call: the base may have just laid the lines out anew.
    QTextLayout &layout = *block.layout();
    qreal top = 0;
    for (int i = 0; i < layout.lineCount(); ++i) {
        QTextLine line = layout.lineAt(i);
        // Whole pixels keep the lines evenly spaced on screen.
        const qreal height = std::round(line.height() * m_spacing);
        line.setPosition(QPointF(line.x(), top + height - line.height()));
        top += height;
    }
    const bool lastBlock = !block.next().isValid();
    rect.setHeight(top + (lastBlock ? document()->documentMargin() : 0));
    return rect;
}

} // namespace platform
