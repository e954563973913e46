#include "xbase/table.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <utility>

#include "core/text.h"
#include "core/utf8_path.h"
#include "xbase/dbf_file.h"
#include "xbase/dbt_file.h"
#include "xbase/file_system.h"
#include "xbase/ntx_index.h"

namespace dz::xbase {

namespace fs = std::filesystem;

namespace {

// Records read at a time by whole-table passes (index builds, pack, append).
constexpr std::uint32_t kBatchBytes = 1 << 20;
// Bytes read ahead by a walk in file order.
constexpr std::uint32_t kReadAhead = 1 << 16;

std::string ascii_lower(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

fs::path with_extension(fs::path file, const char* extension) {
  if (!file.has_extension()) file += extension;
  return file;
}

// A temporary sibling of `file` that a rename can move into its place.
fs::path temporary_for(const fs::path& file) {
  return file.parent_path() / ("~" + ascii_lower(path_utf8(file.filename())));
}

// True when another program has `file` open: it holds an open mark.
bool in_use(FileSystem& files, const fs::path& file) {
  std::unique_ptr<File> opened;
  try {
    opened = open_for_update(files, file);
  } catch (const FileAccessError&) {
    return false;  // nothing there, or nothing anybody could have open
  }
  try {
    return !mark_open(*opened, Access::kExclusive);
  } catch (const XbaseError&) {
    return true;
  }
}

// Marks a memo or index file that the table opens as the table is marked.
void mark_or_throw(File& file, Access access) {
  if (!mark_open(file, access)) throw XbaseError(file.path(), "in use by another program");
}

// A field's bytes for a record of another structure (see append_from).
std::string blank_field(const FieldDef& f) {
  return std::string(static_cast<std::size_t>(f.width), ' ');
}

// What an L field's byte means: T, t, Y and y are true, anything else false.
bool logical_value(char c) {
  return c == 'T' || c == 't' || c == 'Y' || c == 'y';
}

// The text a field stands for when it moves to a field of another type.
std::string field_as_text(const FieldDef& f, std::string_view raw) {
  switch (f.type) {
    case FieldType::kNumeric:
    case FieldType::kDate:
      return std::string(trim(raw));
    case FieldType::kLogical: {
      const char c = raw.empty() ? ' ' : raw[0];
      if (logical_value(c)) return "T";
      if (c == 'F' || c == 'f' || c == 'N' || c == 'n') return "F";
      return "";
    }
    default:
      return std::string(trim_right(raw));
  }
}

std::string numeric_field(const FieldDef& to, std::string_view text) {
  if (trim(text).empty()) return blank_field(to);
  const auto value = Decimal::parse(text);
  return value ? value->to_field(to.width, to.decimals) : blank_field(to);
}

// Converts a non-memo field's stored bytes into the bytes of field `to`.
// `memo_text` stands in for `raw` when the source is a memo field.
std::string convert_field(const FieldDef& from, std::string_view raw, const FieldDef& to) {
  if (from.type == to.type) {
    switch (to.type) {
      case FieldType::kCharacter:
        return pad_right(raw, static_cast<std::size_t>(to.width));
      case FieldType::kNumeric:
        if (from.width == to.width && from.decimals == to.decimals) return std::string(raw);
        return numeric_field(to, raw);
      default:
        return std::string(raw);
    }
  }
  const std::string text = field_as_text(from, raw);
  switch (to.type) {
    case FieldType::kCharacter:
      return pad_right(text, static_cast<std::size_t>(to.width));
    case FieldType::kNumeric:
      if (from.type != FieldType::kCharacter && from.type != FieldType::kMemo)
        return blank_field(to);
      return numeric_field(to, text);
    case FieldType::kDate: {
      if (from.type != FieldType::kCharacter && from.type != FieldType::kMemo)
        return blank_field(to);
      if (auto d = Date::from_dbf(text)) return d->to_dbf();
      if (auto d = Date::parse(text)) return d->to_dbf();
      return blank_field(to);
    }
    case FieldType::kLogical:
      if (from.type != FieldType::kCharacter && from.type != FieldType::kMemo)
        return blank_field(to);
      return field_as_text(to, text).empty() ? " " : field_as_text(to, text);
    case FieldType::kMemo:
      return blank_field(to);  // the caller stores the text itself
  }
  return blank_field(to);
}

}  // namespace

// One record of this table's structure held outside the current buffer, as
// the key expressions read it.
class RecordView : public RecordSource {
 public:
  RecordView(const Table& table, const DbfHeader& header) : table_(table), header_(header) {}
  void set(std::string_view record) { record_ = record; }
  int field_index(std::string_view name) const override { return table_.field_index(name); }
  const FieldDef& field(int i) const override { return header_.structure[i]; }
  std::string_view raw(int i) const override {
    return record_.substr(header_.offsets[i], header_.structure[i].width);
  }

 private:
  const Table& table_;
  const DbfHeader& header_;
  std::string_view record_;
};

struct Table::OpenIndex {
  fs::path path;
  std::unique_ptr<NtxIndex> ntx;
  KeyExpression key;
  std::optional<KeyExpression> condition;

  OpenIndex(fs::path p, std::unique_ptr<NtxIndex> n, KeyExpression k,
            std::optional<KeyExpression> c)
      : path(std::move(p)), ntx(std::move(n)), key(std::move(k)), condition(std::move(c)) {}

