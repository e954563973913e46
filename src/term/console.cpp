/*
 * Keeps the wanted screen and a copy of what the back end last showed, sending only differing
 * cells on refresh. Input comes from the queue, then from events key_waiting already pulled, then
 * from the back end; read_key refreshes before waiting, and wait_key runs bound actions until an
 * unbound key arrives.
 */
#include "term/console.h"

#include <chrono>

namespace dz::term {

Console::Console(Backend& backend, int rows, int cols)
    : backend_(backend), screen_(rows, cols), shown_(rows, cols) {
  backend_.resize(rows, cols);
}

void Console::set_size(int rows, int cols) {
  const ColorSet colors = screen_.colors();
  screen_.resize(rows, cols);
  screen_.set_colors(colors);
  backend_.resize(rows, cols);
  invalidate();
}

void Console::invalidate() {
  shown_valid_ = false;
}

void Console::refresh() {
  // A size mismatch between the shown copy and the screen, as after set_size, forces every cell
  // out and resizes the copy first.
  const bool full = !shown_valid_ || backend_.needs_full_redraw() ||
                    shown_.rows() != screen_.rows() || shown_.cols() != screen_.cols();
  if (full && (shown_.rows() != screen_.rows() || shown_.cols() != screen_.cols()))
    shown_.resize(screen_.rows(), screen_.cols());
  for (int r = 0; r < screen_.rows(); ++r) {
    for (int c = 0; c < screen_.cols(); ++c) {
      const Cell& want = screen_.cell(r, c);
      if (full || !(shown_.cell(r, c) == want)) {
        backend_.put(r, c, want);
        shown_.put(r, c, want.ch, want.attr);
      }
    }
  }
  shown_valid_ = true;
  backend_.present(screen_.cursor_row(), screen_.cursor_col(), screen_.cursor_shape());
}

void Console::flush_keys() {
  queue_.clear();
  typed_ahead_.clear();
  backend_.discard_typeahead();
}

void Console::allow_mouse(bool on) {
  mouse_ = on;
  backend_.enable_mouse(on);
}

void Console::set_clipboard(std::string_view cp852) {
  clipboard_ = cp852;
  backend_.set_clipboard(cp852);
}

void Console::suspend() {
  backend_.suspend();
}

void Console::resume() {
  backend_.resume();
  // The other program may have drawn over the terminal, so everything is sent again at once.
  invalidate();
  refresh();
}

std::optional<KeyEvent> Console::next_event(int timeout_ms) {
  if (auto e = queue_.pop()) return e;
  if (!typed_ahead_.empty()) {
    const KeyEvent e = typed_ahead_.front();
    typed_ahead_.pop_front();
    return e;
  }
  using Clock = std::chrono::steady_clock;
  // A negative timeout waits forever in read, so the deadline matters only for positive ones;
  // later rounds wait just the time left, so dropped clicks do not stretch the wait.
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms < 0 ? 0 : timeout_ms);
  for (bool first = true;; first = false) {
    int wait = timeout_ms;
    if (timeout_ms > 0 && !first) {
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
      wait = left > 0 ? static_cast<int>(left) : 0;
    }
    std::optional<KeyEvent> e = backend_.read(wait);
    if (!e) return std::nullopt;
    // Clicks while the program does not expect them are dropped, as the
    // console's event mask does.
    if (key::is_mouse(e->key) && !mouse_) {
      // With no wait, a dropped click ends the poll instead of reading again.
      if (timeout_ms == 0) return std::nullopt;
      continue;
    }
    return e;
  }
}

KeyEvent Console::read_key(int timeout_ms) {
  refresh();
  const std::optional<KeyEvent> e = next_event(timeout_ms);
  // A timeout gives an empty event and leaves last_key_ unchanged.
  if (!e) return KeyEvent{};
  last_key_ = e->key;
  return *e;
}

KeyEvent Console::wait_key(const KeyContext& context, int timeout_ms) {
  for (;;) {
    const KeyEvent e = read_key(timeout_ms);
    if (!e) return e;
    const KeyAction action = bindings_.get(e.key);
    // A bound key runs its action and is swallowed; the loop then waits again with the full
    // timeout.
    if (!action) return e;
    action(context);
  }
}

bool Console::key_waiting() {
  if (!queue_.empty() || !typed_ahead_.empty()) return true;
  refresh();
  if (std::optional<KeyEvent> e = next_event(0)) {
    // The polled event is kept so the next read returns it rather than losing it.
    typed_ahead_.push_back(*e);
    return true;
  }
  return false;
}

}  // namespace dz::term
