// dbtool: looks into tables and their indexes from the command line.
//
// Users run it on data they bring from elsewhere; the tests run it to read
// what the program wrote. Everything it prints is UTF-8; the tables hold
// code page 852, and arguments (keys, expressions) are taken as UTF-8.
#include <algorithm>
#include <cstdio>
#include <iostream>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "core/command_line.h"
#include "core/text.h"
#include "core/utf8_path.h"
#include "data/hungord.h"
#include "xbase/error.h"
#include "xbase/key_expr.h"
#include "xbase/ntx_index.h"
#include "xbase/table.h"

namespace {

using namespace dz;
using namespace dz::xbase;
namespace fs = std::filesystem;

// Exit statuses, as --help lists them.
constexpr int kOk = 0;
// The same status serves a seek that finds nothing and a check that finds faults.
constexpr int kNotFound = 1;  // seek found nothing; check found faults
constexpr int kUsage = 2;
constexpr int kFileError = 3;

// Printed by main for --help, -h or help, before any other work.
constexpr const char* kHelp = R"(dbtool: look into dBASE III tables and their NTX indexes

Usage:
  dbtool struct T.dbf
      The table's fields (name, type, width, decimals) and record count.
  dbtool dump T.dbf [--order I.ntx] [--deleted] [--csv]
      Every record, one line each, in file order or in the order of I.ntx
      (then only the records the index holds).
      Plain form: a first line naming the fields, then per record its
      number, '*' when marked deleted, and the fields, separated by '|';
      character fields without trailing blanks, dates as yyyy.mm.dd.
      Records marked deleted are left out unless --deleted is given.
      --csv: the form for comparing and scripts: record number, '*' or blank, every
      field as stored (blanks kept), numbers with the field's decimals,
      dates YYYYMMDD (blank when empty), logicals T/F, memo text with
      carriage return written \r and line feed \n. Always every record,
      deleted ones included (their flag says so); no header line.
  dbtool seek T.dbf I.ntx KEY
      Prints the first record whose index key begins with KEY (compared
      with the stored key bytes, so a HUNGORD index wants the collation
      key), or says it is not found.
  dbtool check T.dbf I.ntx...
      Checks each index against the table: the tree is well formed, every
      record that qualifies (FOR condition, first record of a key for a
      unique index) is in it exactly once, with the key its record gives,
      in key order. Prints each fault found, or that the index is sound.
  dbtool index T.dbf OUT.ntx EXPR [--for COND] [--unique]
      Builds an index on the key expression EXPR (stored as written).
  dbtool pack T.dbf [I.ntx...]
      Removes the records marked deleted; the indexes named are rebuilt.
  dbtool --help

Exit status:
  0  done; the index checked is sound; the key was found
  1  seek: the key was not found; check: a fault was found
  2  wrong usage (unknown command or option, bad expression)
  3  a file could not be opened, read or written, or is damaged
Errors go to the standard error output, naming the file.
)";

// main turns it into exit status 2, with a pointer to --help.
class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// main turns it into exit status 3. open_table throws it with Table::open's message.
class FileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The command line: positional arguments and the options each command knows.
struct Args {
  // Arguments that do not start with "--", in order; the first is always the table.
  std::vector<std::string> positional;
  // Keyed by the option as typed, dashes included. A repeated option keeps its last value.
  std::map<std::string, std::string> options;  // "--csv" -> "" ; "--for" -> value

  bool flag(const std::string& name) const { return options.count(name) > 0; }
  // nullopt only when the option was not given. A valued option given as "" returns "".
  std::optional<std::string> value(const std::string& name) const {
    auto it = options.find(name);
    if (it == options.end()) return std::nullopt;
    return it->second;
  }
};

// `args` are the arguments after the program's name, the command first.
Args parse(const std::vector<std::string>& args, const std::vector<std::string>& flags,
           const std::vector<std::string>& valued) {
  Args a;
  // Starts at 1 to skip the command. A valued option takes the next argument whatever it is:
  // "--order --csv" sets the order to "--csv".
  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg.rfind("--", 0) == 0) {
      if (std::find(flags.begin(), flags.end(), arg) != flags.end()) {
        a.options[arg] = "";
      } else if (std::find(valued.begin(), valued.end(), arg) != valued.end()) {
        // A valued option as the last argument has nothing to take.
        if (i + 1 >= args.size()) throw UsageError(arg + " needs a value");
        a.options[arg] = args[++i];
      } else {
        // Only the options listed for the command are accepted; any other "--" word is a usage
        // error.
        throw UsageError("unknown option " + arg);
      }
    } else {
      a.positional.push_back(arg);
    }
  }
  return a;
}

