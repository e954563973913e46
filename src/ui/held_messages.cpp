#include "ui/held_messages.h"

#include <algorithm>

namespace dz::ui {

namespace {

// The program reads one form at a time, so one holder at a time keeps the
// messages: the innermost.
HeldMessages* g_holder = nullptr;

}  // namespace

HeldMessages::HeldMessages() : outer_(g_holder) {
  g_holder = this;
}

HeldMessages::~HeldMessages() {
  g_holder = outer_;
}

bool hold_message(std::string_view text) {
  if (!g_holder) return false;
  std::vector<std::string>& texts = g_holder->texts_;
  if (std::find(texts.begin(), texts.end(), text) == texts.end()) texts.emplace_back(text);
  return true;
}

}  // namespace dz::ui
