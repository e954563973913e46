#include "core/command_line.h"

namespace dz {

// POSIX systems pass the bytes as they were typed: UTF-8 already.
std::vector<std::string> utf8_arguments(int argc, char** argv) {
  return std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc);
}

}  // namespace dz
