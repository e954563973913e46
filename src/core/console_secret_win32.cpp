#include <windows.h>

#include "core/console_secret_platform.h"
#include "core/wide_text_win32.h"

namespace dz::platform {

namespace {

class EchoOff {
 public:
  EchoOff(HANDLE input, DWORD shown) : input_(input), shown_(shown) {
    // Line input stays on, so the console still hands over a whole line.
    ::SetConsoleMode(input_, shown_ & ~static_cast<DWORD>(ENABLE_ECHO_INPUT));
  }
  ~EchoOff() { ::SetConsoleMode(input_, shown_); }
  EchoOff(const EchoOff&) = delete;
  EchoOff& operator=(const EchoOff&) = delete;

 private:
  HANDLE input_;
  DWORD shown_;
};

// A console types in its own code page; its wide reading does not.
std::optional<std::string> read_console_line(HANDLE input) {
  std::wstring line;
  wchar_t buffer[256];
  while (line.empty() || line.back() != L'\n') {
    DWORD read = 0;
    if (!::ReadConsoleW(input, buffer, 256, &read, nullptr) || read == 0) break;
    line.append(buffer, read);
  }
  // Ctrl-Z at the start of a line ends the input, as it does for files.
  if (line.empty() || line.front() == L'\x1a') return std::nullopt;
  return utf8_of_wide(line);
}

}  // namespace

bool standard_input_is_console() {
  DWORD mode = 0;
  return ::GetConsoleMode(::GetStdHandle(STD_INPUT_HANDLE), &mode) != 0;
}

std::optional<std::string> read_line(bool echo) {
  const HANDLE input = ::GetStdHandle(STD_INPUT_HANDLE);
  DWORD shown = 0;
  if (!::GetConsoleMode(input, &shown)) return read_stream_line();
  if (echo) return read_console_line(input);
  const EchoOff hidden(input, shown);
  return read_console_line(input);
}

}  // namespace dz::platform
