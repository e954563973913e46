#include "setup/workstations.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <memory>
#include <sstream>

#include "core/cp852.h"
#include "core/text.h"
#include "data/field_text.h"
#include "online/crypto.h"
#include "session/settings.h"
#include "setup/setup.h"
#include "xbase/error.h"
#include "xbase/table.h"

namespace dz::setup {
namespace {

namespace fs = std::filesystem;
using xbase::Table;

constexpr std::string_view kLargeScreen = "N";
// The technical user's password as its hash, which is all the service needs.
constexpr std::string_view kPasswordHash = "JELSZOHASH";

std::unique_ptr<Table> open_exclusive(const fs::path& dbf) {
  auto opened = Table::open(xbase::resolve_file_name(dbf), xbase::Access::kExclusive);
  if (opened.status == xbase::OpenStatus::kInUse)
    throw SetupError(dbf.filename().string() +
                     " is in use: close the program on every workstation first");
  if (opened.status != xbase::OpenStatus::kOk) throw SetupError(opened.message);
  return std::move(opened.table);
}

using data::trimmed_text;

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
  if (i < 0) throw SetupError(t.path().filename().string() + " has no field " + std::string(field));
  t.put(i, xbase::Value(std::string(value)));
}

void write_param_values(Table& param, const WorkstationValues& v) {
  if (v.user) put_text(param, "AZON", *v.user);
  if (v.printer) put_text(param, "NYPORT", *v.printer);
  if (v.large_screen) put_text(param, "KEPMER", *v.large_screen ? kLargeScreen : "");
}

// The right code goes into the column of the workstation, which a new
// workstation first gets.
void write_right_code(const fs::path& root, std::string_view code, std::string_view right_code) {
  const fs::path file = xbase::resolve_file_name(root / (std::string(kProgramTable) + ".dbf"));
  const std::string column = "U" + std::string(code);
  {
    auto rights = open_exclusive(file);
    if (program_row(*rights) == 0)
      throw SetupError(file.filename().string() + " has no row " + std::string(kProgramRow));
    if (rights->field_index(column) < 0) {
      xbase::Structure wider = rights->structure();
      wider.push_back({column, xbase::FieldType::kCharacter, 1});
      rights.reset();
      Table::restructure(file, wider);
    }
  }
  auto rights = open_exclusive(file);
  rights->go_to(program_row(*rights));
  put_text(*rights, column, right_code);
  rights->commit();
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
  {
    auto param = open_exclusive(root / "param.dbf");
    check_values(v, param->field(param->field_index("AZON")).width);
    if (find_record(*param, code) != 0)
      throw SetupError("workstation " + std::string(code) + " exists already");
  }
  write_right_code(root, code, *v.right_code);
  auto param = open_exclusive(root / "param.dbf");
  param->append_blank();
  put_text(*param, "US", code);
  write_param_values(*param, v);
  param->commit();
}

void change_workstation(const fs::path& root, std::string_view code,
                        const WorkstationValues& values) {
  check_code(code);
  {
    auto param = open_exclusive(root / "param.dbf");
    check_values(values, param->field(param->field_index("AZON")).width);
    if (find_record(*param, code) == 0)
      throw SetupError("there is no workstation " + std::string(code));
  }
  if (values.right_code) write_right_code(root, code, *values.right_code);
  auto param = open_exclusive(root / "param.dbf");
  param->go_to(find_record(*param, code));
  write_param_values(*param, values);
  param->commit();
}

void set_technical_user(const fs::path& root, std::string_view code, const TechnicalUser& user) {
  check_code(code);
  if (user.login.empty() || user.password.empty() || user.signing_key.empty() ||
      user.exchange_key.empty())
    throw SetupError("the technical user needs its login, password, signing key and exchange key");
  const fs::path file = xbase::resolve_file_name(root / "param.dbf");
  {
    auto param = open_exclusive(file);
    if (find_record(*param, code) == 0)
      throw SetupError("there is no workstation " + std::string(code));
    if (param->field_index(kPasswordHash) < 0) {
      xbase::Structure wider = param->structure();
      wider.push_back({std::string(kPasswordHash), xbase::FieldType::kCharacter, 128});
      param.reset();
      Table::restructure(file, wider);
    }
  }
  auto param = open_exclusive(file);
  for (const auto& [field, value] :
       {std::pair{"LOGIN", &user.login}, std::pair{"XMLKULCS", &user.signing_key},
        std::pair{"TECHKULCS", &user.exchange_key}}) {
    const int width = param->field(param->field_index(field)).width;
    if (value->size() > static_cast<std::size_t>(width))
      throw SetupError(std::string(field) + " holds " + std::to_string(width) + " characters");
  }
  param->go_to(find_record(*param, code));
  put_text(*param, "LOGIN", user.login);
  put_text(*param, "XMLKULCS", user.signing_key);
  put_text(*param, "TECHKULCS", user.exchange_key);
  put_text(*param, "PASSWORD", "");
  put_text(*param, kPasswordHash, online::sha512_hex(user.password));
  param->commit();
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
  const fs::path temp = file.string() + ".new";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out << text;
    out.flush();
    if (!out) throw SetupError(temp.string() + ": cannot be written");
  }
  std::error_code ec;
  fs::rename(temp, file, ec);
  if (ec) throw SetupError(file.string() + ": cannot be replaced: " + ec.message());
}

}  // namespace dz::setup
