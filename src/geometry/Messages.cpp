/*
 * Keeps the installed handler and the last message text in function-local statics. ShowMessage
 * records the text before forwarding it, so LastMessage holds it even when no handler is
 * installed.
 */
#include "geometry/Messages.h"

#include <utility>

namespace brixa {

namespace {
TMessageHandler& Handler() {
  static TMessageHandler handler;
  return handler;
}
std::string& Last() {
  static std::string last;
  return last;
}
}  // namespace

TMessageHandler SetMessageHandler(TMessageHandler handler) { return std::exchange(Handler(), std::move(handler)); }

void ShowMessage(TMessageKind kind, const std::string& text) {
  Last() = text;
  if (Handler()) Handler()(kind, text);
}

const std::string& LastMessage() { return Last(); }
void ClearLastMessage() { Last().clear(); }

}  // namespace brixa