// Both bounds count; 1000 stands for "any number" in check and pack.
void require_count(const Args& a, std::size_t at_least, std::size_t at_most) {
  if (a.positional.size() < at_least || a.positional.size() > at_most)
    throw UsageError("wrong number of arguments");
}

// Keys and expressions are compared with code page 852 bytes, so they are converted first. A
// character outside that code page is the user's mistake, so it gives exit 2.
std::string from_utf8(const std::string& text) {
  try {
    return utf8_to_cp852(text);
  } catch (const ConversionError&) {
    throw UsageError("\"" + text + "\" has characters code page 852 does not hold");
  }
}

// The name is taken as UTF-8. Any status but kOk becomes a FileError carrying the table's own
// message.
std::unique_ptr<Table> open_table(const std::string& name, Access access) {
  auto result = Table::open(utf8_path(name), access);
  if (result.status != OpenStatus::kOk) throw FileError(result.message);
  return std::move(result.table);
}

// ---- showing records --------------------------------------------------------

std::string escape_memo(std::string_view text) {
  // CR and LF become the two-character \r and \n, so a memo keeps to one output line. Other bytes
  // stay in code page 852 until record_line converts them.
  std::string out;
  for (char c : text) {
    if (c == '\r')
      out += "\\r";
    else if (c == '\n')
      out += "\\n";
    else
      out += c;
  }
  return out;
}

// Returns code page 852 text; record_line converts the finished line.
std::string field_text(const Table& t, int i, bool csv) {
  const FieldDef& f = t.field(i);
  switch (f.type) {
    case FieldType::kCharacter:
      // CSV keeps trailing blanks so the width as stored shows.
      return csv ? std::string(t.raw(i)) : std::string(trim_right(t.raw(i)));
    case FieldType::kNumeric:
      return std::get<Decimal>(t.get(i)).to_string(f.decimals);
    case FieldType::kDate: {
      const Date d = std::get<Date>(t.get(i));
      // An empty date prints its stored blanks in CSV; otherwise it is YYYYMMDD. The plain form
      // uses Date::to_string.
      if (csv) return d.empty() ? std::string(t.raw(i)) : d.to_dbf();
      return d.to_string();
    }
    case FieldType::kLogical:
      // Whatever get gives as false prints F, so a logical is never empty here.
      return std::get<bool>(t.get(i)) ? "T" : "F";
    case FieldType::kMemo:
      return escape_memo(t.memo(i));
  }
  // Reached only for a type outside the five handled.
  return {};
}

std::string record_line(const Table& t, bool csv) {
  // For example "12|*" for deleted record 12, or "12| " for a live one.
  std::string line = std::to_string(t.recno()) + "|" + (t.deleted() ? "*" : " ");
  for (int i = 0; i < static_cast<int>(t.structure().size()); ++i)
    line += "|" + field_text(t, i, csv);
  return cp852_to_utf8(line);
}

// Its columns line up with record_line: "#" over the number, "*" over the flag, then the field
// names.
std::string header_line(const Table& t) {
  std::string line = "#|*";
  for (const FieldDef& f : t.structure()) line += "|" + f.name;
  return cp852_to_utf8(line);
}

// ---- commands ------------------------------------------------------------------

int cmd_struct(const Args& a) {
  require_count(a, 1, 1);
  auto t = open_table(a.positional[0], Access::kShared);
  std::printf("%s: %u records, %zu fields\n", path_utf8(t->path().filename()).c_str(),
              t->record_count(), t->structure().size());
  int n = 0;
  for (const FieldDef& f : t->structure())
    std::printf("%3d  %-10s %c %4d %3d\n", ++n, cp852_to_utf8(f.name).c_str(),
                static_cast<char>(f.type), f.width, f.decimals);
  return kOk;
}

