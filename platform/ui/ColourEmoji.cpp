/*
 * Walks every block of a document and uses emojiLengthAt to find each emoji. It merges the colour
 * emoji family into each emoji's character format through one cursor, so the rest of the
 * formatting stays as it was. Undo is switched off around the walk and then put back to its
 * earlier setting.
 */
#include "platform/ui/ColourEmoji.h"

#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>

namespace platform {

namespace {

const QString kColourEmojiFamily = QStringLiteral("Noto Color Emoji");
constexpr QChar kEmojiPresentation(0xFE0F);

// The length in UTF-16 units of the emoji at the index of the text, its
// selector included; 0 where none begins.
qsizetype emojiLengthAt(const QString &text, qsizetype index)
{
    const QChar first = text.at(index);
    const bool pair = first.isHighSurrogate() && index + 1 < text.size() && text.at(index + 1).isLowSurrogate();
    const char32_t codePoint = pair ? QChar::surrogateToUcs4(first, text.at(index + 1)) : first.unicode();
    const qsizetype length = pair ? 2 : 1;
    if (index + length < text.size() && text.at(index + length) == kEmojiPresentation)
        return length + 1;
    // Without a selector only a pair counts, and only if its category is Symbol_Other; a lone
    // character without a selector gives 0.
    if (pair && QChar::category(codePoint) == QChar::Symbol_Other)
        return length;
    return 0;
}

} // namespace

void showEmojiInColour(QTextDocument &document)
{
    QTextCharFormat colour;
    colour.setFontFamilies(QStringList{kColourEmojiFamily});
    const bool undoable = document.isUndoRedoEnabled();
    document.setUndoRedoEnabled(false);
    QTextCursor cursor(&document);
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const QString text = block.text();
        for (qsizetype i = 0; i < text.size();) {
            // Emoji are skipped by their whole length, so the two halves of a pair are never
            // tested on their own.
            const qsizetype length = emojiLengthAt(text, i);
            if (length == 0) {
                ++i;
                continue;
            }
            cursor.setPosition(block.position() + int(i));
            cursor.setPosition(block.position() + int(i + length), QTextCursor::KeepAnchor);
            cursor.mergeCharFormat(colour);
            i += length;
        }
    }
    document.setUndoRedoEnabled(undoable);
}

} // namespace platform
