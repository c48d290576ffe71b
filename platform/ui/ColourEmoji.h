#pragma once

class QTextDocument;

namespace platform {

// Gives every emoji of the document the colour emoji font. Qt 6.4 does not act
// on the emoji presentation selector (U+FE0F): a symbol that a text font also
// has, such as U+26A0 WARNING SIGN, comes out as that font's black glyph
// however it is written. An emoji here is a character followed by the
// selector, or a pictograph beyond the Basic Multilingual Plane, which shows
// as a picture by default; characters of a sequence joined with U+200D are
// each taken on their own. The formatting is not undoable, and the undo
// history starts anew: meant for a text that has just been set.
void showEmojiInColour(QTextDocument &document);

} // namespace platform
