// How the print tool tells the program how far its PDF got: with the
// variable below set in its environment, it writes one line per sheet done
// ("page 3 of 12") to its standard error, which the program reads while the
// tool runs. Without the variable the tool says nothing of the kind, so its
// output to a user running it by hand stays as it was.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace dz::report {

inline constexpr const char* kPageProgressVariable = "DUREZEZI_PAGES";

struct PageProgress {
  long done = 0;
  long total = 0;
};

// The line for `done` sheets of `total`, without its line end.
std::string page_progress_line(PageProgress progress);

// The sheets a line tells of; nothing for any other line.
std::optional<PageProgress> parse_page_progress(std::string_view line);

}  // namespace dz::report
