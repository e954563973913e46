#include "data/session.h"

#include <cstdio>
#include <stdexcept>
#include <string>
#include <thread>

#include "core/text.h"

namespace dz::data {

void sleep_waiter(std::chrono::milliseconds duration) {
  std::this_thread::sleep_for(duration);
}

void stderr_messages(std::string_view text) {
  std::fprintf(stderr, "%s\n", convert(text, Encoding::kCp852, Encoding::kUtf8, true).c_str());
}

xbase::Table& current_table(DataSession& session) {
  return table_in_area(session, session.areas.current());
}

xbase::Table& table_in_area(const DataSession& session, int area) {
  xbase::Table* table = session.areas.table(area);
  if (table == nullptr)
    throw std::logic_error("no table is open in work area " + std::to_string(area));
  return *table;
}

}  // namespace dz::data
