#pragma once

#include "platform/spelling/SpellCheckUnderliner.h"

class QMenu;
class QPlainTextEdit;

namespace platform {

class SpellChecker;

// Puts the spelling actions for a flagged word at the top of the edit's
// context menu: the checker's suggestions, each replacing the word in one
// undo step and written with the word's own kind of apostrophe, then "Add to Dictionary" and "Ignore", then a separator before
// the actions the menu already holds.
void addSpellingActions(QMenu &menu, QPlainTextEdit &edit, const FlaggedWord &word, SpellChecker &checker);

} // namespace platform
