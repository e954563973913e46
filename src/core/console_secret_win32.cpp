#include <windows.h>

#include "core/console_secret_platform.h"

namespace dz::platform {

namespace {

class EchoOff {
 public:
  EchoOff()
      : input_(::GetStdHandle(STD_INPUT_HANDLE)), console_(::GetConsoleMode(input_, &shown_)) {
    // Line input stays on, so the console still hands over a whole line.
    if (console_) ::SetConsoleMode(input_, shown_ & ~static_cast<DWORD>(ENABLE_ECHO_INPUT));
  }
  ~EchoOff() {
    if (console_) ::SetConsoleMode(input_, shown_);
  }
  EchoOff(const EchoOff&) = delete;
  EchoOff& operator=(const EchoOff&) = delete;

 private:
  HANDLE input_;
  DWORD shown_ = 0;
  bool console_;
};

}  // namespace

bool standard_input_is_console() {
  DWORD mode = 0;
  return ::GetConsoleMode(::GetStdHandle(STD_INPUT_HANDLE), &mode) != 0;
}

void with_echo_off(const std::function<void()>& read) {
  const EchoOff hidden;
  read();
}

}  // namespace dz::platform
