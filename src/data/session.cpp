#include "data/session.h"

#include <cstdio>
#include <thread>

#include "core/text.h"

namespace dz::data {

void sleep_waiter(std::chrono::milliseconds duration) {
  std::this_thread::sleep_for(duration);
}

void stderr_messages(std::string_view text) {
  std::fprintf(stderr, "%s\n", convert(text, Encoding::kCp852, Encoding::kUtf8, true).c_str());
}

}  // namespace dz::data
