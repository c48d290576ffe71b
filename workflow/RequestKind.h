#pragma once

#include <QString>

// The kinds of request the window sends. The pending one is the window's
// mActiveRequest, and its reply is routed by it.
namespace workflow::RequestKind {

inline const QString Outline = QStringLiteral("outline");
inline const QString Lines = QStringLiteral("lines");
inline const QString Variations = QStringLiteral("variations");
inline const QString Thesaurus = QStringLiteral("thesaurus");
inline const QString Rhymes = QStringLiteral("rhymes");

} // namespace workflow::RequestKind
