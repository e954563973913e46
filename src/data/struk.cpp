#include "data/struk.h"

#include <cstdio>
#include <fstream>
#include <system_error>

#include "core/text.h"
#include "data/catalogue.h"

#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>
#endif

namespace dz::data {
namespace {

namespace fs = std::filesystem;
using xbase::FieldType;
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
void sync_file(const fs::path& file) {
#ifndef _WIN32
  const int fd = ::open(file.c_str(), O_RDONLY);
  if (fd < 0 || ::fsync(fd) != 0) {
    if (fd >= 0) ::close(fd);
    throw ConversionError(file.string() + ": cannot be written to the disk");
  }
  ::close(fd);
#else
  (void)file;
#endif
}

// Makes renames and removals in the directory durable.
void sync_directory(const fs::path& dir) {
#ifndef _WIN32
  const int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
#else
  (void)dir;
#endif
}

// The files one conversion of table `name` in `dir` deals with.
struct Files {
  fs::path dbf;         // the table, as named on disk
  fs::path dbt;         // its memo file (may not exist)
  fs::path backup_dbf;  // "X" + name without its first letter
  fs::path backup_dbt;
  fs::path new_dbf;  // the converted table while it is being built
  fs::path new_dbt;
  fs::path marker;  // present from the commit to the end

