// The online reporting list over a small log against its reviewed print
// files: every selection, both orders, a month range of the invoices, one
// invoice typed short; and the page head's title for each.
#include "online/osalist.h"

#include "core/cp852.h"
#include "core/text.h"
#include "support/golden.h"
#include "support/scenario.h"

namespace dz::online {
namespace {

using dz::testing::expect_golden;
using dz::testing::read_bytes;
using dz::testing::Row;
namespace key = term::key;

// Wraps any text, including the empty string, as a string value, so that every field of a row goes
// into the table as text.
xbase::Value text(std::string_view v) {
  return xbase::Value(std::string(v));
}

// Fields are given by position in brace initialisers, so their order here fixes the meaning of
// each attempt below; outage date and time may be left out and stay empty.
struct Attempt {
  std::string_view no, TIP, TQTSTAMP, TRESP, IRTSTAMP, IRESP, TRANSID, ISTATUS, VRESULT, VMESSAGE;
  std::string_view outage_date = "", outage_time = "";
};

// The invoice number is padded on the left to six characters, so "123" is stored as "   123"; the
// query time and the "OK" response are filled only when ISTATUS is set, so an attempt that was
// never queried leaves both empty.
Row log_row(const Attempt& a) {
  const bool queried = !a.ISTATUS.empty();
  Row r{{"SZAMSZAM", text(pad_left(a.no, 6))},
        {"TIP", text(a.TIP)},
        {"TQTSTAMP", text(a.TQTSTAMP)},
        {"TRESP", text(a.TRESP)},
        {"IRTSTAMP", text(a.IRTSTAMP)},
        {"IRESP", text(a.IRESP)},
        {"TRANSID", text(a.TRANSID)},
        {"QRTSTAMP", text(queried ? "2024-03-02T08:00:09.123Z" : "")},
        {"QRESP", text(queried ? "OK" : "")},
        {"ISTATUS", text(a.ISTATUS)},
        {"VRESULT", text(a.VRESULT)},
        {"VMESSAGE", text(utf8_to_cp852(a.VMESSAGE))},
        {"UZEMZVT", text(a.outage_time)},
        {"EV", text("2024")}};
  // The outage date column is added only when a date is given, and the parse result is
  // dereferenced, so any date given must parse.
  if (!a.outage_date.empty()) r.push_back({"UZEMZVD", xbase::Value(*Date::parse(a.outage_date))});
  return r;
}

class OsalistTest : public ::testing::Test {
 protected:
  // Invoice 126, which appears in the log, is never added to the invoice table; each invoice here
  // has type "V " and the month that the month-range case filters on.
  void SetUp() override {
    dz::testing::empty_table(s, "osalog");
    dz::testing::empty_table(s, "szamla");
    for (const auto& [no, month] :
         {std::pair{"120", "05"}, std::pair{"121", "05"}, std::pair{"123", "03"},
          std::pair{"124", "04"}, std::pair{"125", "06"}})
      dz::testing::add_row(
          s, "szamla",
          Row{{"SZAMSZAM", text(pad_left(no, 6))}, {"TIPUS", text("V ")}, {"HONAP", text(month)}});
    const std::string_view t = "2024-03-02T08:00:00.000Z", i = "2024-03-02T08:00:01.500Z";
    // Attempt 123 appears twice, and attempt 125 has no token time at all; it is the third row
    // added.
    const Attempt attempts[] = {
        {"123", "", t, "OK", i, "OK", "SIMA1B2C3D4E5F6G", "ABORTED", "ERROR",
         "Az adószám nem létezik."},
        {"124", "", "2024-03-05T10:00:00.000Z", "HIBA", "", "", "", "", "", "Nincs NAV kapcsolat.",
         "2024.03.06", "11:30:00"},
        {"125", "", "", "", "", "", "", "", "", "sender ran, left nothing"},
        {"120", "U", "2024-03-01T07:00:00.000Z", "OK", i, "OK", "SIMB1B2C3D4E5F6G", "RECEIVED", "",
         ""},
        {"121", "", "2024-03-01T07:30:00.000Z", "OK", i, "ERROR", "", "", "",
         "Invoice. INVALID_INVOICE_NUMBER"},
        {"123", "", "2024-03-03T09:00:00.000Z", "OK", i, "OK", "SIMC1B2C3D4E5F6G", "DONE", "WARN",
         "Figyelmeztetés: az ÁFA összege eltér."},
        {"126", "", "2024-03-04T09:00:00.000Z", "OK", i, "OK", "SIMD1B2C3D4E5F6G", "NOANSWER", "",
         "Nincs NAV válasz a lekérdezésre."},
    };
    for (const Attempt& a : attempts) dz::testing::add_row(s, "osalog", log_row(a));
  }

