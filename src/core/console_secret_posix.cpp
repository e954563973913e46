/*
 * Turns off terminal echo for the span of one stream read. EchoOff saves the terminal's settings
 * and clears ECHO, and its destructor puts the saved ones back once the line is read or the read
 * throws.
 */
#include <termios.h>
#include <unistd.h>

#include "core/console_secret_platform.h"

namespace dz::platform {

namespace {

class EchoOff {
 public:
  // When tcgetattr fails, as on a file or a pipe, nothing is changed and nothing is restored.
  EchoOff() : terminal_(::tcgetattr(STDIN_FILENO, &shown_) == 0) {
    if (!terminal_) return;
    termios hidden = shown_;
    hidden.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    ::tcsetattr(STDIN_FILENO, TCSANOW, &hidden);
  }
  ~EchoOff() {
    if (terminal_) ::tcsetattr(STDIN_FILENO, TCSANOW, &shown_);
  }
  EchoOff(const EchoOff&) = delete;
  EchoOff& operator=(const EchoOff&) = delete;

 private:
  termios shown_{};
  bool terminal_;
};

}  // namespace

bool standard_input_is_console() {
  return ::isatty(STDIN_FILENO) != 0;
}

std::optional<std::string> read_line(bool echo) {
  if (echo) return read_stream_line();
  const EchoOff hidden;
  return read_stream_line();
}

}  // namespace dz::platform
