#include "core/console_secret.h"

#include <iostream>

#include "core/console_secret_platform.h"

namespace dz {

bool standard_input_is_console() {
  return platform::standard_input_is_console();
}

std::optional<std::string> read_unechoed_line() {
  std::optional<std::string> line;
  platform::with_echo_off([&line] {
    std::string text;
    if (std::getline(std::cin, text)) line = std::move(text);
  });
  if (line && !line->empty() && line->back() == '\r') line->pop_back();
  return line;
}

}  // namespace dz
