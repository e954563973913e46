// What the register's scenarios share: an installation without demo data
// started by the real start-up, customers, mash kinds and jobs added to its
// open tables, and a job put into the record buffer as the job form holds
// it.
#pragma once

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "core/cp852.h"
#include "core/decimal.h"
#include "data/record_buffer.h"
#include "data/record_ops.h"
#include "data/tables.h"
#include "data/typed_table.h"
#include "support/installed_session.h"
#include "support/table_rows.h"

namespace dz {
// Failures show the numbers, not their bytes.
inline void PrintTo(const Decimal& value, std::ostream* os) {
  *os << value.to_string(4);
}
}  // namespace dz

namespace dz::reg::testing {

using dz::testing::Row;

inline Decimal d(const char* text) {
  return Decimal::parse(text).value();
}
inline xbase::Value n(const char* text) {
  return xbase::Value(d(text));
}
inline xbase::Value t(std::string_view text) {
  return xbase::Value(std::string(text));
}
inline xbase::Value day(int y, int m, int dd) {
  return xbase::Value(*Date::from_ymd(y, m, dd));
}

class RegisterTest : public ::testing::Test {
 protected:
  explicit RegisterTest(dz::testing::InstalledSession::Options options = {.demo_data = false})
      : inst(options) {}

  // Appends rows to the open table `table`; the table stays where it was.
  void add(std::string_view table, const std::vector<Row>& rows) {
    xbase::Table& tab = data::table_in_area(s.data, data::table_spec(table).work_area);
    const std::uint32_t at = tab.recno();
    for (const Row& row : rows) {
      tab.append_blank();
      for (const auto& [name, value] : row) tab.put(name, value);
    }
    tab.commit();
    tab.go_to(at);
  }

  // The job form's buffer of a new job holding `fields`.
  void new_job(const Row& fields) {
    s.set_context("divavo");
    data::INI(s.data);
    set(fields);
  }
  // The job of receipt `receipt` read into the buffer, the register on it.
  void open_job(std::string_view receipt) {
    s.set_context("divavo");
    xbase::Table& jobs = data::current_table(s.data);
    jobs.set_order(1);
    ASSERT_TRUE(jobs.seek(receipt)) << receipt;
    data::BEOLV(s.data);
  }
  void set(const Row& fields) {
    for (const auto& [name, value] : fields) s.buffer().set("X" + name, value);
  }

  // The trimmed field of the register's job of receipt `receipt`.
  std::string job_field(std::string_view receipt, std::string_view field) {
    xbase::Table& jobs = data::table_in_area(s.data, data::divavo::kArea);
    const std::uint32_t at = jobs.recno();
    std::string value;
    for (std::uint32_t r = 1; r <= jobs.record_count(); ++r) {
      jobs.go_to(r);
      if (trim(jobs.raw(jobs.field_index("AVBIZSZAM"))) == receipt)
        value = std::string(trim(jobs.raw(jobs.field_index(field))));
    }
    jobs.go_to(at);
    return value;
  }

  // Three members of household "07": the first and the third have spirit
  // distilled elsewhere. Bodó has no household; 2005 and 2009 are not
  // customers. Jobs 1 to 6 (certificates of 1 to 6 January): 3 is
  // cancelled, 4 unprinted; 7 was printed by this version.
  void add_household() {
    add("vevo", {
                    {{"VSZKOD", t("2001")},
                     {"VSZNEV", t("Ács Béla"_cp)},
                     {"HTART", t("07")},
                     {"MHLF1", n("2.0")},
                     {"MASH1", t("május, Encs"_cp)}},
                    {{"VSZKOD", t("2002")}, {"VSZNEV", t("Ács Béláné"_cp)}, {"HTART", t("07")}},
                    {{"VSZKOD", t("2003")},
                     {"VSZNEV", t("Ács Ildikó"_cp)},
                     {"HTART", t("07")},
                     {"MHLF3", n("5.0")},
                     {"MNHLF3", n("1.0")},
                     {"MASH3", t("június, Vizsoly"_cp)}},
                    {{"VSZKOD", t("2004")}, {"VSZNEV", t("Bodó Géza"_cp)}},
                });
    Row cancelled = job(3, "2001", "I", "20.0", "0");
    cancelled.push_back({"SZARVDAT", day(2024, 2, 1)});
    Row frozen = job(7, "2005", "I", "3.0", "1.0");
    frozen.insert(frozen.end(), {{"VRZ", t("V02. 02")},
                                 {"KIGHLF", n("11.1")},
                                 {"SZESZADO", n("12345")},
                                 {"BFOZDIJ", n("6789")},
                                 {"KI_L1", n("10.0")},
                                 {"KI_HLF1", n("4.0")}});
    add("divavo", {job(1, "2001", "I", "10.0", "0"), job(2, "2002", "I", "4.0", "0"), cancelled,
                   job(4, "2002", " ", "20.0", "0"), job(5, "2004", "I", "40.0", "0"),
                   job(6, "2003", "I", "1.0", "0.5"), frozen});
  }

  // Job `number` (receipt BF000nn, certificate SZ0000nn of nn January).
  static Row job(int number, const char* customer, const char* printed, const char* reduced,
                 const char* general) {
    const std::string nn = std::to_string(100 + number).substr(1);
    return Row{{"AVBIZSZAM", t("BF000" + nn)},
               {"SZARMIG", t("SZ0000" + nn)},
               {"SZARMDAT", day(2024, 1, number)},
               {"VSZKOD", t(customer)},
               {"NY", t(printed)},
               {"KDVHLF", n(reduced)},
               {"NRMHLF", n(general)}};
  }

  void type(std::initializer_list<term::Key> keys) { inst.type(keys); }
  bool showed(std::string_view cp852) const { return inst.showed(cp852); }

  dz::testing::InstalledSession inst;
  session::Session& s = inst.session();
};

}  // namespace dz::reg::testing