  // The entry a record has in this index, nullopt when the condition
  // leaves it out.
  std::optional<std::string> entry_key(const RecordSource& record) const {
    if (condition && !condition->test(record)) return std::nullopt;
    return pad_right(key.key(record), static_cast<std::size_t>(ntx->key_size()));
  }
  std::string position_key(const RecordSource& record) const {
    return pad_right(key.key(record), static_cast<std::size_t>(ntx->key_size()));
  }
};

// Holds an index's lock while it is read or changed in shared use, after
// picking up what other processes wrote to it.
class IndexGuard {
 public:
  IndexGuard(Table::OpenIndex& index, bool shared, LockKind kind)
      : lock_(shared ? &index.ntx->file() : nullptr, kIndexLockOffset, 1, kind) {
    if (shared) index.ntx->refresh();
  }

 private:
  ScopedLock lock_;
};

Table::Table() = default;

Table::~Table() {
  if (!dbf_) return;  // let go of for a replacement that failed
  try {
    commit();
  } catch (...) {
    // Closing cannot report; commit() is where a caller learns of a failure.
  }
}

const Structure& Table::structure() const {
  return dbf_->header().structure;
}

int Table::field_index(std::string_view name) const {
  return find_field(structure(), name);
}

const FieldDef& Table::field(int i) const {
  return structure().at(static_cast<std::size_t>(i));
}

std::string_view Table::raw(int field) const {
  const DbfHeader& h = dbf_->header();
  const auto i = static_cast<std::size_t>(field);
  if (i >= h.structure.size()) throw std::out_of_range("field number");
  return std::string_view(record_).substr(h.offsets[i], h.structure[i].width);
}

// ---------------------------------------------------------------- opening

Table::OpenResult Table::open(const fs::path& dbf, Access access, FileSystem& files) {
  const fs::path file = resolve_file_name(with_extension(dbf, ".dbf"));
  OpenResult result{nullptr, OpenStatus::kOk, {}};
  auto fail = [&](OpenStatus status, std::string message) {
    result.status = status;
    result.message = path_utf8(file) + ": " + std::move(message);
    return std::move(result);
  };

  // A pack or a structure change elsewhere may rename a new file into place
  // between our open and our lock; then the lock guards the old file, so
  // open again.
  std::unique_ptr<File> opened;
  for (int attempt = 0;; ++attempt) {
    try {
      opened = open_for_update(files, file);
    } catch (const FileAccessError& e) {
      if (e.reason() == FileAccessError::Reason::kNotFound)
        return fail(OpenStatus::kNotFound, "not found");
      // Unreadable is reported as damaged so that nobody creates the table
      // anew over it.
      return fail(OpenStatus::kDamaged, e.fault());
    }
    bool marked = false;
    try {
      marked = mark_open(*opened, access);
    } catch (const XbaseError& e) {
      return fail(OpenStatus::kDamaged, e.fault());
    }
    if (!marked) return fail(OpenStatus::kInUse, "in use by another program");
    if (!opened->is_named(file) && attempt < 10) continue;
    break;
  }

  std::unique_ptr<Table> table(new Table());
  table->path_ = file;
  table->access_ = access;
  table->files_ = &files;
  try {
    const bool read_only = !opened->writable();
    table->dbf_ = DbfFile::adopt(std::move(opened));
    if (has_memo(table->structure())) {
      const fs::path dbt = resolve_file_name(fs::path(file).replace_extension(".dbt"));
      std::error_code ec;
      if (!fs::exists(dbt, ec))
        return fail(OpenStatus::kDamaged,
                    "its memo file " + path_utf8(dbt.filename()) + " is missing");
      table->dbt_ = DbtFile::open(dbt, read_only, files);
      if (!mark_open(table->dbt_->file(), access))
        return fail(OpenStatus::kInUse,
                    "its memo file " + path_utf8(dbt.filename()) + " is in use by another program");
    }
    table->go_top();
  } catch (const XbaseError& e) {
    table->dbf_.reset();
    result.status = OpenStatus::kDamaged;
    result.message = e.what();
    return result;
  }
  result.table = std::move(table);
  return result;
}

void Table::create(const fs::path& dbf, const Structure& structure, FileSystem& files) {
  const fs::path file = resolve_file_name(with_extension(dbf, ".dbf"));
  if (const std::string fault = structure_fault(structure); !fault.empty())
    throw XbaseError(file, fault);
  if (in_use(files, file)) throw XbaseError(file, "in use by another program");
  const fs::path temp = temporary_for(file);
  const fs::path dbt = resolve_file_name(fs::path(file).replace_extension(".dbt"));
  const fs::path temp_dbt = temporary_for(dbt);
  // A new table that could not be made whole leaves nothing of itself.
  try {
    DbfFile::create(files, temp, structure)->sync();
    if (has_memo(structure)) {
      DbtFile::create(temp_dbt, files);
      replace_file(files, temp_dbt, dbt);
    }
    replace_file(files, temp, file);
  } catch (...) {
    remove_leftover(files, temp_dbt);
    remove_leftover(files, temp);
    throw;
  }
  files.sync_directory(file.parent_path());
}

// ---------------------------------------------------------------- records

std::uint32_t Table::record_count() const {
  if (access_ == Access::kShared) return dbf_->read_record_count();
  return dbf_->record_count();
}

void Table::load(std::uint32_t recno) {
  const std::uint32_t length = dbf_->header().record_length;
  record_.resize(length);
  // In exclusive use nobody else writes, so a walk in file order reads ahead
  // a batch of records at a time.
  if (access_ == Access::kExclusive) {
    if (recno < cache_first_ || recno >= cache_first_ + cache_count_) {
      cache_count_ = 0;
      if (recno == recno_ + 1 && !eof_) {
        const std::uint32_t batch = std::max<std::uint32_t>(1, kReadAhead / length);
        const std::uint32_t count = dbf_->record_count();
        cache_count_ = std::min(batch, count - recno + 1);
        cache_.resize(std::size_t{cache_count_} * length);
        try {
          dbf_->read_records(recno, cache_count_, cache_.data());
        } catch (...) {
          cache_count_ = 0;
          throw;
        }
        cache_first_ = recno;
      }
    }
    if (cache_count_ != 0 && recno >= cache_first_ && recno < cache_first_ + cache_count_)
      record_.assign(cache_.data() + std::size_t{recno - cache_first_} * length, length);
    else
      dbf_->read_records(recno, 1, record_.data());
  } else {
    dbf_->read_records(recno, 1, record_.data());
  }
  recno_ = recno;
  eof_ = false;
  keys_captured_ = false;
  is_new_ = false;
}

void Table::load_phantom() {
  record_.assign(dbf_->header().record_length, ' ');
  recno_ = record_count() + 1;
  eof_ = true;
  keys_captured_ = false;
  is_new_ = false;
}

bool Table::visible() const {
  return !filter_ || filter_(*this);
}

void Table::check_writable() const {
  if (dbf_->read_only()) throw XbaseError(path_, "opened read-only, cannot be written");
}

void Table::begin_change() {
  check_writable();
  if (eof_) throw XbaseError(path_, "no current record to change (end of file)");
  if (access_ == Access::kShared && !record_locked())
    throw XbaseError(path_, "record " + std::to_string(recno_) + " changed without its lock");
  if (!keys_captured_ && !is_new_) {
    old_keys_.clear();
    for (const auto& index : indexes_) old_keys_.push_back(index->entry_key(*this));
    keys_captured_ = true;
  }
  dirty_ = true;
}

void Table::flush_record() {
  if (!dirty_) return;
  const bool shared = access_ == Access::kShared;
  // In exclusive use the indexes reach the disk only at commit.
  if (!shared)
    for (auto& index : indexes_) index->ntx->mark_pending();
  const bool pending_append = pending_append_;
  cache_count_ = 0;
  dbf_->write_records(recno_, record_, pending_append);
  if (pending_append) {
    dbf_->write_count();
    pending_append_ = false;
  } else {
    date_dirty_ = true;
  }
  for (std::size_t i = 0; i < indexes_.size(); ++i) {
    OpenIndex& index = *indexes_[i];
    const std::optional<std::string> now = index.entry_key(*this);
    const std::optional<std::string> before =
        is_new_ ? std::nullopt : (keys_captured_ ? old_keys_[i] : now);
    if (!is_new_ && before == now) continue;
    IndexGuard guard(index, shared, LockKind::kWrite);
    if (before) index.ntx->remove({*before, recno_});
    if (now) index.ntx->insert({*now, recno_});
    if (shared) index.ntx->flush();
  }
  dirty_ = false;
  is_new_ = false;
  keys_captured_ = false;
}

Value Table::get(int field) const {
  // The definition and the bytes with one look-up: a scan reads every field
  // of every record through here.
  const DbfHeader& h = dbf_->header();
  const auto i = static_cast<std::size_t>(field);
  if (i >= h.structure.size()) throw std::out_of_range("field number");
  const FieldDef& f = h.structure[i];
  const std::string_view text = std::string_view(record_).substr(h.offsets[i], f.width);
  switch (f.type) {
    case FieldType::kCharacter:
      return Value(std::in_place_index<0>, text);
    case FieldType::kNumeric:
      return Decimal::parse(text).value_or(Decimal());
    case FieldType::kDate:
      return Date::from_dbf(text).value_or(Date());
    case FieldType::kLogical:
      return logical_value(text.empty() ? ' ' : text[0]);
    case FieldType::kMemo: {
      // Most records have no memo text; that needs no second look-up.
      const auto block = parse_memo_pointer(text);
      if (block && *block == 0) return std::string();
      return memo(field);
    }
  }
  return std::string(text);
}

int Table::field_or_throw(std::string_view name) const {
  const int i = field_index(name);
  if (i < 0) throw XbaseError(path_, "no field " + std::string(name));
  return i;
}

Value Table::get(std::string_view name) const {
  return get(field_or_throw(name));
}

void Table::put(std::string_view name, const Value& value) {
  put(field_or_throw(name), value);
}

void Table::put(int field, const Value& value) {
  const FieldDef& f = this->field(field);
  auto wrong = [&]() {
    return XbaseError(path_, "field " + f.name + " cannot take a value of that kind");
  };
  std::string bytes;
  switch (f.type) {
    case FieldType::kCharacter:
      if (!std::holds_alternative<std::string>(value)) throw wrong();
      bytes = pad_right(std::get<std::string>(value), static_cast<std::size_t>(f.width));
      break;
    case FieldType::kNumeric:
      if (!std::holds_alternative<Decimal>(value)) throw wrong();
      bytes = std::get<Decimal>(value).to_field(f.width, f.decimals);
      break;
    case FieldType::kDate:
      if (!std::holds_alternative<Date>(value)) throw wrong();
      bytes = std::get<Date>(value).to_dbf();
      bytes.resize(8, ' ');
      break;
    case FieldType::kLogical:
      if (!std::holds_alternative<bool>(value)) throw wrong();
      bytes = std::get<bool>(value) ? "T" : "F";
      break;
    case FieldType::kMemo:
      if (!std::holds_alternative<std::string>(value)) throw wrong();
      return set_memo(field, std::get<std::string>(value));
  }
  begin_change();
  record_.replace(dbf_->header().offsets[field], bytes.size(), bytes);
}

std::string Table::memo(int field) const {
  if (this->field(field).type != FieldType::kMemo) return std::string(raw(field));
  return memo_text(field, raw(field), recno_);
}

std::string Table::memo_text(int field, std::string_view pointer, std::uint32_t recno) const {
  const auto block = parse_memo_pointer(pointer);
  if (!block)
    throw XbaseError(path_, "record " + std::to_string(recno) + ", field " +
                                this->field(field).name + ": unreadable memo pointer");
  if (*block == 0) return {};
  return dbt_->read(*block);
}

void Table::decode(RecordValues& into) const {
  if (!layout_) layout_ = std::make_shared<const RecordLayout>(structure(), dbf_->header().offsets);
  const RecordLayout& layout = *layout_;
  if (into.layout_ != layout_) {
    into.layout_ = layout_;
    into.numbers_.assign(layout.numerics.size(), Decimal());
    into.dates_.assign(layout.dates.size(), Date());
    into.logicals_.assign(layout.logicals.size(), false);
    into.memos_.assign(layout.memos, {});
  }
  into.table_ = this;
  into.recno_ = recno_;
  into.record_.assign(record_);
  const std::string_view record = into.record_;
  for (std::size_t k = 0; k < layout.numerics.size(); ++k) {
    const auto [offset, width] = layout.numerics[k];
    into.numbers_[k] = Decimal::parse(record.substr(offset, width)).value_or(Decimal());
  }
  for (std::size_t k = 0; k < layout.dates.size(); ++k) {
    const auto [offset, width] = layout.dates[k];
    into.dates_[k] = Date::from_dbf(record.substr(offset, width)).value_or(Date());
  }
  for (std::size_t k = 0; k < layout.logicals.size(); ++k) {
    into.logicals_[k] = logical_value(record[layout.logicals[k].offset]);
  }
  for (auto& memo : into.memos_) memo.read = false;
}

void Table::set_memo(int field, std::string_view text) {
  const FieldDef& f = this->field(field);
  if (f.type != FieldType::kMemo) throw XbaseError(path_, "field " + f.name + " is not a memo");
  begin_change();
  // The text a record shows stays put until the new text is complete: a new
  // memo always goes to new blocks and only then is the pointer changed.
  std::uint32_t block = 0;
  if (!text.empty()) {
    const auto old = parse_memo_pointer(raw(field));
    bool same = false;
    if (old && *old != 0) {
      try {
        same = dbt_->read(*old) == text;
      } catch (const XbaseError&) {
        // The old pointer was bad; the new text replaces it.
      }
    }
    if (same) return;
    block = dbt_->append(text);
  }
  record_.replace(dbf_->header().offsets[field], 10, format_memo_pointer(block));
}

bool Table::deleted() const {
  return !eof_ && !record_.empty() && record_[0] == '*';
}

std::uint32_t Table::find_stored(const std::function<bool(std::string_view record)>& match,
                                 std::uint32_t block_records) {
  flush_record();
  const std::size_t length = dbf_->header().record_length;
  const std::uint32_t count = record_count();
  block_records = std::clamp<std::uint32_t>(count, 1, std::max<std::uint32_t>(1, block_records));
  // Left uninitialised: each reading fills what is looked at.
  const std::unique_ptr<char[]> block(new char[std::size_t{block_records} * length]);
  for (std::uint32_t first = 1; first <= count; first += block_records) {
    const std::uint32_t n = std::min(block_records, count - first + 1);
    dbf_->read_records(first, n, block.get());
    for (std::uint32_t i = 0; i < n; ++i)
      if (match(std::string_view(block.get() + std::size_t{i} * length, length))) return first + i;
  }
  return 0;
}

std::size_t Table::field_offset(int i) const {
  return static_cast<std::size_t>(dbf_->header().offsets.at(static_cast<std::size_t>(i)));
}

bool Table::any_deleted() {
  return find_stored([](std::string_view record) { return record[0] == '*'; }) != 0;
}

void Table::mark_deleted() {
  begin_change();
  record_[0] = '*';
}

void Table::recall() {
  begin_change();
  record_[0] = ' ';
}

// ---------------------------------------------------------------- navigation

bool Table::exists(std::uint32_t recno) const {
  if (recno == 0) return false;
  if (recno <= dbf_->record_count()) return true;  // records are never taken away under us
  return access_ == Access::kShared && recno <= dbf_->read_record_count();
}

void Table::check_index_entry(const OpenIndex& index, std::uint32_t recno) const {
  if (!exists(recno))
    throw XbaseError(index.path, "entry for record " + std::to_string(recno) +
                                     " beyond the table's " + std::to_string(dbf_->record_count()) +
                                     " records");
}

bool Table::step(bool forward) {
  // Moves one visible record on from the current position; false (nothing
  // loaded) when there is none.
  if (order_ == 0) {
    std::uint32_t r = recno_;
    while (true) {
      if (forward) {
        if (eof_ || !exists(r + 1)) return false;
        ++r;
      } else {
        if (eof_) r = record_count() + 1;
        if (r <= 1) return false;
        --r;
      }
      load(r);
      if (visible()) return true;
    }
  }
  OpenIndex& index = *indexes_[order_ - 1];
  std::optional<IndexEntry> at;
  {
    IndexGuard guard(index, access_ == Access::kShared, LockKind::kRead);
    if (eof_) {
      if (forward) return false;
      at = index.ntx->last();
    } else {
      const IndexEntry here{index.position_key(*this), recno_};
      at = forward ? index.ntx->next(here) : index.ntx->prev(here);
    }
  }
  while (at) {
    check_index_entry(index, at->recno);
    load(at->recno);
    if (visible()) return true;
    IndexGuard guard(index, access_ == Access::kShared, LockKind::kRead);
    at = forward ? index.ntx->next(*at) : index.ntx->prev(*at);
  }
  return false;
}

bool Table::edge(bool top) {
  const std::uint32_t count = record_count();
  if (order_ == 0) {
    if (top) {
      for (std::uint32_t r = 1; r <= count; ++r) {
        load(r);
        if (visible()) return true;
      }
    } else {
      for (std::uint32_t r = count; r >= 1; --r) {
        load(r);
        if (visible()) return true;
      }
    }
    return false;
  }
  OpenIndex& index = *indexes_[order_ - 1];
  std::optional<IndexEntry> at;
  {
    IndexGuard guard(index, access_ == Access::kShared, LockKind::kRead);
    at = top ? index.ntx->first() : index.ntx->last();
  }
  while (at) {
    check_index_entry(index, at->recno);
    load(at->recno);
    if (visible()) return true;
    IndexGuard guard(index, access_ == Access::kShared, LockKind::kRead);
    at = top ? index.ntx->next(*at) : index.ntx->prev(*at);
  }
  return false;
}

void Table::go_top() {
  flush_record();
  found_ = false;
  if (edge(true)) {
    bof_ = eof_ = false;
  } else {
    load_phantom();
    bof_ = true;
  }
}

void Table::go_bottom() {
  flush_record();
  found_ = false;
  if (edge(false)) {
    bof_ = eof_ = false;
  } else {
    load_phantom();
    bof_ = true;
  }
}

void Table::go_to(std::uint32_t recno) {
  flush_record();
  found_ = false;
  if (recno >= 1 && recno <= record_count()) {
    load(recno);
    bof_ = false;
  } else {
    load_phantom();
    bof_ = true;
  }
}

void Table::skip(long n) {
  flush_record();
  found_ = false;
  if (n == 0) {
    if (!eof_) load(recno_);
    return;
  }
  const bool forward = n > 0;
  for (long i = 0; i < (forward ? n : -n); ++i) {
    if (step(forward)) {
      bof_ = eof_ = false;
      continue;
    }
    if (forward) {
      load_phantom();
      bof_ = false;
    } else {
      // Before the first record: stay on it, with bof set.
      if (edge(true)) {
        eof_ = false;
      } else {
        load_phantom();
      }
      bof_ = true;
    }
    return;
  }
}

bool Table::seek(std::string_view key, bool soft) {
  flush_record();
  if (order_ == 0) throw XbaseError(path_, "seek without a controlling index");
  OpenIndex& index = *indexes_[order_ - 1];
  key = key.substr(0, static_cast<std::size_t>(index.ntx->key_size()));
  std::optional<IndexEntry> at;
  {
    IndexGuard guard(index, access_ == Access::kShared, LockKind::kRead);
    at = index.ntx->lower_bound(key);
  }
  while (at) {
    check_index_entry(index, at->recno);
    load(at->recno);
    if (visible()) break;
    IndexGuard guard(index, access_ == Access::kShared, LockKind::kRead);
    at = index.ntx->next(*at);
  }
  found_ = at && std::string_view(at->key).substr(0, key.size()) == key;
  if (at && (found_ || soft)) {
    bof_ = eof_ = false;
  } else {
    load_phantom();
    bof_ = false;
  }
  return found_;
}

void Table::set_filter(std::function<bool(const Table&)> filter) {
  filter_ = std::move(filter);
}

// ---------------------------------------------------------------- appending

void Table::append_here(std::uint32_t recno) {
  record_.assign(dbf_->header().record_length, ' ');
  recno_ = recno;
  eof_ = bof_ = found_ = false;
  is_new_ = true;
  keys_captured_ = false;
  dirty_ = true;  // the new record's keys go into the indexes when it is written
}

void Table::append_blank() {
  flush_record();
  check_writable();
  if (access_ == Access::kShared && !file_locked_) {
    if (!append_locked())
      throw XbaseError(path_, "another program holds the append lock or the new record's lock");
    return;
  }
  // Exclusive (or the whole file locked): the record reaches the file, with
  // the new count, when it is written back.
  const std::uint32_t recno = record_count() + 1;
  if (access_ == Access::kShared) {
    const std::string blank(dbf_->header().record_length, ' ');
    dbf_->write_records(recno, blank, true);
    dbf_->set_record_count(recno);
    dbf_->write_count();
  } else {
    dbf_->set_record_count(recno);
    pending_append_ = true;
  }
  append_here(recno);
}

bool Table::append_locked() {
  flush_record();
  check_writable();
  if (file_locked_) {
    append_blank();
    return true;
  }
  File& file = dbf_->file();
  if (!file.try_lock(kAppendLockOffset, 1, LockKind::kWrite)) return false;
  bool appended = false;
  try {
    release_record_locks();
    const std::uint32_t recno = dbf_->read_record_count() + 1;
    // Whoever holds the new record's lock (a file lock) keeps the append
    // away: nothing is written without it.
    if (file.try_lock(kRecordLockBase + recno, 1, LockKind::kWrite)) {
      record_locks_.push_back(recno);
      const std::string blank(dbf_->header().record_length, ' ');
      dbf_->write_records(recno, blank, true);
      dbf_->set_record_count(recno);
      dbf_->write_count();
      append_here(recno);
      appended = true;
    }
  } catch (...) {
    unlock_range(kAppendLockOffset, 1);
    throw;
  }
  unlock_range(kAppendLockOffset, 1);
  return appended;
}

// ---------------------------------------------------------------- writing

void Table::commit() {
  if (!dbf_) return;
  flush_record();
  if (date_dirty_) {
    if (access_ == Access::kShared)
      dbf_->write_date();
    else
      dbf_->write_count();
    date_dirty_ = false;
  }
  // In shared use every change was written under the index lock already.
  for (auto& index : indexes_) index->ntx->flush();
}

void Table::require_exclusive(const char* what) const {
  check_writable();
  if (access_ != Access::kExclusive)
    throw XbaseError(path_, std::string(what) + " needs the table opened exclusively");
}

void Table::pack() {
  require_exclusive("pack");
  commit();
  const fs::path temp = temporary_for(path_);
  // The new file holds the exclusive open lock before it takes the table's
  // name, so nobody slips in between.
  auto packed = DbfFile::create(*files_, temp, dbf_->header().structure);
  try {
    copy_undeleted(*packed);
    // The indexes name records by their old numbers. They go before the
    // packed file takes the table's place, so that no moment leaves indexes
    // on disk that look sound but point at the wrong records; a missing
    // index is rebuilt by whoever opens the table next.
    remove_index_files();
    replace_file(*files_, temp, path_, [this] { dbf_.reset(); });
  } catch (...) {
    packed.reset();
    remove_leftover(*files_, temp);
    if (!dbf_) reopen_after_failed_replace();
    restore_index_files();
    throw;
  }
  files_->sync_directory(path_.parent_path());
  // The old file goes with its locks, if it was not let go of for the
  // rename already; the new one keeps its open marks.
  std::unique_ptr<File> file = packed->release();
  file->renamed_to(path_);
  cache_count_ = 0;
  dbf_ = DbfFile::adopt(std::move(file));
  file_locked_ = false;
  record_locks_.clear();
  rebuild_or_close_indexes();
  go_top();
}

void Table::reopen_after_failed_replace() {
  std::unique_ptr<File> file = open_for_update(*files_, path_);
  if (!file->try_lock(kOpenModeLockOffset, 1, LockKind::kWrite))
    throw XbaseError(path_, "was taken by another program while it was being replaced");
  dbf_ = DbfFile::adopt(std::move(file));
}

void Table::copy_undeleted(DbfFile& packed) const {
  const DbfHeader& h = dbf_->header();
  const std::uint32_t count = record_count();
  const std::uint32_t batch = std::max<std::uint32_t>(1, kBatchBytes / h.record_length);
  std::string in(std::size_t{batch} * h.record_length, '\0');
  std::string out;
  std::uint32_t kept = 0;
  for (std::uint32_t first = 1; first <= count; first += batch) {
    const std::uint32_t n = std::min(batch, count - first + 1);
    dbf_->read_records(first, n, in.data());
    out.clear();
    for (std::uint32_t k = 0; k < n; ++k) {
      const std::string_view record(in.data() + std::size_t{k} * h.record_length, h.record_length);
      if (record[0] != '*') out.append(record);
    }
    if (!out.empty()) {
      packed.write_records(kept + 1, out, true);
      kept += static_cast<std::uint32_t>(out.size() / h.record_length);
    }
  }
  packed.set_record_count(kept);
  packed.write_count();
  packed.sync();
}

void Table::remove_index_files() {
  for (const auto& index : indexes_) files_->remove(index->path);
  if (!indexes_.empty()) files_->sync_directory(path_.parent_path());
}

void Table::rebuild_or_close_indexes() {
  try {
    rebuild_indexes();
  } catch (...) {
    // What is still open describes the records as they were.
    indexes_.clear();
    order_ = 0;
    throw;
  }
}

void Table::restore_index_files() noexcept {
  try {
    rebuild_indexes();
  } catch (...) {
    // Whatever is still missing is rebuilt when the table is next opened.
  }
}

void Table::zap() {
  require_exclusive("zap");
  flush_record();
  cache_count_ = 0;
  // As in pack: the indexes go first, so that none is left on disk naming
  // records that are gone.
  try {
    remove_index_files();
    dbf_->truncate(0);
    if (dbt_) dbt_->reset();
  } catch (...) {
    restore_index_files();
    throw;
  }
  rebuild_or_close_indexes();
  go_top();
}

void Table::copy_structure_to(const fs::path& dbf) const {
  create(dbf, structure());
}

void Table::copy_to(const fs::path& dbf) const {
  const_cast<Table*>(this)->commit();
  const fs::path target = resolve_file_name(with_extension(dbf, ".dbf"));
  const DbfHeader& h = dbf_->header();
  const std::uint64_t length = h.header_length + std::uint64_t{record_count()} * h.record_length;
  const fs::path temp = temporary_for(target);
  copy_file(*files_, path_, temp, length);
  try {
    // The count this copy holds, and its end mark.
    auto copy = files_->open(temp, OpenMode::kReadWrite);
    std::string count(4, '\0');
    const std::uint32_t n = record_count();
    for (int i = 0; i < 4; ++i) count[i] = static_cast<char>(n >> (8 * i));
    copy->write_at(length, "\x1A");
    copy->write_at(4, count);
    copy->sync();
  } catch (...) {
    remove_leftover(*files_, temp);
    throw;
  }
  if (dbt_) {
    const fs::path target_dbt = resolve_file_name(fs::path(target).replace_extension(".dbt"));
    const fs::path temp_dbt = temporary_for(target_dbt);
    copy_file(*files_, dbt_->path(), temp_dbt, dbt_->size());
    replace_file(*files_, temp_dbt, target_dbt);
  }
  replace_file(*files_, temp, target);
  files_->sync_directory(target.parent_path());
}

void Table::append_from(const Table& source) {
  append_records(source, false);
}

void Table::append_records(const Table& source, bool share_memo_blocks) {
  check_writable();
  const_cast<Table&>(source).commit();
  flush_record();
  const Structure& to = structure();
  const DbfHeader& sh = source.dbf_->header();
  std::vector<int> from(to.size());
  for (std::size_t i = 0; i < to.size(); ++i) from[i] = source.field_index(to[i].name);
  const std::uint32_t count = source.record_count();
  std::string record(sh.record_length, ' ');
  for (std::uint32_t r = 1; r <= count; ++r) {
    source.dbf_->read_records(r, 1, record.data());
    append_blank();
    record_[0] = record[0] == '*' ? '*' : ' ';
    for (std::size_t i = 0; i < to.size(); ++i) {
      if (from[i] < 0) continue;
      const FieldDef& sf = sh.structure[from[i]];
      const std::string_view raw(record.data() + sh.offsets[from[i]], sf.width);
      const std::size_t at = dbf_->header().offsets[i];
      if (to[i].type == FieldType::kMemo) {
        if (sf.type == FieldType::kMemo && share_memo_blocks) {
          record_.replace(at, 10, raw);
          continue;
        }
        std::string text;
        if (sf.type == FieldType::kMemo) {
          const auto block = parse_memo_pointer(raw);
          if (!block)
            throw XbaseError(source.path_, "record " + std::to_string(r) + ", field " + sf.name +
                                               ": unreadable memo pointer");
          if (*block != 0) text = source.dbt_->read(*block);
        } else {
          text = field_as_text(sf, raw);
        }
        if (!text.empty()) record_.replace(at, 10, format_memo_pointer(dbt_->append(text)));
      } else if (sf.type == FieldType::kMemo) {
        const auto block = parse_memo_pointer(raw);
        std::string text;
        if (block && *block != 0) text = source.dbt_->read(*block);
        record_.replace(at, static_cast<std::size_t>(to[i].width),
                        convert_field(FieldDef{sf.name, FieldType::kCharacter, 254}, text, to[i]));
      } else {
        record_.replace(at, static_cast<std::size_t>(to[i].width), convert_field(sf, raw, to[i]));
      }
    }
    flush_record();
  }
}

void Table::restructure(const fs::path& dbf, const Structure& structure, FileSystem& files) {
  const fs::path file = resolve_file_name(with_extension(dbf, ".dbf"));
  if (const std::string fault = structure_fault(structure); !fault.empty())
    throw XbaseError(file, fault);
  OpenResult old = open(file, Access::kExclusive, files);
  if (old.status != OpenStatus::kOk) throw XbaseError(file, old.message);
  old.table->check_writable();
  // Every record is rewritten: a program that ignores open modes but holds
  // a lock on one refuses it.
  if (!old.table->lock_file()) throw XbaseError(file, "a lock on it is held by another program");

  // The new memo file starts as a copy of the old one, so the old table's
  // pointers stay right in it and memo fields carry over by block number.
  // It takes the old one's place first: at no moment does a table on disk
  // point into a memo file that lacks its texts.
  const fs::path temp = temporary_for(file);
  const fs::path dbt = old.table->dbt_
                           ? old.table->dbt_->path()
                           : resolve_file_name(fs::path(file).replace_extension(".dbt"));
  const fs::path temp_dbt = fs::path(temp).replace_extension(".dbt");
  const bool memo = has_memo(structure);
  try {
    if (memo) {
      if (old.table->dbt_)
        copy_file(files, dbt, temp_dbt, old.table->dbt_->size());
      else
        DbtFile::create(temp_dbt, files);
    }
    DbfFile::create(files, temp, structure).reset();
    OpenResult fresh = open(temp, Access::kExclusive, files);
    if (fresh.status != OpenStatus::kOk) throw XbaseError(temp, fresh.message);
    fresh.table->append_records(*old.table, old.table->dbt_ != nullptr);
    fresh.table->commit();
    fresh.table->dbf_->sync();
    if (fresh.table->dbt_) fresh.table->dbt_->sync();
    // The old table is closed only where the system will not replace an
    // open file; until then it keeps its lock.
    const auto let_go_of_old = [&old] { old.table.reset(); };
    if (memo) replace_file(files, temp_dbt, dbt, let_go_of_old);
    replace_file(files, temp, file, let_go_of_old);
  } catch (...) {
    remove_leftover(files, temp);
    if (memo) remove_leftover(files, temp_dbt);
    throw;
  }
  files.sync_directory(file.parent_path());
}

// ---------------------------------------------------------------- indexes

void Table::scan(const std::function<void(const RecordSource&, std::uint32_t)>& visit) const {
  const DbfHeader& h = dbf_->header();
  const std::uint32_t count = record_count();
  const std::uint32_t batch = std::max<std::uint32_t>(1, kBatchBytes / h.record_length);
  std::string buffer(std::size_t{batch} * h.record_length, '\0');
  RecordView view(*this, h);
  for (std::uint32_t first = 1; first <= count; first += batch) {
    const std::uint32_t n = std::min(batch, count - first + 1);
    dbf_->read_records(first, n, buffer.data());
    for (std::uint32_t k = 0; k < n; ++k) {
      view.set(std::string_view(buffer.data() + std::size_t{k} * h.record_length, h.record_length));
      visit(view, first + k);
    }
  }
}

std::unique_ptr<Table::OpenIndex> Table::compile_index(const fs::path& file,
                                                       std::unique_ptr<NtxIndex> ntx) const {
  try {
    auto key = KeyExpression::compile(ntx->expression(), structure(), alias());
    std::optional<KeyExpression> condition;
    if (!trim(ntx->for_condition()).empty())
      condition = KeyExpression::compile_condition(ntx->for_condition(), structure(), alias());
    if (key.key_size() != ntx->key_size())
      throw XbaseError(file, "key size " + std::to_string(ntx->key_size()) +
                                 " does not match its expression (" +
                                 std::to_string(key.key_size()) + ")");
    auto index =
        std::make_unique<OpenIndex>(file, std::move(ntx), std::move(key), std::move(condition));
    mark_or_throw(index->ntx->file(), access_);
    return index;
  } catch (const std::invalid_argument& e) {
    throw XbaseError(file, std::string("key expression: ") + e.what());
  }
}

void Table::create_index(const fs::path& ntx, std::string_view expression,
                         std::string_view for_condition, bool unique) {
  check_writable();
  flush_record();
  const fs::path file = resolve_file_name(with_extension(ntx, ".ntx"));
  KeyExpression key = [&] {
    try {
      return KeyExpression::compile(expression, structure(), alias());
    } catch (const std::invalid_argument& e) {
      throw XbaseError(file, std::string("key expression: ") + e.what());
    }
  }();
  std::optional<KeyExpression> condition;
  if (!trim(for_condition).empty()) {
    try {
      condition = KeyExpression::compile_condition(for_condition, structure(), alias());
    } catch (const std::invalid_argument& e) {
      throw XbaseError(file, std::string("condition: ") + e.what());
    }
  }
  // Drop an open index of that file first; it is being replaced. One that
  // another program has open is not replaced under it.
  for (std::size_t i = 0; i < indexes_.size(); ++i) {
    if (indexes_[i]->path == file) {
      indexes_.erase(indexes_.begin() + static_cast<long>(i));
      order_ = 0;
      break;
    }
  }
  if (in_use(*files_, file)) throw XbaseError(file, "in use by another program");
  KeyBatch keys(key.key_size());
  keys.reserve(record_count());
  scan([&](const RecordSource& record, std::uint32_t recno) {
    if (condition && !condition->test(record)) return;
    keys.add(key.key(record), recno);
  });
  auto built = NtxIndex::create(file, std::string(expression), std::string(trim(for_condition)),
                                unique, key.key_decimals(), keys, *files_);
  indexes_.push_back(compile_index(file, std::move(built)));
  order_ = static_cast<int>(indexes_.size());
  go_top();
}

void Table::open_index(const fs::path& ntx) {
  open_index_if(ntx, [](const NtxIndex&) { return true; });
}

bool Table::open_index_if(const fs::path& ntx, const std::function<bool(const NtxIndex&)>& fits) {
  flush_record();
  const fs::path file = resolve_file_name(with_extension(ntx, ".ntx"));
  auto opened = NtxIndex::open(file, !dbf_->read_only(), *files_);
  if (!fits(*opened)) return false;
  indexes_.push_back(compile_index(file, std::move(opened)));
  if (indexes_.size() == 1) order_ = 1;
  return true;
}

void Table::close_indexes() {
  flush_record();
  for (auto& index : indexes_) index->ntx->flush();
  indexes_.clear();
  order_ = 0;
}

void Table::rebuild_indexes() {
  if (indexes_.empty()) return;
  std::vector<KeyBatch> keys;
  for (const auto& index : indexes_) keys.emplace_back(index->ntx->key_size());
  scan([&](const RecordSource& record, std::uint32_t recno) {
    for (std::size_t i = 0; i < indexes_.size(); ++i)
      if (auto key = indexes_[i]->entry_key(record)) keys[i].add(*key, recno);
  });
  for (std::size_t i = 0; i < indexes_.size(); ++i) {
    OpenIndex& index = *indexes_[i];
    std::string expression = index.ntx->expression();
    std::string condition = index.ntx->for_condition();
    const bool unique = index.ntx->unique();
    const int key_decimals = index.ntx->key_decimals();
    // The old one stays until the new one is there: a table never holds an
    // index that is not open. Where the system will not replace an open
    // file, the old one is closed just before the new one takes its name;
    // should that still fail, the table goes on without the index.
    try {
      index.ntx = NtxIndex::create(index.path, std::move(expression), std::move(condition), unique,
                                   key_decimals, keys[i], *files_, [&index] { index.ntx.reset(); });
    } catch (...) {
      if (!index.ntx) {
        indexes_.erase(indexes_.begin() + static_cast<long>(i));
        order_ = 0;
      }
      throw;
    }
    mark_or_throw(index.ntx->file(), access_);
  }
}

void Table::reindex() {
  require_exclusive("reindex");
  flush_record();
  rebuild_indexes();
  go_top();
}

void Table::set_order(int n) {
  if (n < 0 || n > static_cast<int>(indexes_.size())) throw std::out_of_range("index order");
  flush_record();
  order_ = n;
}

const NtxIndex* Table::index(int n) const {
  if (n < 1 || n > static_cast<int>(indexes_.size())) return nullptr;
  return indexes_[n - 1]->ntx.get();
}

// ---------------------------------------------------------------- locks

bool Table::record_locked() const {
  if (access_ == Access::kExclusive || file_locked_) return true;
  return !eof_ &&
         std::find(record_locks_.begin(), record_locks_.end(), recno_) != record_locks_.end();
}

void Table::unlock_range(std::uint64_t start, std::uint64_t length) {
  dbf_->file().unlock(start, length);
}

void Table::release_record_locks() {
  for (std::uint32_t r : record_locks_) unlock_range(kRecordLockBase + r, 1);
  record_locks_.clear();
}

bool Table::lock_record() {
  flush_record();
  if (eof_) return false;
  if (file_locked_) return true;
  if (record_locks_.size() == 1 && record_locks_[0] == recno_) return true;
  release_record_locks();
  if (!dbf_->file().try_lock(kRecordLockBase + recno_, 1, LockKind::kWrite)) return false;
  record_locks_.push_back(recno_);
  load(recno_);  // what the last holder wrote
  return true;
}

bool Table::lock_file() {
  flush_record();
  if (file_locked_) return true;
  release_record_locks();
  if (!dbf_->file().try_lock(kFileLockOffset, kFileLockLength, LockKind::kWrite)) return false;
  file_locked_ = true;
  if (!eof_) load(recno_);
  return true;
}

void Table::unlock() {
  const auto release = [this] {
    if (file_locked_) {
      unlock_range(kFileLockOffset, kFileLockLength);
      file_locked_ = false;
    }
    release_record_locks();
  };
  // The locks go even when the buffer cannot be written: the caller learns
  // of the fault, and nobody else is kept waiting for it.
  try {
    commit();
  } catch (...) {
    release();
    throw;
  }
  release();
}

}  // namespace dz::xbase
