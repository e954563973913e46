// The simulator's command line: where it listens, with which certificate,
// and how it answers (the flags of usage()).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "simulator.h"

namespace dz::navsim {

struct Options {
  std::string schemas, cert, key;
  int port = 0;
  Script script;
};

// Reads the arguments into `o`; false when they are not what usage() says
// (an unknown flag, a missing value, no schemas, a certificate without its
// key). Throws std::invalid_argument naming a flag whose value is wrong.
bool parse(const std::vector<std::string_view>& args, Options& o);

}  // namespace dz::navsim
