#include "setup/archive_manifest.h"

#include <algorithm>
#include <charconv>
#include <sstream>

namespace dz::setup {

namespace {

constexpr std::string_view kFirstLine = "durezezi year archive 1";

bool hex_digest(std::string_view text) {
  return text.size() == 64 && std::all_of(text.begin(), text.end(), [](char c) {
           return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
         });
}

bool four_digits(std::string_view text) {
  return text.size() == 4 &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// "key value" of a line whose key is `key`.
std::optional<std::string> value_of(const std::string& line, std::string_view key) {
  if (line.size() <= key.size() || line.compare(0, key.size(), key) != 0 || line[key.size()] != ' ')
    return std::nullopt;
  return line.substr(key.size() + 1);
}

std::optional<ArchivedFile> file_line(const std::string& text) {
  // <digest> <size> <name>; the name may hold blanks.
  const std::size_t first = text.find(' ');
  const std::size_t second = first == std::string::npos ? first : text.find(' ', first + 1);
  if (second == std::string::npos) return std::nullopt;
  ArchivedFile f;
  f.sha256 = text.substr(0, first);
  const std::string_view size(text.data() + first + 1, second - first - 1);
  const auto [end, ec] = std::from_chars(size.data(), size.data() + size.size(), f.size);
  f.name = text.substr(second + 1);
  if (!hex_digest(f.sha256) || ec != std::errc() || end != size.data() + size.size() ||
      size.empty() || !safe_member_name(f.name))
    return std::nullopt;
  return f;
}

}  // namespace

std::string write_manifest(const Manifest& m) {
  std::ostringstream out;
  out << kFirstLine << "\ncompany " << m.company << "\nyear " << m.year << "\nsaved "
      << m.saved_date.to_string() << " " << m.saved_time << "\n";
  for (const ArchivedFile& f : m.files)
    out << "file " << f.sha256 << " " << f.size << " " << f.name << "\n";
  return out.str();
}

std::optional<Manifest> read_manifest(std::string_view text) {
  std::istringstream in{std::string(text)};
  std::string line;
  if (!std::getline(in, line) || line != kFirstLine) return std::nullopt;
  Manifest m;
  std::optional<std::string> company, year, saved;
  if (std::getline(in, line)) company = value_of(line, "company");
  if (std::getline(in, line)) year = value_of(line, "year");
  if (std::getline(in, line)) saved = value_of(line, "saved");
  if (!company || company->empty() || !year || !four_digits(*year) || !saved) return std::nullopt;
  const std::optional<Date> date = Date::parse(saved->substr(0, saved->find(' ')));
  if (!date || saved->size() != 19) return std::nullopt;
  m.company = *company;
  m.year = *year;
  m.saved_date = *date;
  m.saved_time = saved->substr(11);
  while (std::getline(in, line)) {
    const std::optional<std::string> rest = value_of(line, "file");
    if (!rest) return std::nullopt;
    std::optional<ArchivedFile> f = file_line(*rest);
    if (!f) return std::nullopt;
    m.files.push_back(std::move(*f));
  }
  return m;
}

bool safe_member_name(std::string_view name) {
  // A colon starts a drive ("C:/...") that Windows writes wherever it
  // points, or names a stream of a file there.
  if (name.empty() || name == kManifestName || name.front() == '/' ||
      name.find_first_of(std::string_view("\\:\0", 3)) != std::string_view::npos)
    return false;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = name.find('/', start);
    const std::string_view part = name.substr(start, end - start);
    if (part.empty() || part == "." || part == "..") return false;
    if (end == std::string_view::npos) return true;
    start = end + 1;
  }
}

}  // namespace dz::setup
