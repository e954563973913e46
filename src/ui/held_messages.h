// Pop-up messages held back while a form's display pass runs. The pass
// queues the Enters that walk it through the fields; a message shown on the
// way would take one of them as its key and clear the rest, so the pass
// would stop half way. While a HeldMessages lives, Kit::ALU only keeps its
// text, and the pass shows what was kept once it is through.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace dz::ui {

class HeldMessages {
 public:
  HeldMessages();
  ~HeldMessages();
  HeldMessages(const HeldMessages&) = delete;
  HeldMessages& operator=(const HeldMessages&) = delete;

  // The texts kept so far, each once, in the order they came.
  const std::vector<std::string>& texts() const { return texts_; }

 private:
  friend bool hold_message(std::string_view text);
  std::vector<std::string> texts_;
  HeldMessages* outer_;
};

// Keeps `text` when messages are held and answers true; false when they are
// not, and the message is to be shown.
bool hold_message(std::string_view text);

}  // namespace dz::ui
