// The console: the screen grid, the keyboard, the key bindings and a back end.
//
// The program draws on screen() and reads keys here. Before it waits for a
// key the changed cells go to the back end (only those that differ from what
// the terminal shows). Keys pushed by the program come before anything typed.
#pragma once

#include <deque>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include "term/backend.h"
#include "term/keyboard.h"
#include "term/keys.h"
#include "term/screen.h"

namespace dz::term {

class Console {
 public:
  // The back end must outlive the console.
  explicit Console(Backend& backend, int rows = 25, int cols = 80);

  Screen& screen() { return screen_; }
  const Screen& screen() const { return screen_; }
  Backend& backend() { return backend_; }
  // Sets the console size (25 x 80 or 30 x 96) and clears the screen.
  void set_size(int rows, int cols);

  // --- output -----------------------------------------------------------------
  // Sends the changed cells and the cursor to the back end.
  void refresh();
  // Forgets what the terminal shows, so the next refresh sends every cell.
  void invalidate();

  // --- keyboard ---------------------------------------------------------------
  KeyQueue& queue() { return queue_; }
  Bindings& bindings() { return bindings_; }
  // KEYBOARD: append keys for the program to read next.
  bool push_key(Key k) { return queue_.push(k); }
  bool push_keys(std::initializer_list<Key> keys) { return queue_.push(keys); }
  bool push_text(std::string_view cp852) { return queue_.push_text(cp852); }
  // CLEAR TYPEAHEAD: drops pushed keys and whatever was typed but not read.
  void flush_keys();

  // INKEY(): the next key, without running bindings. Waits up to `timeout_ms`
  // (0: only looks, negative: waits forever); a kNone event on timeout.
  // Refreshes the screen first. Mouse events come only while allowed.
  KeyEvent read_key(int timeout_ms = -1);
  // The key reading of a waiting menu or form: a bound key runs its action
  // (with `context`) and the wait goes on; the first unbound key is returned.
  // With a timeout, kNone when it passed (actions do not restart it).
  KeyEvent wait_key(const KeyContext& context = {}, int timeout_ms = -1);
  // Was a key pressed? Looks without taking it.
  bool key_waiting();
  // The last key read (LASTKEY()).
  Key last_key() const { return last_key_; }

  // Mouse clicks are delivered only while allowed (menus, lists).
  void allow_mouse(bool on);
  bool mouse_allowed() const { return mouse_; }

  // --- the rest of the terminal -------------------------------------------------
  void beep() { backend_.beep(); }
  void tone(int hz, int ticks) { backend_.tone(hz, ticks); }
  void set_title(std::string_view cp852) { backend_.set_title(cp852); }

  // The program's clipboard (Alt-C / Alt-V), code page 852; offered to the
  // system clipboard through the back end as well.
  void set_clipboard(std::string_view cp852);
  const std::string& clipboard() const { return clipboard_; }

  // Hands the terminal to an outside program and takes it back; the screen is
  // drawn again in full afterwards.
  void suspend();
  void resume();

 private:
  std::optional<KeyEvent> next_event(int timeout_ms);

  Backend& backend_;
  Screen screen_;
  Screen shown_;
  bool shown_valid_ = false;
  KeyQueue queue_;
  std::deque<KeyEvent> typed_ahead_;  // taken from the back end by key_waiting()
  Bindings bindings_;
  Key last_key_ = key::kNone;
  bool mouse_ = false;
  std::string clipboard_;
};

}  // namespace dz::term