  // The list is written to this file in the year directory, and each case reads it back after the
  // list is printed.
  std::filesystem::path list_file() const { return inst.installation().year / "osalis.prn"; }

  dz::testing::InstalledSession inst;
  session::Session& s = inst.session();
};

TEST_F(OsalistTest, EachSelectionMatchesItsReviewedPrintFile) {
  struct Case {
    const char* golden;
    int selection;  // Right presses from "Mind"; -1: Esc
    bool by_number;
    std::string_view from, to, number;
  };
  // Esc leaves the selection at its default, which covers all attempts; a selection of 0 with
  // by_number picks the month range, listed in number order.
  const Case cases[] = {
      {"osalis_all_by_time.txt", -1, false, "", "", ""},
      {"osalis_months_by_number.txt", 0, true, "03", "05", ""},
      {"osalis_in_process.txt", 1, false, "", "", ""},
      {"osalis_aborted.txt", 2, false, "", "", ""},
      {"osalis_no_answer.txt", 3, false, "", "", ""},
      {"osalis_no_connection.txt", 4, false, "", "", ""},
      {"osalis_one_invoice.txt", 5, false, "", "", "123"},
  };
  // The log is filled once in SetUp and is not refilled between cases, so every case prints from
  // the same seven attempts.
  for (const Case& c : cases) {
    if (c.selection < 0) {
      inst.type({key::kEsc});
    } else {
      for (int i = 0; i < c.selection; ++i) inst.type({key::kRight});
      inst.type({key::kEnter});
    }
    // The one-invoice selection asks for a number instead of an order; otherwise Enter accepts the
    // order, after one Right when number order is wanted.
    if (!c.number.empty()) {
      inst.type(c.number);
      inst.type({key::kEnter});
    } else {
      if (c.by_number) inst.type({key::kRight});
      inst.type({key::kEnter});
    }
    // The month range is typed as two fields, each closed with Enter; selection 0 without a range
    // accepts both fields as they are.
    if (!c.from.empty()) {
      inst.type(c.from);
      inst.type({key::kEnter});
      inst.type(c.to);
      inst.type({key::kEnter});
    } else if (c.selection == 0) {
      inst.type({key::kEnter, key::kEnter});
    }
    OSALIST(s, session::Destination::kNowhere);
    expect_golden(list_file(), c.golden);
    const std::string bytes = read_bytes(list_file());
    // The printed file must switch condensed print on at its start, then switch it off and feed a
    // form at its end.
    EXPECT_TRUE(bytes.starts_with(s.printer.CONDENSBE)) << c.golden;
    EXPECT_TRUE(bytes.ends_with(s.printer.CONDENSKI + "\f")) << c.golden;
    xbase::Table& log = dz::testing::open_table(s, "osalog");
    // After the list is printed, the log is left in order 1, positioned on its third record,
    // attempt 125.
    EXPECT_EQ(log.order(), 1) << c.golden;
    EXPECT_EQ(log.recno(), 3u) << c.golden;  // no token time sorts first
  }
}

// Three rows an attempt: a page takes at most the page length, and each new
// page starts under its own head.
TEST_F(OsalistTest, ALongLogGoesOnOnANewPageUnderItsHead) {
  // The fixture's log is replaced by 25 identical failed attempts for invoice 130, which has no
  // invoice row.
  dz::testing::empty_table(s, "osalog");
  for (int i = 0; i < 25; ++i)
    dz::testing::add_row(s, "osalog",
                         log_row({"130", "", "2024-03-02T08:00:00.000Z", "HIBA", "", "", "", "", "",
                                  "Nincs NAV kapcsolat."}));
  // Esc keeps the default selection and Enter accepts the default order.
  inst.type({key::kEsc, key::kEnter});
  OSALIST(s, session::Destination::kNowhere);
  const std::vector<std::string> printed = dz::testing::printed_lines(list_file());
  const auto count = [&](std::string_view text) {
    return std::count_if(printed.begin(), printed.end(),
                         [&](const std::string& l) { return l.find(text) != std::string::npos; });
  };
  // At three rows an attempt, the 25 attempts take 75 rows, which gives exactly one page break and
  // two heads, each carrying the title.
  EXPECT_EQ(count("<page>"), 1);
  EXPECT_EQ(count("OSA lista"), 2);
  // "   130 " matches the padded number followed by a space, so each of the 25 attempts is counted
  // once.
  EXPECT_EQ(count("   130 "), 25);
  EXPECT_EQ(printed.back(), "   25");
}

}  // namespace
}  // namespace dz::online
