#include "data/struk.h"

#include <array>
#include <functional>
#include <system_error>

#include "core/text.h"
#include "core/utf8_path.h"
#include "data/catalogue.h"

namespace dz::data {
namespace {

namespace fs = std::filesystem;
using xbase::FieldType;
using xbase::FileSystem;
using xbase::OpenMode;
using xbase::Table;

std::function<void(ConversionStep)>& probe() {
  static std::function<void(ConversionStep)> p;
  return p;
}

void step(ConversionStep s) {
  if (probe()) probe()(s);
}

// Flushes a file's data to the disk, so that a rename after it never exposes
// a name whose contents are still only in memory.
void sync_file(FileSystem& files, const fs::path& file) {
  files.open(file, OpenMode::kRead)->sync();
}

// The files one conversion of table `name` in `dir` deals with.
struct Files {
  fs::path dbf;         // the table, as named on disk
  fs::path dbt;         // its memo file (may not exist)
  fs::path backup_dbf;  // "X" + name without its first letter
  fs::path backup_dbt;
  fs::path new_dbf;  // the converted table while it is being built, named
  fs::path new_dbt;  // as Table::create names it (in lower case)
  fs::path marker;   // present from the commit to the end

  Files(const fs::path& dir, std::string_view name, const fs::path& table_dbf) {
    const std::string n = lower(name);
    const std::string backup = "X" + n.substr(1);
    dbf = table_dbf.empty() ? xbase::resolve_file_name(dir / (n + ".dbf")) : table_dbf;
    dbt = xbase::resolve_file_name(fs::path(dbf).replace_extension(".dbt"));
    backup_dbf = dir / (backup + ".dbf");
    backup_dbt = dir / (backup + ".dbt");
    new_dbf = dir / (lower(backup) + "_new.dbf");
    new_dbt = dir / (lower(backup) + "_new.dbt");
    marker = dir / (lower(backup) + "_new.ok");
  }