int cmd_dump(const Args& a) {
  require_count(a, 1, 1);
  const bool csv = a.flag("--csv");
  // CSV always includes deleted records, as --help says.
  const bool with_deleted = csv || a.flag("--deleted");
  auto t = open_table(a.positional[0], Access::kShared);
  // Order 1 makes go_top and skip follow the index, so only the records it holds are listed.
  if (auto order = a.value("--order")) {
    t->open_index(*order);
    t->set_order(1);
  }
  // CSV has no header line, so its lines can be compared as they are.
  if (!csv) std::cout << header_line(*t) << '\n';
  for (t->go_top(); !t->eof(); t->skip()) {
    if (!with_deleted && t->deleted()) continue;
    std::cout << record_line(*t, csv) << '\n';
  }
  return kOk;
}

int cmd_seek(const Args& a) {
  require_count(a, 3, 3);
  auto t = open_table(a.positional[0], Access::kShared);
  t->open_index(utf8_path(a.positional[1]));
  t->set_order(1);
  // The key is compared with the stored key bytes. The message repeats the key as the user typed
  // it, in UTF-8.
  if (!t->seek(from_utf8(a.positional[2]))) {
    std::cout << "not found: " << a.positional[2] << '\n';
    return kNotFound;
  }
  std::cout << header_line(*t) << '\n' << record_line(*t, false) << '\n';
  return kOk;
}

// Faults of one index against its table; empty when sound.
std::vector<std::string> check_index(Table& t, const fs::path& ntx_name) {
  const fs::path ntx = resolve_file_name(ntx_name);
  std::unique_ptr<NtxIndex> index;
  try {
    // A failed open becomes a single fault rather than an exception, so cmd_check goes on with the
    // next index.
    index = NtxIndex::open(ntx, false);
  } catch (const XbaseError& e) {
    return {e.fault()};
  }
  // An index of another table names fields this one lacks: that alone is
  // said, rather than every record number it holds beyond this table.
  std::optional<KeyExpression> key, condition;
  try {
    // Compiled against this table's fields; a field this table lacks raises invalid_argument,
    // reported once.
    key = KeyExpression::compile(index->expression(), t.structure(), t.alias());
    if (!index->for_condition().empty())
      condition =
          KeyExpression::compile_condition(index->for_condition(), t.structure(), t.alias());
  } catch (const std::invalid_argument& e) {
    return {std::string("the index's ") + e.what()};
  }
  // Entries are compared with the table only when the tree check found nothing wrong.
  std::vector<std::string> faults = index->check(t.record_count());
  if (!faults.empty()) return faults;
  // A key size mismatch is added, but the entries are still compared.
  if (key->key_size() != index->key_size())
    faults.push_back("key size " + std::to_string(index->key_size()) + " in the header, " +
                     std::to_string(key->key_size()) + " from the expression");

  // What the index should hold, by record number.
  std::map<std::uint32_t, std::string> wanted;
  // For a unique index only the first record met with each key is wanted. If records 3 and 7 both
  // give "ALMA", only 3 should be indexed.
  std::map<std::string, std::uint32_t> first_of_key;
  for (t.go_top(); !t.eof(); t.skip()) {
    // Records failing the FOR condition should not be in the index.
    if (condition && !condition->test(t)) continue;
    std::string k = key->key(t);
    if (index->unique()) {
      if (first_of_key.count(k)) continue;
      first_of_key[k] = t.recno();
    }
    wanted[t.recno()] = std::move(k);
  }

  // Entries are counted per record. The second occurrence gives the duplicate fault, and that
  // entry is not compared.
  std::map<std::uint32_t, int> seen;
  for (const IndexEntry& e : index->entries()) {
    if (++seen[e.recno] == 2) {
      faults.push_back("record " + std::to_string(e.recno) + " is in the index more than once");
      continue;
    }
    auto it = wanted.find(e.recno);
    if (it == wanted.end()) {
      faults.push_back("record " + std::to_string(e.recno) + " is in the index but " +
                       (condition ? "does not meet the condition" : "should not be") +
                       (index->unique() ? " (or is not the first of its key)" : ""));
    } else if (it->second != e.key) {
      faults.push_back("record " + std::to_string(e.recno) + " has the key \"" + e.key +
                       "\" in the index, \"" + it->second + "\" in the table");
    }
  }
  // Wanted records that no entry named are missing.
  for (const auto& [recno, k] : wanted)
    if (!seen.count(recno))
      faults.push_back("record " + std::to_string(recno) + " (key \"" + k +
                       "\") is missing from the index");
  // No more than 50 faults are kept per index.
  if (faults.size() > 50) faults.resize(50);
  return faults;
}

