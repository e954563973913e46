/*
 * Holds the keys the program pushes for itself, first in first out up to a capacity, and the table
 * of key bindings. Bindings hands out copies of actions, so an action can unbind itself while it
 * runs.
 */
#include "term/keyboard.h"

namespace dz::term {

bool KeyQueue::push(KeyEvent e) {
  // kNone is refused because readers take a kNone event as a timeout. With a capacity of 0 every
  // push fails.
  if (e.key == key::kNone || keys_.size() >= capacity_) return false;
  keys_.push_back(e);
  return true;
}

bool KeyQueue::push(std::initializer_list<Key> keys) {
  bool all = true;
  // push runs before the &&, so every key is tried after a failure too. With room for two keys,
  // three keys queue the first two and return false.
  for (Key k : keys) all = push(k) && all;
  return all;
}

bool KeyQueue::push_text(std::string_view cp852) {
  bool all = true;
  for (char c : cp852) {
    Key k = key::of(c);
    // CR and LF are each an Enter, so "a\r\nb" pushes a, Enter, Enter, b. Control bytes and 127
    // are skipped without making the result false.
    if (c == '\r' || c == '\n')
      k = key::kEnter;
    else if (c == '\t')
      k = key::kTab;
    else if (!key::is_char(k))
      continue;  // control bytes would act as keys
    all = push(k) && all;
  }
  return all;
}

std::optional<KeyEvent> KeyQueue::pop() {
  if (keys_.empty()) return std::nullopt;
  KeyEvent e = keys_.front();
  keys_.pop_front();
  return e;
}

KeyAction Bindings::set(Key k, KeyAction action) {
  // Removing first returns the old action by moving it out. An empty action then adds nothing, so
  // set(k, {}) unbinds k.
  KeyAction old = remove(k);
  if (action) actions_[k] = std::move(action);
  return old;
}

KeyAction Bindings::remove(Key k) {
  auto it = actions_.find(k);
  if (it == actions_.end()) return {};
  KeyAction old = std::move(it->second);
  actions_.erase(it);
  return old;
}

KeyAction Bindings::get(Key k) const {
  auto it = actions_.find(k);
  return it == actions_.end() ? KeyAction{} : it->second;
}

}  // namespace dz::term
