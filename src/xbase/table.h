// A dBASE III table (.dbf with its .dbt memo file) opened in one work area.
//
// The current record lives in a buffer: put() changes the buffer, and the
// buffer is written back (indexes included) when the record pointer moves,
// on commit(), unlock(), append and when the table is closed. Readers in
// other processes see a change once it has been written back.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/date.h"
#include "core/decimal.h"
#include "core/file_names.h"
#include "core/utf8_path.h"
#include "xbase/error.h"
#include "xbase/file_system.h"
#include "xbase/key_expr.h"
#include "xbase/record_values.h"
#include "xbase/structure.h"

namespace dz::xbase {

class NtxIndex;
class DbfFile;
class DbtFile;

enum class OpenStatus {
  kOk,
  kNotFound,
  kInUse,  // another process holds the table in a conflicting mode
  kDamaged,
};

// C and M fields give the text as stored (code page 852, trailing blanks
// kept), N a Decimal (blank or unreadable text is zero), D a Date (empty when
// blank or not a real day), L a bool (T/t/Y/y are true).
using Value = std::variant<std::string, Decimal, Date, bool>;

// Table, memo and index files are found as core's file-name lookup finds
// them (BFOCEG.DBF for bfoceg.dbf; lower case when missing).
using ::dz::resolve_file_name;

class Table : public RecordSource {
 public:
  struct OpenResult {
    std::unique_ptr<Table> table;  // set only with kOk
    OpenStatus status;
    std::string message;  // names the file and the fault when not kOk
  };

  // The table and everything it opens later (memo file, indexes, copies)
  // reach their files through `files`, which must outlive it.
  //
  // ".dbf" is added when the name has no extension. The table file and its
  // memo file are marked open in `access` (file_lock.h), and so is every
  // index opened later; kInUse when another program holds a mark against
  // either file. Never throws for a missing, busy or damaged table: the
  // status tells.
  static OpenResult open(const std::filesystem::path& dbf, Access access,
                         FileSystem& files = default_file_system());
  // Writes an empty table (and its .dbt when there is a memo field) under a
  // lower-case name, replacing an existing one. Throws XbaseError.
  static void create(const std::filesystem::path& dbf, const Structure& structure,
                     FileSystem& files = default_file_system());
  // Rewrites a table that nobody has open in a new structure: records are
  // carried over as append_from() does (deleted flags kept), the new file is
  // renamed into place, the memo file is only ever appended to. Open indexes
  // are not touched; the caller rebuilds them. Throws XbaseError, also when
  // the table is open elsewhere or somebody holds a lock on it.
  static void restructure(const std::filesystem::path& dbf, const Structure& structure,
                          FileSystem& files = default_file_system());

  ~Table() override;
  Table(const Table&) = delete;
  Table& operator=(const Table&) = delete;

  const std::filesystem::path& path() const { return path_; }
  // The file name without its extension: the alias other programs give the
  // table, and may write in its key expressions (`VEVO->VSZKOD`).
  std::string alias() const { return path_utf8(path_.stem()); }
  const Structure& structure() const;
  Access access() const { return access_; }

  // RecordSource: fields by name (case-insensitive, -1 when absent), their
  // definitions and their stored bytes in the current record.
  int field_index(std::string_view name) const override;
  const FieldDef& field(int i) const override;
  std::string_view raw(int field) const override;

  // Navigation. Record numbers count from 1; at eof recno() is
  // record_count() + 1 and the fields read blank. Deleted records are
  // visited like any other.
  std::uint32_t record_count() const;
  std::uint32_t recno() const { return recno_; }
  bool eof() const { return eof_; }
  bool bof() const { return bof_; }
  bool found() const { return found_; }
  void go_top();
  void go_bottom();
  void go_to(std::uint32_t recno);  // in any order; out of range -> eof
  void skip(long n = 1);
  // Searches the controlling index. `key` may be shorter than the index key
  // and then matches as a prefix. Not found: eof, or with `soft` the next
  // higher key (found() stays false). Throws XbaseError without an order.
  bool seek(std::string_view key, bool soft = false);
  // Records failing the predicate are passed over by navigation; an empty
  // function removes the filter.
  void set_filter(std::function<bool(const Table&)> filter);

  // The current record. get/put by name throw XbaseError for an unknown
  // field; put throws for a value of the wrong kind or at eof. A memo field
  // reads and writes its text.
  Value get(int field) const;
  Value get(std::string_view name) const;
  void put(int field, const Value& value);
  void put(std::string_view name, const Value& value);
  std::string memo(int field) const;
  // Every field of the current record at once, into storage the caller
  // reuses from record to record (see record_values.h): the way for a scan
  // that reads every field.
  void decode(RecordValues& into) const;
  void set_memo(int field, std::string_view text);
  bool deleted() const;

  // A look at the records as stored, read `block_records` at a time, without
  // decoding a field or moving the record pointer (the buffer is written
  // first): the number of the first record in file order whose bytes
  // (deleted flag first) `match` accepts, 0 when none does. The way to learn
  // that a walk through the table has nothing to do.
  std::uint32_t find_stored(const std::function<bool(std::string_view record)>& match,
                            std::uint32_t block_records = kStoredBlockRecords);
  static constexpr std::uint32_t kStoredBlockRecords = 4096;
  // Where field `i` starts in a stored record.
  std::size_t field_offset(int i) const;
  // Whether any record carries the deleted flag.
  bool any_deleted();
  void mark_deleted();
  void recall();

