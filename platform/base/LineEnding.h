#pragma once

#include <QString>

namespace platform {

// The one line ending used for prompts, lyrics and joined texts.
#ifdef Q_OS_WIN
inline const QString kLineEnding = QStringLiteral("\r\n");
#else
inline const QString kLineEnding = QStringLiteral("\n");
#endif

} // namespace platform