  Files(const fs::path& dir, std::string_view name, const fs::path& table_dbf) {
    const std::string n = lower(name);
    const std::string backup = "X" + n.substr(1);
    dbf = table_dbf.empty() ? xbase::resolve_file_name(dir / (n + ".dbf")) : table_dbf;
    dbt = xbase::resolve_file_name(fs::path(dbf).replace_extension(".dbt"));
    backup_dbf = dir / (backup + ".dbf");
    backup_dbt = dir / (backup + ".dbt");
    new_dbf = xbase::resolve_file_name(dir / (lower(backup) + "_new.dbf"));
    new_dbt = xbase::resolve_file_name(dir / (lower(backup) + "_new.dbt"));
    marker = dir / (lower(backup) + "_new.ok");
  }
};

bool present(const fs::path& p) {
  std::error_code ec;
  return fs::exists(p, ec);
}

void remove_file(const fs::path& p) {
  std::error_code ec;
  fs::remove(p, ec);
  if (ec) throw ConversionError(p.string() + ": cannot be deleted (" + ec.message() + ")");
}

void move_file(const fs::path& from, const fs::path& to) {
  std::error_code ec;
  fs::rename(from, to, ec);
  if (ec)
    throw ConversionError(from.string() + ": cannot be renamed to " + to.filename().string() +
                          " (" + ec.message() + ")");
}

// Copies and flushes; a partial copy is removed again.
void copy_synced(const fs::path& from, const fs::path& to) {
  std::error_code ec;
  fs::copy_file(from, to, fs::copy_options::overwrite_existing, ec);
  if (!ec) {
    try {
      sync_file(to);
      return;
    } catch (const ConversionError&) {
      ec = std::make_error_code(std::errc::io_error);
    }
  }
  fs::remove(to, ec);
  throw ConversionError(from.string() + ": backup " + to.filename().string() +
                        " cannot be written");
}

// The committed part of a conversion: the new files take the old ones'
// names, memo file first, so that the table file, the one that is opened,
// changes last. Idempotent, so a run that dies in here is finished by the
// next.
void complete(const Files& f) {
  std::string kind;
  {
    std::ifstream in(f.marker);
    std::getline(in, kind);
  }
  const bool with_memo = kind == "memo";
  if (with_memo && present(f.new_dbt)) {
    move_file(f.new_dbt, f.dbt);
    sync_directory(f.dbf.parent_path());
    step(ConversionStep::kMemoMoved);
  }
  if (present(f.new_dbf)) {
    move_file(f.new_dbf, f.dbf);
    sync_directory(f.dbf.parent_path());
    step(ConversionStep::kTableMoved);
  }
  if (!with_memo && present(f.dbt)) remove_file(f.dbt);
  remove_file(f.backup_dbf);
  remove_file(f.backup_dbt);
  sync_directory(f.dbf.parent_path());
  step(ConversionStep::kBackupRemoved);
  remove_file(f.marker);
  sync_directory(f.dbf.parent_path());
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
void build_new(Table& old, const xbase::Structure& wanted, const Files& f) {
  const fs::path dir = f.dbf.parent_path();
  remove_file(f.new_dbf);
  remove_file(f.new_dbt);
  Table::create(f.new_dbf, wanted);
  {
    auto opened = Table::open(f.new_dbf, xbase::Access::kExclusive);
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
  // Table::create names new files in lower case; find them as written.
  const fs::path built_dbf = xbase::resolve_file_name(f.new_dbf);
  const fs::path built_dbt = xbase::resolve_file_name(f.new_dbt);
  sync_file(built_dbf);
  if (xbase::has_memo(wanted)) sync_file(built_dbt);
  sync_directory(dir);
}

void commit(const Files& f, bool with_memo) {
  {
    std::ofstream out(f.marker, std::ios::trunc);
    out << (with_memo ? "memo" : "plain") << '\n';
    if (!out.flush()) throw ConversionError(f.marker.string() + ": cannot be written");
  }
  sync_file(f.marker);
  sync_directory(f.marker.parent_path());
}

// Reopens the table exclusively in `area` and makes `current` current again.
void reopen(DataSession& session, const fs::path& dbf, int area, const std::string& alias,
            int current) {
  auto opened = Table::open(dbf, xbase::Access::kExclusive);
  if (!opened.table)
    throw ConversionError(dbf.string() +
                          ": cannot be opened after its conversion: " + opened.message);
  session.areas.use(area, std::move(opened.table), alias);
  session.areas.select(current);
}

}  // namespace

void set_conversion_probe(std::function<void(ConversionStep)> p) {
  probe() = std::move(p);
}

bool recover_conversion(const fs::path& dir, std::string_view name) {
  const Files f(dir, name, {});
  if (present(f.marker)) {
    complete(f);
    return true;
  }
  // A table renamed to its backup by a conversion that never got further
  // (the way older versions converted): the backup is the only copy.
  if (!present(f.dbf) && present(f.backup_dbf)) {
    const fs::path dbf = dir / (lower(name) + ".dbf");
    if (present(f.backup_dbt)) move_file(f.backup_dbt, fs::path(dbf).replace_extension(".dbt"));
    move_file(f.backup_dbf, dbf);
    sync_directory(dir);
    return true;
  }
  return false;
}

void STRUK(DataSession& session, std::string_view name) {
  const xbase::Structure* wanted = wanted_structure(name);
  if (wanted == nullptr)
    throw std::invalid_argument("no structure is defined for table " + std::string(name));
  const int current = session.areas.current();
  int area = session.areas.area_of(name);
  if (area == 0) area = current;
  Table* table = session.areas.table(area);
  if (table == nullptr)
    throw std::logic_error("STRUK: table " + std::string(name) + " is not open");
  const std::string alias = session.areas.alias(area);
  const fs::path dbf = table->path();
  const fs::path dir = dbf.parent_path();
  const Files f(dir, name, dbf);

  const bool committed = present(f.marker);
  if (!committed && table->structure() == *wanted) {
    // Remains of a conversion that died before its commit are only removed
    // under an exclusive open: another workstation may be converting.
    if (table->access() == xbase::Access::kExclusive) {
      remove_file(f.new_dbf);
      remove_file(f.new_dbt);
    }
    return;
  }

  if (table->access() != xbase::Access::kExclusive) {
    session.areas.close(area);
    auto opened = Table::open(dbf, xbase::Access::kExclusive);
    if (!opened.table) {
      session.areas.select(area);
      NETUSE(session, dbf, alias, true, 1);
      session.areas.select(current);
      throw ConversionError(dbf.string() + ": needs converting but cannot be opened exclusively");
    }
    session.areas.use(area, std::move(opened.table), alias);
    session.areas.select(current);
    table = session.areas.table(area);
  }

  // The table stays open (and so held exclusively) while the files are
  // renamed under it.
  if (committed) {
    complete(f);
    session.areas.close(area);
    reopen(session, dbf, area, alias, current);
    table = session.areas.table(area);
    if (table->structure() == *wanted) return;
  }
  remove_file(f.new_dbf);
  remove_file(f.new_dbt);

  // Until the commit the table is untouched: any failure leaves it as it was.
  remove_file(f.backup_dbf);
  remove_file(f.backup_dbt);
  copy_synced(dbf, f.backup_dbf);
  if (present(f.dbt)) copy_synced(f.dbt, f.backup_dbt);
  sync_directory(dir);
  step(ConversionStep::kBackupWritten);
  try {
    build_new(*table, *wanted, f);
  } catch (...) {
    std::error_code ec;
    fs::remove(xbase::resolve_file_name(f.new_dbf), ec);
    fs::remove(xbase::resolve_file_name(f.new_dbt), ec);
    throw;
  }
  step(ConversionStep::kNewTableBuilt);
  commit(f, xbase::has_memo(*wanted));
  step(ConversionStep::kCommitted);

  complete(f);
  session.areas.close(area);
  reopen(session, dbf, area, alias, current);
}

bool open_checked(DataSession& session, const fs::path& dir, std::string_view name, int attempts,
                  OpenFailure* failure) {
  recover_conversion(dir, name);
  if (!NETUSE(session, dir / (lower(name) + ".dbf"), name, false, attempts, failure)) return false;
  STRUK(session, name);
  return true;
}

}  // namespace dz::data