int cmd_check(const Args& a) {
  // The table and at least one index.
  require_count(a, 2, 1000);
  auto t = open_table(a.positional[0], Access::kShared);
  int status = kOk;
  for (std::size_t i = 1; i < a.positional.size(); ++i) {
    const std::string name = path_utf8(utf8_path(a.positional[i]).filename());
    const auto faults = check_index(*t, utf8_path(a.positional[i]));
    if (faults.empty()) {
      std::cout << name << ": sound\n";
      continue;
    }
    // One faulty index sets status 1, and the remaining indexes are still checked.
    status = kNotFound;
    // Faults quote keys in code page 852, so they are converted for printing.
    for (const auto& f : faults) std::cout << name << ": " << cp852_to_utf8(f) << '\n';
  }
  return status;
}

int cmd_index(const Args& a) {
  require_count(a, 3, 3);
  auto t = open_table(a.positional[0], Access::kExclusive);
  const std::string expression = from_utf8(a.positional[2]);
  // Without --for the condition is empty, which means none.
  const std::string condition = from_utf8(a.value("--for").value_or(""));
  try {
    // Compiled only to check the expressions: a bad one is a usage error, raised before any index
    // file is written.
    KeyExpression::compile(expression, t->structure(), t->alias());
    if (!condition.empty()) KeyExpression::compile_condition(condition, t->structure(), t->alias());
  } catch (const std::invalid_argument& e) {
    throw UsageError(cp852_to_utf8(e.what()));
  }
  t->create_index(utf8_path(a.positional[1]), expression, condition, a.flag("--unique"));
  std::cout << path_utf8(utf8_path(a.positional[1]).filename()) << ": " << t->index(1)->size()
            << " keys\n";
  return kOk;
}

int cmd_pack(const Args& a) {
  require_count(a, 1, 1000);
  auto t = open_table(a.positional[0], Access::kExclusive);
  // Each named index is opened so that pack rebuilds it.
  for (std::size_t i = 1; i < a.positional.size(); ++i) t->open_index(utf8_path(a.positional[i]));
  // For example, 10 records with 3 deleted prints "7 records, 3 removed".
  const std::uint32_t before = t->record_count();
  t->pack();
  std::cout << path_utf8(t->path().filename()) << ": " << t->record_count() << " records, "
            << before - t->record_count() << " removed\n";
  return kOk;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args = dz::utf8_arguments(argc, argv);
  // The arguments hold no program name; the first one is the command.
  const std::string command = args.empty() ? "" : args.front();
  if (command == "--help" || command == "-h" || command == "help") {
    std::cout << kHelp;
    return kOk;
  }
  // Done after the help check and before any command compiles an expression or opens an index.
  dz::data::register_key_functions();
  try {
    if (command == "struct") return cmd_struct(parse(args, {}, {}));
    if (command == "dump") return cmd_dump(parse(args, {"--deleted", "--csv"}, {"--order"}));
    if (command == "seek") return cmd_seek(parse(args, {}, {}));
    if (command == "check") return cmd_check(parse(args, {}, {}));
    if (command == "index") return cmd_index(parse(args, {"--unique"}, {"--for"}));
    if (command == "pack") return cmd_pack(parse(args, {}, {}));
    throw UsageError(command.empty() ? "no command given" : "unknown command " + command);
  } catch (const UsageError& e) {
    std::cerr << "dbtool: " << e.what() << "\n(dbtool --help lists the commands)\n";
    return kUsage;
  } catch (const FileError& e) {
    std::cerr << "dbtool: " << e.what() << '\n';
    return kFileError;
  } catch (const XbaseError& e) {
    std::cerr << "dbtool: " << cp852_to_utf8(e.what()) << '\n';
    return kFileError;
  } catch (const std::exception& e) {
    std::cerr << "dbtool: " << e.what() << '\n';
    return kFileError;
  }
}
