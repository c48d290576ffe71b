#pragma once

#include <QString>

class winMain;

namespace platform {
class JSONItem;
}

namespace workflow {

// The content of the newest assistant entry of the history, untrimmed; an
// empty text when there is none or the history cannot be read.
QString ExtractAssistantContent(const platform::JSONItem &history);

// Routes a reply text by the pending request kind into the song map or the
// suggestions, then clears the kind and ends the busy state with the kind's
// final status. A blank reply only ends the busy state; a song-map reply
// without a section ends it saying that the plan is unchanged.
void HandleAssistantResponse(winMain &window, const QString &reply);

// Replaces the song map with the reply's sections and selects the first.
// A reply without a single section leaves the map and its selection as they
// were and gives false.
bool HandleOutlineResponse(winMain &window, const QString &reply);

} // namespace workflow
