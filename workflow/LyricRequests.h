#pragma once

#include <QString>

class winMain;

namespace workflow {

// Records the kind, hands the prompt to the client as the user message,
// turns the window busy with the status text and sends. A blank prompt or a
// window without its client sends nothing. A failure on the way ends the
// busy state and is shown to the writer.
void SendPrompt(winMain &window, const QString &prompt, const QString &kind, const QString &status);

// The five requests. Each shows a message and sends nothing when what it
// needs (the brief, a section, a suggestion, a word) is missing.
void RequestOutline(winMain &window);
void RequestSectionLines(winMain &window);
void RequestVariations(winMain &window);
void RequestThesaurusSuggestions(winMain &window);
void RequestRhymeSuggestions(winMain &window);

} // namespace workflow
