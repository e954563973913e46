// The program's keyboard buffer and the key bindings.
#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <initializer_list>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "term/keys.h"

namespace dz::term {

// The type-ahead buffer the program itself fills (KEYBOARD): the menus and
// forms read these keys before anything typed. It holds `capacity` keys; keys
// pushed into a full buffer are dropped, as a full keyboard buffer does.
class KeyQueue {
 public:
  static constexpr std::size_t kDefaultCapacity = 116;

  explicit KeyQueue(std::size_t capacity = kDefaultCapacity) : capacity_(capacity) {}

  // Each returns false when a key did not fit.
  bool push(KeyEvent e);
  bool push(Key k) { return push(KeyEvent{k}); }
  bool push(std::initializer_list<Key> keys);
  // Pushes the characters of code page 852 text (a '\r' or '\n' is Enter).
  bool push_text(std::string_view cp852);

  std::optional<KeyEvent> pop();
  const KeyEvent* peek() const { return keys_.empty() ? nullptr : &keys_.front(); }
  bool empty() const { return keys_.empty(); }
  std::size_t size() const { return keys_.size(); }
  void clear() { keys_.clear(); }

  std::size_t capacity() const { return capacity_; }
  void set_capacity(std::size_t n) { capacity_ = n; }

 private:
  std::size_t capacity_;
  std::deque<KeyEvent> keys_;
};

// What a key action is told about the place it was called from (the xBase
// SET KEY arguments): the running operation, and the active input variable
// ("XVSZKOD"), empty outside a form.
struct KeyContext {
  std::string procedure;
  int line = 0;
  std::string variable;
};

using KeyAction = std::function<void(const KeyContext&)>;

// Key -> action (SET KEY). A waiting menu or form that reads a bound key runs
// the action instead of handling the key itself. Actions may set and remove
// bindings (their own included) while they run.
class Bindings {
 public:
  // Sets or replaces; returns the previous action (empty when none), so that
  // a caller can put it back.
  KeyAction set(Key k, KeyAction action);
  // Removes; returns the removed action.
  KeyAction remove(Key k);
  // A copy, so that the action survives being unbound while it runs.
  KeyAction get(Key k) const;
  bool bound(Key k) const { return actions_.count(k) != 0; }
  void clear() { actions_.clear(); }

 private:
  std::map<Key, KeyAction> actions_;
};

}  // namespace dz::term
