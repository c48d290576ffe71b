#pragma once

#include <QString>

namespace workflow {

// The start of a text that comes from outside the program, as a message box
// shows it. A reply body or an error's reason can run to megabytes, and a box
// that lays all of it out freezes the window; its start says what went
// wrong. A text of at most kShownTextLength characters is shown whole;
// a longer one is cut there, never inside a character, and a line says that
// the rest is left out.
constexpr qsizetype kShownTextLength = 2000;

QString shownReplyBody(const QString &body);
QString shownReason(const QString &reason);

} // namespace workflow
