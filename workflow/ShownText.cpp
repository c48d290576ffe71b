/*
 * Shortens outside texts for message boxes, adding a note on the line after the cut.
 */
#include "workflow/ShownText.h"

#include "platform/base/LineEnding.h"

namespace workflow {

namespace {

QString shownStart(const QString &text, const QString &restLeftOut)
{
    if (text.size() <= kShownTextLength)
        return text;
    qsizetype length = kShownTextLength;
    // Dropping a high surrogate at the cut keeps its pair whole, so the kept part may be 1999
    // characters.
    if (text.at(length - 1).isHighSurrogate())
        --length;
    return text.left(length) + platform::kLineEnding + restLeftOut;
}

} // namespace

QString shownReplyBody(const QString &body)
{
    return shownStart(body, QStringLiteral("[The rest of the reply is left out.]"));
}

QString shownReason(const QString &reason)
{
    return shownStart(reason, QStringLiteral("[The rest of the message is left out.]"));
}

} // namespace workflow
