#include "report/print_queue.h"

#include <chrono>
#include <ctime>
#include <string>
#include <system_error>

#include "core/cp852.h"
#include "core/local_time.h"
#include "core/text.h"
#include "core/utf8_path.h"

namespace dz::report {

namespace fs = std::filesystem;

const std::array<ListKind, 9>& queued_list_kinds() {
  static const std::array<ListKind, 9> kinds = {{
      {"torzsl", "Törzs lista"_cp},
      {"atvete", "Cefre átvételi"_cp},
      {"szarma", "Származási"_cp},
      {"sznyom", "Sz.bizonylat"_cp},
      {"fozlis", "Főzés lista"_cp},
      {"adoels", "Adóelszámolás"_cp},
      {"cefrek", "Cefrekészlet"_cp},
      {"szeszk", "Szeszkészlet"_cp},
      {"osalis", "OSA lista"_cp},
  }};
  return kinds;
}

std::string_view queue_title(std::string_view file_name) {
  // The name must end in ".prn"; what comes before it is compared whole, so
  // that neither an empty name nor a longer one passes for a known kind.
  if (file_name.size() <= 4 || lower(file_name.substr(file_name.size() - 4)) != ".prn") return {};
  const std::string stem = lower(file_name.substr(0, file_name.size() - 4));
  for (const ListKind& kind : queued_list_kinds())
    if (stem == kind.name) return kind.title;
  return {};
}

std::string queue_entry_text(int number, std::string_view title, Date date, int hour, int minute,
                             std::uintmax_t size) {
  auto two = [](int n) {
    std::string s = std::to_string(n);
    return s.size() < 2 ? "0" + s : s;
  };
  std::string text = std::to_string(number) + "  " + pad_right(title, 26) + " ";
  text += date.to_string() + "  " + two(hour) + ":" + two(minute) + " ";
  text += pad_left(std::to_string(size), 7);
  return text;
}

std::vector<QueueEntry> read_print_queue(const fs::path& directory) {
  std::vector<QueueEntry> queue;
  std::error_code ec;
  for (fs::directory_iterator it(directory, ec), end; !ec && it != end; it.increment(ec)) {
    const fs::directory_entry& entry = *it;
    std::error_code entry_ec;
    if (!entry.is_regular_file(entry_ec)) continue;
    const std::string name = path_utf8(entry.path().filename());
    const std::string_view title = queue_title(name);
    if (title.empty()) continue;
    const std::uintmax_t size = entry.file_size(entry_ec);
    if (entry_ec) continue;
    const auto written = entry.last_write_time(entry_ec);
    if (entry_ec) continue;
    const std::time_t t = std::chrono::system_clock::to_time_t(
        std::chrono::time_point_cast<std::chrono::system_clock::duration>(
            std::chrono::file_clock::to_sys(written)));
    const std::tm local = local_time(t);
    const Date date =
        Date::from_ymd(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday).value_or(Date());
    const int number = static_cast<int>(queue.size()) + 1;
    queue.push_back(
        {entry.path(), queue_entry_text(number, title, date, local.tm_hour, local.tm_min, size)});
  }
  return queue;
}

std::string_view queue_back_entry() {
  return "0  E l ö z ö   m e n ü"_cp;
}

}  // namespace dz::report