  // What a conversion that was not committed may have left; the new files
  // also under the upper-case names another program may have given them.
  std::array<fs::path, 5> remains() const {
    return {xbase::resolve_file_name(new_dbf), xbase::resolve_file_name(new_dbt), backup_dbf,
            backup_dbt, marker};
  }
};

bool present(const fs::path& p) {
  std::error_code ec;
  return fs::exists(p, ec);
}

// Throws when one of them stays: a conversion cannot start on top of it.
void remove_remains(FileSystem& files, const Files& f) {
  for (const fs::path& p : f.remains())
    if (present(p)) files.remove(p);
}

// After a failure: a fault here would only hide the one being reported.
void tidy_remains(FileSystem& files, const Files& f) noexcept {
  for (const fs::path& p : f.remains()) xbase::remove_leftover(files, p);
}

// Copies and flushes; the layer removes a partial copy again.
void copy_synced(FileSystem& files, const fs::path& from, const fs::path& to) {
  xbase::copy_file(files, from, to, files.open(from, OpenMode::kRead)->size());
}

// What the marker commits the conversion to. A marker cut short was being
// written when its run died: that conversion was never committed.
enum class Commit { kNone, kPlain, kMemo };
constexpr std::string_view kPlainMarker = "plain\n";
constexpr std::string_view kMemoMarker = "memo\n";

Commit read_marker(FileSystem& files, const fs::path& marker) {
  if (!present(marker)) return Commit::kNone;
  char text[8];
  const std::string_view read(text,
                              files.open(marker, OpenMode::kRead)->read_at(0, text, sizeof text));
  if (read == kMemoMarker) return Commit::kMemo;
  return read == kPlainMarker ? Commit::kPlain : Commit::kNone;
}

void write_marker(FileSystem& files, const fs::path& marker, Commit commit) {
  const auto out = files.open(marker, OpenMode::kCreate);
  out->write_at(0, commit == Commit::kMemo ? kMemoMarker : kPlainMarker);
  out->sync();
  files.sync_directory(marker.parent_path());
}

// The committed part of a conversion: the new files take the old ones'
// names, memo file first, so that the table file, the one that is opened,
// changes last. Idempotent, so a run that dies in here is finished by the
// next. `let_go` closes the table where the system will not replace an open
// file (see xbase::replace_file).
void complete(FileSystem& files, const Files& f, Commit commit,
              const std::function<void()>& let_go = {}) {
  const fs::path dir = f.dbf.parent_path();
  if (commit == Commit::kMemo && present(f.new_dbt)) {
    xbase::replace_file(files, f.new_dbt, f.dbt, let_go);
    files.sync_directory(dir);
    step(ConversionStep::kMemoMoved);
  }
  if (present(f.new_dbf)) {
    xbase::replace_file(files, f.new_dbf, f.dbf, let_go);
    files.sync_directory(dir);
    step(ConversionStep::kTableMoved);
  }
  if (commit == Commit::kPlain && present(f.dbt)) files.remove(f.dbt);
  files.remove(f.backup_dbf);
  files.remove(f.backup_dbt);
  files.sync_directory(dir);
  step(ConversionStep::kBackupRemoved);
  files.remove(f.marker);
  files.sync_directory(dir);
}

// The text a value is carried over through when its field changes type.
std::string text_of(const Table& t, int i) {
  switch (t.field(i).type) {
    case FieldType::kCharacter:
      return std::string(trim_right(t.raw(i)));
    case FieldType::kNumeric:
    case FieldType::kDate:
      return std::string(trim(t.raw(i)));
    case FieldType::kLogical:
      return std::get<bool>(t.get(i)) ? "T" : "F";
    case FieldType::kMemo:
      return t.memo(i);
  }
  return {};
}

void carry(const Table& from, int fi, Table& to, int ti) {
  const auto& src = from.field(fi);
  const auto& dst = to.field(ti);
  if (dst.type == FieldType::kMemo) {
    const std::string text = text_of(from, fi);
    if (!text.empty()) to.set_memo(ti, text);
    return;
  }
  if (src.type == dst.type) {
    Value v = from.get(fi);
    if (auto* s = std::get_if<std::string>(&v)) *s = pad_right(*s, dst.width);
    to.put(ti, v);
    return;
  }
  const std::string text = text_of(from, fi);
  const bool from_text = src.type == FieldType::kCharacter || src.type == FieldType::kMemo;
  switch (dst.type) {
    case FieldType::kCharacter:
      to.put(ti, pad_right(text, dst.width));
      break;
    case FieldType::kNumeric:
      if (from_text) to.put(ti, Decimal::parse(text).value_or(Decimal()));
      break;
    case FieldType::kDate:
      if (from_text) {
        auto d = Date::from_dbf(text);
        if (!d) d = Date::parse(text);
        to.put(ti, d.value_or(Date()));
      }
      break;
    case FieldType::kLogical:
      if (from_text && !text.empty())
        to.put(ti, std::string_view("TtYyIi").find(text.front()) != std::string_view::npos);
      break;
    case FieldType::kMemo:
      break;
  }
}

// Builds the converted table from `old` under f.new_dbf and flushes it.
void build_new(FileSystem& files, Table& old, const xbase::Structure& wanted, const Files& f) {
  Table::create(f.new_dbf, wanted, files);
  {
    auto opened = Table::open(f.new_dbf, xbase::Access::kExclusive, files);
    if (!opened.table) throw ConversionError(opened.message);
    Table& fresh = *opened.table;
    std::vector<std::pair<int, int>> matched;  // (old field, new field)
    for (int i = 0; i < static_cast<int>(wanted.size()); ++i)
      if (const int j = old.field_index(wanted[i].name); j >= 0) matched.emplace_back(j, i);
    step(ConversionStep::kNewTableStarted);
    for (std::uint32_t r = 1; r <= old.record_count(); ++r) {
      old.go_to(r);
      fresh.append_blank();
      for (const auto& [from, to] : matched) carry(old, from, fresh, to);
      if (old.deleted()) fresh.mark_deleted();
    }
    fresh.commit();
  }
  sync_file(files, f.new_dbf);
  if (xbase::has_memo(wanted)) sync_file(files, f.new_dbt);
  files.sync_directory(f.dbf.parent_path());
}

// Everything up to the commit. Until the commit the table is untouched, and
// a failure removes what was made for the conversion: the table is as it was.
void prepare(FileSystem& files, Table& table, const xbase::Structure& wanted, const Files& f) {
  try {
    remove_remains(files, f);
    copy_synced(files, f.dbf, f.backup_dbf);
    if (present(f.dbt)) copy_synced(files, f.dbt, f.backup_dbt);
    files.sync_directory(f.dbf.parent_path());
    step(ConversionStep::kBackupWritten);
    build_new(files, table, wanted, f);
    step(ConversionStep::kNewTableBuilt);
    write_marker(files, f.marker, xbase::has_memo(wanted) ? Commit::kMemo : Commit::kPlain);
  } catch (...) {
    tidy_remains(files, f);
    throw;
  }
}

// Where STRUK found the table, to leave it there.
struct Place {
  int area;
  std::string alias;
  int current;  // the work area current when STRUK was called
};

// Reopens the table exclusively in its area.
void reopen(DataSession& session, FileSystem& files, const fs::path& dbf, const Place& at) {
  auto opened = Table::open(dbf, xbase::Access::kExclusive, files);
  if (!opened.table)
    throw ConversionError(path_utf8(dbf) +
                          ": cannot be opened after its conversion: " + opened.message);
  session.areas.use(at.area, std::move(opened.table), at.alias);
  session.areas.select(at.current);
}

// The committed part, under the open table (closed for the renames where
// the system will not replace an open file). The table is closed even when
// this fails: its files may have been replaced under it, and what it wrote
// now would be lost when the next start finishes the conversion.
void finish(DataSession& session, FileSystem& files, const Files& f, Commit commit,
            const Place& at) {
  try {
    complete(files, f, commit, [&] { session.areas.close(at.area); });
  } catch (...) {
    session.areas.close(at.area);
    throw;
  }
  session.areas.close(at.area);
  reopen(session, files, f.dbf, at);
}

// Reports a file fault as the conversion's, keeping the file's name in the
// message.
template <typename Work>
auto reported_as_conversion(const fs::path& dbf, const char* what, Work work) {
  try {
    return work();
  } catch (const xbase::XbaseError& e) {
    throw ConversionError(path_utf8(dbf) + ": " + what + ": " + e.what());
  }
}

// Opens the table exclusively in its area unless it already is.
Table& held_exclusively(DataSession& session, FileSystem& files, Table& table, const Place& at) {
  if (table.access() == xbase::Access::kExclusive) return table;
  const fs::path dbf = table.path();
  session.areas.close(at.area);
  auto opened = Table::open(dbf, xbase::Access::kExclusive, files);
  if (!opened.table) {
    session.areas.select(at.area);
    NETUSE(session, dbf, at.alias, true, 1);
    session.areas.select(at.current);
    throw ConversionError(path_utf8(dbf) + ": needs converting but cannot be opened exclusively");
  }
  session.areas.use(at.area, std::move(opened.table), at.alias);
  return *session.areas.table(at.area);
}

void convert(DataSession& session, FileSystem& files, Table& found, const xbase::Structure& wanted,
             const Files& f, const Place& at) {
  const Commit committed = read_marker(files, f.marker);
  if (committed == Commit::kNone && found.structure() == wanted) {
    // Remains of a conversion that died before its commit are only removed
    // under an exclusive open: another workstation may be converting.
    if (found.access() == xbase::Access::kExclusive) remove_remains(files, f);
    return;
  }
  // The table stays open (and so held exclusively) while the files are
  // renamed under it.
  Table* table = &held_exclusively(session, files, found, at);
  if (committed != Commit::kNone) {
    finish(session, files, f, committed, at);
    table = session.areas.table(at.area);
    if (table->structure() == wanted) return;
  }
  prepare(files, *table, wanted, f);
  step(ConversionStep::kCommitted);
  finish(session, files, f, xbase::has_memo(wanted) ? Commit::kMemo : Commit::kPlain, at);
}

}  // namespace

void set_conversion_probe(std::function<void(ConversionStep)> p) {
  probe() = std::move(p);
}

bool recover_conversion(const fs::path& dir, std::string_view name, FileSystem& files) {
  const Files f(dir, name, {});
  return reported_as_conversion(f.dbf, "its conversion cannot be finished", [&] {
    if (const Commit committed = read_marker(files, f.marker); committed != Commit::kNone) {
      complete(files, f, committed);
      return true;
    }
    // A table renamed to its backup by a conversion that never got further
    // (the way older versions converted): the backup is the only copy.
    if (present(f.dbf) || !present(f.backup_dbf)) return false;
    const fs::path dbf = dir / (lower(name) + ".dbf");
    if (present(f.backup_dbt)) files.rename(f.backup_dbt, fs::path(dbf).replace_extension(".dbt"));
    files.rename(f.backup_dbf, dbf);
    files.sync_directory(dir);
    return true;
  });
}

void STRUK(DataSession& session, std::string_view name, FileSystem& files) {
  const xbase::Structure* wanted = wanted_structure(name);
  if (wanted == nullptr)
    throw std::invalid_argument("no structure is defined for table " + std::string(name));
  const int current = session.areas.current();
  int area = session.areas.area_of(name);
  if (area == 0) area = current;
  Table* table = session.areas.table(area);
  if (table == nullptr)
    throw std::logic_error("STRUK: table " + std::string(name) + " is not open");
  const Place at{area, session.areas.alias(area), current};
  const Files f(table->path().parent_path(), name, table->path());
  reported_as_conversion(f.dbf, "cannot be converted",
                         [&] { convert(session, files, *table, *wanted, f, at); });
}

bool open_checked(DataSession& session, const fs::path& dir, std::string_view name, int attempts,
                  OpenFailure* failure) {
  recover_conversion(dir, name);
  if (!NETUSE(session, dir / (lower(name) + ".dbf"), name, false, attempts, failure)) return false;
  STRUK(session, name);
  return true;
}

}  // namespace dz::data
