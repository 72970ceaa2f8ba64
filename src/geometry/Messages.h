#pragma once
// Messages that core code shows to the user without stopping the work (a text
// that failed to build, problems collected during a load). The editor routes
// them to message boxes, brixa-cli to stderr; with no handler they are kept
// only in the last-message record, which tests read.

#include <functional>
#include <string>

namespace brixa {

enum class TMessageKind { Error, Warning, Information };

using TMessageHandler = std::function<void(TMessageKind kind, const std::string& text)>;

// Installs the handler and returns the previous one.
TMessageHandler SetMessageHandler(TMessageHandler handler);

void ShowMessage(TMessageKind kind, const std::string& text);

// The text of the most recent message (empty when none was shown).
const std::string& LastMessage();
void ClearLastMessage();

}  // namespace brixa
