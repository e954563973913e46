#include "setup/workstations.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>

#include "core/cp852.h"
#include "core/text.h"
#include "core/utf8_path.h"
#include "data/access.h"
#include "data/field_text.h"
#include "online/crypto.h"
#include "online/technical_user.h"
#include "session/settings.h"
#include "setup/setup.h"
#include "xbase/error.h"
#include "xbase/table.h"

namespace dz::setup {
namespace {

namespace fs = std::filesystem;
using xbase::Table;

constexpr std::string_view kLargeScreen = "N";
// The technical user's secrets an older record of param keeps: the plain
// password, its hash, and the two keys.
constexpr std::string_view kPassword = "PASSWORD";
constexpr std::string_view kPasswordHash = "JELSZOHASH";
constexpr std::string_view kSigningKey = "XMLKULCS";
constexpr std::string_view kExchangeKey = "TECHKULCS";

// The program's time limit of a lock: five seconds in half-second tries.
constexpr double kLockSeconds = 5;

std::unique_ptr<Table> open_exclusive(const fs::path& dbf) {
  auto opened = Table::open(xbase::resolve_file_name(dbf), xbase::Access::kExclusive);
  if (opened.status == xbase::OpenStatus::kInUse)
    throw SetupError(path_utf8(dbf.filename()) +
                     " is in use: close the program on every workstation first");
  if (opened.status != xbase::OpenStatus::kOk) throw SetupError(opened.message);
  return std::move(opened.table);
}

using data::trimmed_text;

// Takes a lock within the time limit: a program that ignores open modes may
// still hold one. Refused, nothing has been written yet.
void lock_or_refuse(Table& t, const char* what, const std::function<bool()>& take) {
  if (!data::retry_for(kLockSeconds, data::sleep_waiter, take))
    throw SetupError(path_utf8(t.path().filename()) + " is in use: another program holds " +
                     std::string(what) + "; nothing was changed");
}

void lock_record_or_refuse(Table& t, std::uint32_t recno) {
  t.go_to(recno);
  lock_or_refuse(t, "a lock on its record", [&t] { return t.lock_record(); });
}

void lock_file_or_refuse(Table& t) {
  lock_or_refuse(t, "a lock on it", [&t] { return t.lock_file(); });
}

// Rewrites the table with one more field, which nobody may be locking.
void add_field(std::unique_ptr<Table>& t, const xbase::FieldDef& field) {
  const fs::path file = t->path();
  xbase::Structure wider = t->structure();
  wider.push_back(field);
  t.reset();
  try {
    Table::restructure(file, wider);
  } catch (const xbase::XbaseError& e) {
    throw SetupError(e.what());
  }
  t = open_exclusive(file);
}

// The record of `code` in `param`, 0 when there is none.
std::uint32_t find_record(Table& param, std::string_view code) {
  for (std::uint32_t r = 1; r <= param.record_count(); ++r) {
    param.go_to(r);
    if (!param.deleted() && trimmed_text(param, "US") == code) return r;
  }
  return 0;
}

// The program table's row of this program, 0 when there is none.
std::uint32_t program_row(Table& rights) {
  for (std::uint32_t r = 1; r <= rights.record_count(); ++r) {
    rights.go_to(r);
    if (!rights.deleted() && trimmed_text(rights, "PRGNEV") == kProgramRow) return r;
  }
  return 0;
}

void check_code(std::string_view code) {
  const bool valid = code.size() == 2 && std::all_of(code.begin(), code.end(), [](char c) {
                       return std::isdigit(static_cast<unsigned char>(c));
                     });
  if (!valid) throw SetupError("a workstation code is two digits, like 01");
}

void check_values(const WorkstationValues& v, int user_width) {
  if (v.user && (trim(*v.user).empty() || v.user->size() > static_cast<std::size_t>(user_width)))
    throw SetupError("the user's name has 1 to " + std::to_string(user_width) + " characters");
  if (v.right_code &&
      (v.right_code->size() != 1 || !std::isdigit(static_cast<unsigned char>((*v.right_code)[0])) ||
       *v.right_code == "0"))
    throw SetupError("the right code is one digit from 1 (every right) to 9 (the fewest)");
  static const std::vector<std::string> printers = {"1", "2", "3", "W", "D", "L"};
  if (v.printer && std::find(printers.begin(), printers.end(), *v.printer) == printers.end())
    throw SetupError("the printer code is 1, 2 or 3 (a printer port), W, D or L");
}

void put_text(Table& t, std::string_view field, std::string_view value) {
  const int i = t.field_index(field);
  if (i < 0)
    throw SetupError(path_utf8(t.path().filename()) + " has no field " + std::string(field));
  t.put(i, xbase::Value(std::string(value)));
}

void write_param_values(Table& param, const WorkstationValues& v) {
  if (v.user) put_text(param, "AZON", *v.user);
  if (v.printer) put_text(param, "NYPORT", *v.printer);
  if (v.large_screen) put_text(param, "KEPMER", *v.large_screen ? kLargeScreen : "");
}

// The program table, with the lock a right code needs: the row's, or the
// whole table's when the workstation's column is still to be added.
struct Rights {
  std::unique_ptr<Table> table;
  std::uint32_t row = 0;
  std::string column;
  bool new_column = false;
};

Rights hold_rights(const fs::path& root, std::string_view code) {
  Rights r;
  r.table = open_exclusive(root / (std::string(kProgramTable) + ".dbf"));
  r.row = program_row(*r.table);
  if (r.row == 0)
    throw SetupError(path_utf8(r.table->path().filename()) + " has no row " +
                     std::string(kProgramRow));
  r.column = "U" + std::string(code);
  r.new_column = r.table->field_index(r.column) < 0;
  if (r.new_column)
    lock_file_or_refuse(*r.table);
  else
    lock_record_or_refuse(*r.table, r.row);
  return r;
}

// The right code goes into the column of the workstation, which a new
// workstation first gets.
void write_right_code(Rights& r, std::string_view right_code) {
  if (r.new_column) {
    add_field(r.table, {r.column, xbase::FieldType::kCharacter, 1});
    lock_record_or_refuse(*r.table, r.row);
  }
  put_text(*r.table, r.column, right_code);
  r.table->unlock();
}

}  // namespace

std::vector<Workstation> list_workstations(const fs::path& root) {
  auto param = open_exclusive(root / "param.dbf");
  auto rights = open_exclusive(root / (std::string(kProgramTable) + ".dbf"));
  const std::uint32_t row = program_row(*rights);
  std::vector<Workstation> out;
  for (std::uint32_t r = 1; r <= param->record_count(); ++r) {
    param->go_to(r);
    if (param->deleted()) continue;
    Workstation w;
    w.code = trimmed_text(*param, "US");
    w.user = trimmed_text(*param, "AZON");
    w.printer = trimmed_text(*param, "NYPORT");
    w.large_screen = trimmed_text(*param, "KEPMER") == kLargeScreen;
    if (row) {
      rights->go_to(row);
      w.right_code = trimmed_text(*rights, "U" + w.code);
    }
    out.push_back(std::move(w));
  }
  return out;
}

void add_workstation(const fs::path& root, std::string_view code, const WorkstationValues& values) {
  check_code(code);
  if (!values.user) throw SetupError("a new workstation needs its user's name (--user)");
  WorkstationValues v = values;
  if (!v.right_code) v.right_code = "2";
  if (!v.printer) v.printer = "W";
  if (!v.large_screen) v.large_screen = false;
  auto param = open_exclusive(root / "param.dbf");
  check_values(v, param->field(param->field_index("AZON")).width);
  if (find_record(*param, code) != 0)
    throw SetupError("workstation " + std::string(code) + " exists already");
  Rights rights = hold_rights(root, code);
  lock_or_refuse(*param, "the append lock or the new record's lock",
                 [&param] { return param->append_locked(); });
  // From here on the workstation's record exists; it goes again if the
  // right code cannot be written.
  try {
    write_right_code(rights, *v.right_code);
  } catch (...) {
    param->mark_deleted();
    param->unlock();
    throw;
  }
  put_text(*param, "US", code);
  write_param_values(*param, v);
  param->unlock();
}

void change_workstation(const fs::path& root, std::string_view code,
                        const WorkstationValues& values) {
  check_code(code);
  auto param = open_exclusive(root / "param.dbf");
  check_values(values, param->field(param->field_index("AZON")).width);
  const std::uint32_t record = find_record(*param, code);
  if (record == 0) throw SetupError("there is no workstation " + std::string(code));
  lock_record_or_refuse(*param, record);
  if (values.right_code) {
    Rights rights = hold_rights(root, code);
    write_right_code(rights, *values.right_code);
  }
  write_param_values(*param, values);
  param->unlock();
}

namespace {

// The secret fields of a record of `param` that the table has.
std::vector<std::string_view> secret_fields(const Table& param) {
  std::vector<std::string_view> fields;
  for (std::string_view field : {kPassword, kPasswordHash, kSigningKey, kExchangeKey})
    if (param.field_index(field) >= 0) fields.push_back(field);
  return fields;
}

std::string field_text(const Table& param, std::string_view field) {
  return param.field_index(field) < 0 ? std::string() : trimmed_text(param, field);
}

// The secrets the current record of `param` holds.
online::TechnicalUserSecrets secrets_of(const Table& param) {
  return online::record_secrets(field_text(param, kPasswordHash), field_text(param, kPassword),
                                field_text(param, kSigningKey), field_text(param, kExchangeKey));
}

void write_secrets_or_refuse(const fs::path& file, const online::TechnicalUserSecrets& secrets) {
  try {
    online::write_secrets(file, secrets);
  } catch (const std::system_error& e) {
    throw SetupError(std::string(e.what()) + "; nothing was changed in param.dbf");
  }
}

void blank_secrets(Table& param) {
  for (std::string_view field : secret_fields(param)) put_text(param, field, "");
}

}  // namespace

void set_technical_user(const fs::path& root, std::string_view code, const TechnicalUser& user) {
  check_code(code);
  if (user.login.empty() || user.password.empty() || user.signing_key.empty() ||
      user.exchange_key.empty())
    throw SetupError("the technical user needs its login, password, signing key and exchange key");
  auto param = open_exclusive(root / "param.dbf");
  const std::uint32_t record = find_record(*param, code);
  if (record == 0) throw SetupError("there is no workstation " + std::string(code));
  const int width = param->field(param->field_index("LOGIN")).width;
  if (user.login.size() > static_cast<std::size_t>(width))
    throw SetupError("LOGIN holds " + std::to_string(width) + " characters");
  lock_record_or_refuse(*param, record);
  write_secrets_or_refuse(online::secrets_file(online::installation_folder(root), code),
                          {online::sha512_hex(user.password), user.signing_key, user.exchange_key});
  put_text(*param, "LOGIN", user.login);
  blank_secrets(*param);
  param->unlock();
}

std::vector<std::string> move_technical_users(const fs::path& root) {
  auto param = open_exclusive(root / "param.dbf");
  const fs::path folder = online::installation_folder(root);
  // Every file is written before any record is blanked: a failure leaves
  // the secrets where they were.
  lock_file_or_refuse(*param);
  std::vector<std::pair<std::uint32_t, std::string>> moved;
  for (std::uint32_t r = 1; r <= param->record_count(); ++r) {
    param->go_to(r);
    if (param->deleted()) continue;
    const online::TechnicalUserSecrets secrets = secrets_of(*param);
    if (secrets.empty()) continue;
    const std::string code = trimmed_text(*param, "US");
    write_secrets_or_refuse(online::secrets_file(folder, code), secrets);
    moved.emplace_back(r, code);
  }
  std::vector<std::string> codes;
  for (const auto& [record, code] : moved) {
    param->go_to(record);
    blank_secrets(*param);
    codes.push_back(code);
  }
  param->unlock();
  return codes;
}

void set_access_code(const fs::path& root, std::string_view code) {
  if (code.size() != 8 || std::any_of(code.begin(), code.end(),
                                      [](char c) { return static_cast<unsigned char>(c) < 0x20; }))
    throw SetupError("the access code has 8 characters");
  const fs::path file = xbase::resolve_file_name(root / "durezezi.ini");
  std::string text;
  if (fs::exists(file)) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    text = all.str();
  } else {
    text = session::settings_file_text();
  }
  text = session::with_setting(text, "access_code_hash", session::hash_access_code(code));
  try {
    session::parse_settings(text);  // the program must be able to start with what is written
  } catch (const std::exception& e) {
    throw SetupError(cp852_to_utf8(e.what()));
  }
  // Written beside and renamed over, so the file is never half written.
  fs::path temp = file;
  temp += ".new";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out << text;
    out.flush();
    if (!out) throw SetupError(path_utf8(temp) + ": cannot be written");
  }
  std::error_code ec;
  fs::rename(temp, file, ec);
  if (ec) throw SetupError(path_utf8(file) + ": cannot be replaced: " + ec.message());
}

}  // namespace dz::setup
