#include "invoice/save_journal.h"

#include <charconv>
#include <cstdio>

namespace dz::invoice {

namespace fs = std::filesystem;
using xbase::Value;

namespace {

constexpr std::string_view kHeading = "durezezi invoice save journal 1\n";
constexpr std::string_view kEnd = "end ";

std::uint64_t checksum(std::string_view bytes) {
  std::uint64_t hash = 14695981039346656037ull;
  for (unsigned char c : bytes) hash = (hash ^ c) * 1099511628211ull;
  return hash;
}

std::string hex(std::uint64_t n) {
  char buf[17];
  std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(n));
  return buf;
}

// A value as its kind (the variant's index) and its text.
std::string encoded(const Value& value) {
  std::string text;
  switch (value.index()) {
    case 0:
      text = std::get<std::string>(value);
      break;
    case 1:
      text = std::get<Decimal>(value).to_string(Decimal::kScale);
      break;
    case 2:
      text = std::get<Date>(value).to_dbf();
      break;
    default:
      text = std::get<bool>(value) ? "T" : "F";
      break;
  }
  return std::to_string(value.index()) + " " + std::to_string(text.size()) + "\n" + text + "\n";
}

Value decoded(std::size_t kind, std::string_view text) {
  switch (kind) {
    case 0:
      return Value(std::string(text));
    case 1:
      return Value(Decimal::parse(text).value_or(Decimal()));
    case 2:
      return Value(Date::from_dbf(text).value_or(Date()));
    default:
      return Value(text == "T");
  }
}

std::string encoded(const SaveJournal& journal) {
  std::string out(kHeading);
  out += std::to_string(journal.invoices) + " " + std::to_string(journal.lines) + " " +
         std::to_string(journal.records.size()) + "\n";
  for (const RecordImage& r : journal.records) {
    out += std::string(1, static_cast<char>(r.table)) + " " + std::to_string(r.recno) + " " +
           (r.deleted ? "1" : "0") + " " + std::to_string(r.fields.size()) + "\n";
    for (const Value& v : r.fields) out += encoded(v);
  }
  return out + std::string(kEnd) + hex(checksum(out)) + "\n";
}

// Reads the journal's text front to back; any fault makes it unreadable.
class Reader {
 public:
  explicit Reader(std::string_view text) : text_(text) {}

  bool ok() const { return ok_; }
  std::uint64_t number() {
    skip_blanks();
    std::uint64_t n = 0;
    const auto [end, ec] = std::from_chars(text_.data() + at_, text_.data() + text_.size(), n);
    if (ec != std::errc()) ok_ = false;
    at_ = static_cast<std::size_t>(end - text_.data());
    return n;
  }
  char letter() {
    skip_blanks();
    if (at_ >= text_.size()) {
      ok_ = false;
      return 0;
    }
    return text_[at_++];
  }
  std::string_view bytes(std::size_t n) {
    if (at_ >= text_.size() || text_[at_] != '\n' || text_.size() - at_ - 1 < n) {
      ok_ = false;
      return {};
    }
    const std::string_view b = text_.substr(at_ + 1, n);
    at_ += n + 1;
    return b;
  }

 private:
  void skip_blanks() {
    while (at_ < text_.size() && (text_[at_] == ' ' || text_[at_] == '\n')) ++at_;
  }
  std::string_view text_;
  std::size_t at_ = 0;
  bool ok_ = true;
};

std::optional<SaveJournal> parsed(std::string_view text) {
  const std::size_t end = text.rfind(kEnd);
  if (!text.starts_with(kHeading) || end == std::string_view::npos) return std::nullopt;
  const std::string_view body = text.substr(0, end);
  if (text.substr(end + kEnd.size()) != hex(checksum(body)) + "\n") return std::nullopt;
  Reader in(body.substr(kHeading.size()));
  SaveJournal journal;
  journal.invoices = static_cast<std::uint32_t>(in.number());
  journal.lines = static_cast<std::uint32_t>(in.number());
  const std::uint64_t records = in.number();
  for (std::uint64_t i = 0; i < records && in.ok(); ++i) {
    RecordImage r;
    r.table = static_cast<RecordImage::Of>(in.letter());
    r.recno = static_cast<std::uint32_t>(in.number());
    r.deleted = in.number() != 0;
    const std::uint64_t fields = in.number();
    for (std::uint64_t f = 0; f < fields && in.ok(); ++f) {
      const std::size_t kind = in.number();
      const std::string_view value = in.bytes(in.number());
      r.fields.push_back(decoded(kind, value));
    }
    journal.records.push_back(std::move(r));
  }
  if (!in.ok()) return std::nullopt;
  return journal;
}

fs::path unfinished_file(const fs::path& file) {
  fs::path temp = file;
  return temp.replace_extension(".jnt");
}

void restore(xbase::Table& table, const RecordImage& image) {
  table.go_to(image.recno);
  if (table.eof()) return;
  const int count = static_cast<int>(std::min(image.fields.size(), table.structure().size()));
  for (int i = 0; i < count; ++i) table.put(i, image.fields[static_cast<std::size_t>(i)]);
  if (image.deleted)
    table.mark_deleted();
  else
    table.recall();
}

// Records appended after `count` are taken out of every key and left for the
// next pack.
void drop_appended(xbase::Table& table, std::uint32_t count) {
  for (std::uint32_t r = count + 1; r <= table.record_count(); ++r) {
    table.go_to(r);
    table.put("SZAMSZAM", Value(std::string(6, ' ')));
    table.put("TIPUS", Value(std::string(2, ' ')));
    table.mark_deleted();
  }
}

}  // namespace

RecordImage image_of(const xbase::Table& table, RecordImage::Of of) {
  RecordImage image;
  image.table = of;
  image.recno = table.recno();
  image.deleted = table.deleted();
  for (int i = 0; i < static_cast<int>(table.structure().size()); ++i)
    image.fields.push_back(table.get(i));
  return image;
}

fs::path journal_file(const fs::path& year) {
  return year / "szamla.jnl";
}

void write_journal(xbase::FileSystem& files, const fs::path& file, const SaveJournal& journal) {
  const fs::path temp = unfinished_file(file);
  try {
    {
      const std::unique_ptr<xbase::File> out = files.open(temp, xbase::OpenMode::kCreate);
      out->write_at(0, encoded(journal));
      out->sync();
    }
    files.rename(temp, file);
  } catch (...) {
    xbase::remove_leftover(files, temp);
    throw;
  }
  files.sync_directory(file.parent_path());
}

std::optional<SaveJournal> read_journal(xbase::FileSystem& files, const fs::path& file) {
  xbase::remove_leftover(files, unfinished_file(file));
  std::unique_ptr<xbase::File> in;
  try {
    in = files.open(file, xbase::OpenMode::kRead);
  } catch (const xbase::FileAccessError& e) {
    if (e.reason() == xbase::FileAccessError::Reason::kNotFound) return std::nullopt;
    throw;
  }
  std::string text(in->size(), '\0');
  in->read_exactly(0, text.data(), text.size(), "the invoice save journal");
  return parsed(text);
}

void remove_journal(xbase::FileSystem& files, const fs::path& file) {
  files.remove(file);
  files.sync_directory(file.parent_path());
}

void roll_back(xbase::Table& invoices, xbase::Table& lines, const SaveJournal& journal) {
  for (const RecordImage& image : journal.records)
    restore(image.table == RecordImage::Of::kInvoices ? invoices : lines, image);
  drop_appended(invoices, journal.invoices);
  drop_appended(lines, journal.lines);
  invoices.commit();
  lines.commit();
}

}  // namespace dz::invoice
