/*
 * Reads a line through the platform layer, with or without echo, then strips one trailing LF and
 * one CR before it. Both a getline result and a console line ending in CR LF therefore come back
 * bare.
 */
#include "core/console_secret.h"

#include <iostream>

#include "core/console_secret_platform.h"

namespace dz {

std::optional<std::string> platform::read_stream_line() {
  std::string line;
  if (!std::getline(std::cin, line)) return std::nullopt;
  return line;
}

namespace {

// The LF goes first so that a CR LF end loses both.
std::optional<std::string> without_line_end(std::optional<std::string> line) {
  if (line && !line->empty() && line->back() == '\n') line->pop_back();
  if (line && !line->empty() && line->back() == '\r') line->pop_back();
  return line;
}

}  // namespace

bool standard_input_is_console() {
  return platform::standard_input_is_console();
}

std::optional<std::string> read_input_line() {
  return without_line_end(platform::read_line(true));
}

std::optional<std::string> read_unechoed_line() {
  return without_line_end(platform::read_line(false));
}

}  // namespace dz
