#include "report/page_progress.h"

#include <charconv>

namespace dz::report {

namespace {

constexpr std::string_view kPage = "page ";
constexpr std::string_view kOf = " of ";

// A count written in decimal digits from the start of `text`, which it
// leaves behind.
std::optional<long> take_count(std::string_view& text) {
  long value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end == text.data() || value < 0) return std::nullopt;
  text.remove_prefix(static_cast<std::size_t>(end - text.data()));
  return value;
}

}  // namespace

std::string page_progress_line(PageProgress progress) {
  return std::string(kPage) + std::to_string(progress.done) + std::string(kOf) +
         std::to_string(progress.total);
}

std::optional<PageProgress> parse_page_progress(std::string_view line) {
  if (line.substr(0, kPage.size()) != kPage) return std::nullopt;
  line.remove_prefix(kPage.size());
  const std::optional<long> done = take_count(line);
  if (!done || line.substr(0, kOf.size()) != kOf) return std::nullopt;
  line.remove_prefix(kOf.size());
  const std::optional<long> total = take_count(line);
  if (!total || !line.empty() || *done > *total) return std::nullopt;
  return PageProgress{*done, *total};
}

}  // namespace dz::report