  // Appends a blank record and makes it current. In shared use without the
  // file lock this takes the locks as append_locked() does and throws
  // XbaseError when they are not available.
  void append_blank();
  // Writes the buffer, the header and the indexes through to the files.
  void commit();
  // pack and zap need exclusive use (or the file lock). pack writes the
  // remaining records to a new file renamed into place; both rebuild the
  // open indexes and leave the table at the top. A pack that fails leaves
  // the table as it was; one interrupted after its rename leaves the open
  // indexes missing rather than pointing at the old record numbers. Where
  // the system will not replace an open file, the table's own file is closed
  // for the rename and opened again; when another program takes it in that
  // moment the table is left closed and XbaseError says so: nothing but
  // closing it is left to do then.
  void pack();
  void zap();
  void copy_structure_to(const std::filesystem::path& dbf) const;
  // The whole file (and its memo file) under the new name.
  void copy_to(const std::filesystem::path& dbf) const;
  // Appends every record of `source` in file order, fields matched by name:
  // a C field is cut or padded to its new width, an N field re-formatted to
  // its new width and decimals, a field whose type changed converted through
  // its text (D as YYYYMMDD) or left blank when that is impossible. Deleted
  // flags are carried over. The last appended record is current.
  void append_from(const Table& source);

  // Indexes; order n counts the open indexes from 1, 0 is natural order.
  // create_index builds the file, opens it and makes it the controlling one;
  // it refuses (XbaseError) to replace a file that another program has open.
  void create_index(const std::filesystem::path& ntx, std::string_view expression,
                    std::string_view for_condition = {}, bool unique = false);
  // Throws XbaseError when the file is damaged, its key does not compile or
  // another program holds a mark against it.
  void open_index(const std::filesystem::path& ntx);
  // As open_index, when `fits` accepts the file as it was read; false when
  // it does not, and the file is closed again unmarked and untouched.
  bool open_index_if(const std::filesystem::path& ntx,
                     const std::function<bool(const NtxIndex&)>& fits);
  void close_indexes();
  void reindex();
  void set_order(int n);
  int order() const { return order_; }
  const NtxIndex* index(int n) const;  // n from 1
  std::size_t index_count() const { return indexes_.size(); }

  // Locks that hold between processes and between tables of one process,
  // at the offsets of file_lock.h, taken in exclusive use as well. Each is
  // tried once; false when someone else holds a conflicting lock.
  bool lock_record();  // the current record; drops this table's previous record lock
  bool lock_file();    // every record, and so every append (see append_locked)
  // Takes the append lock and the lock of the record to be added, appends
  // a blank record that stays locked and releases the append lock. False,
  // with nothing written, when either lock is refused.
  bool append_locked();
  void unlock();  // every lock this table holds (the buffer is written first)
  // The current record may be changed: this table holds its lock or the
  // file lock, or has the table exclusively.
  bool record_locked() const;
  bool file_locked() const { return file_locked_; }

 private:
  struct OpenIndex;
  friend class IndexGuard;
  friend class RecordValues;

  Table();
  void load(std::uint32_t recno);
  void load_phantom();
  bool visible() const;
  bool step(bool forward);
  bool edge(bool top);
  bool exists(std::uint32_t recno) const;
  void check_index_entry(const OpenIndex& index, std::uint32_t recno) const;
  void check_writable() const;
  void require_exclusive(const char* what) const;
  int field_or_throw(std::string_view name) const;
  // The text a memo field's stored `pointer` names, in record `recno`.
  std::string memo_text(int field, std::string_view pointer, std::uint32_t recno) const;
  void begin_change();
  void flush_record();
  void append_here(std::uint32_t recno);
  void append_records(const Table& source, bool share_memo_blocks);
  void copy_undeleted(DbfFile& packed) const;
  // Opens the table's file again, exclusively, after it was closed for a
  // replacement that then failed.
  void reopen_after_failed_replace();
  void remove_index_files();
  void restore_index_files() noexcept;
  void rebuild_or_close_indexes();
  void scan(const std::function<void(const RecordSource&, std::uint32_t)>& visit) const;
  std::unique_ptr<OpenIndex> compile_index(const std::filesystem::path& file,
                                           std::unique_ptr<NtxIndex> ntx) const;
  void rebuild_indexes();
  void release_record_locks();
  void unlock_range(std::uint64_t start, std::uint64_t length);

  std::filesystem::path path_;
  Access access_ = Access::kExclusive;
  FileSystem* files_ = nullptr;
  std::unique_ptr<DbfFile> dbf_;
  std::unique_ptr<DbtFile> dbt_;
  mutable std::shared_ptr<const RecordLayout> layout_;  // made by the first decode
  std::vector<std::unique_ptr<OpenIndex>> indexes_;
  int order_ = 0;
  std::function<bool(const Table&)> filter_;

  std::string record_;  // the current record as stored
  // The index keys the record had when it was read (nullopt: not in that
  // index), taken at its first change.
  std::vector<std::optional<std::string>> old_keys_;
  std::uint32_t recno_ = 1;
  bool eof_ = true;
  bool bof_ = true;
  bool found_ = false;
  bool dirty_ = false;           // the buffer differs from the file
  bool keys_captured_ = false;   // old_keys_ holds the current record's keys
  bool is_new_ = false;          // appended: not in any index yet
  bool pending_append_ = false;  // appended in exclusive use, not yet in the file
  bool date_dirty_ = false;      // the header's update date is due
  bool file_locked_ = false;
  std::vector<std::uint32_t> record_locks_;
  // Records read ahead in exclusive use: cache_count_ of them from cache_first_.
  std::string cache_;
  std::uint32_t cache_first_ = 0;
  std::uint32_t cache_count_ = 0;
};

}  // namespace dz::xbase
