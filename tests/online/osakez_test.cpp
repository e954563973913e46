// The management menu of online reporting on a real installation against
// the simulated service: the decisions on the log as plain rules, then each
// command driven by keys, with what the user sees and what lands in the log.
#include "online/osakez.h"

#include <fstream>
#include <iostream>
#include <sstream>

#include "app/main_menu.h"
#include "core/cp852.h"
#include "core/text.h"
#include "data/tables.h"
#include "online/log_rules.h"
#include "online/osaba.h"
#include "online/stored_document.h"
#include "online/unfinished_reports.h"
#include "simulated_service.h"
#include "support/scenario.h"

namespace dz::online {
namespace {

using dz::testing::Row;
namespace key = term::key;

// Wraps a string as a field value for the record buffer and for table rows.
xbase::Value text(std::string_view v) {
  return xbase::Value(std::string(v));
}

// Builds a log entry as the log rules see it. The number is padded to six characters, as stored.
// The outage date is parsed only when one is given; otherwise it stays as LogEntry leaves it.
LogEntry entry(std::string_view no, std::string_view TRESP, std::string_view ISTATUS,
               std::string_view TRANSID = "", std::string_view outage_date = "",
               std::string_view outage_time = "") {
  LogEntry e;
  e.SZAMSZAM = pad_left(no, 6);
  e.TRESP = TRESP;
  e.ISTATUS = ISTATUS;
  e.TRANSID = TRANSID;
  if (!outage_date.empty()) e.UZEMZVD = *Date::parse(outage_date);
  e.UZEMZVT = outage_time;
  return e;
}

// failed looks at TRESP and ISTATUS together, while deletability rests on ISTATUS alone. A blank,
// ABORTED or ERROR status lets the record be deleted. DONE, RECEIVED, PROCESSING, SAVED and
// NOANSWER keep it, because they block a new submission.
TEST(LogRules, FailedAndDeletableRecords) {
  struct Case {
    const char *TRESP, *ISTATUS;
    bool failed, deletable;
  };
  const Case cases[] = {
      {"HIBA", "", true, true},           {"OK", "", true, true},
      {"OK", "ABORTED", true, true},      {"OK", "ERROR", true, true},
      {"ERROR", "", false, true},         {"", "", false, true},
      {"OK", "DONE", false, false},       {"OK", "RECEIVED", false, false},
      {"OK", "PROCESSING", false, false}, {"OK", "SAVED", false, false},
      {"OK", "NOANSWER", false, false},
  };
  for (const Case& c : cases) {
    const LogEntry e = entry("1", c.TRESP, c.ISTATUS);
    EXPECT_EQ(failed(e), c.failed) << c.TRESP << "/" << c.ISTATUS;
    EXPECT_EQ(!blocks_submission(e.ISTATUS), c.deletable) << c.ISTATUS;
  }
}

TEST(LogRules, ProcessingCheckSkipsWhatNeedsNoQuery) {
  const std::string id = "SIM0123456789ABC";  // 16 characters
  const std::vector<LogEntry> in_number_order = {
      entry("1", "OK", "RECEIVED", id),         // a later DONE of the same invoice
      entry("1", "OK", "DONE", id),             //
      entry("2", "OK", "PROCESSING", "SHORT"),  // transaction id too short
      entry("3", "OK", "DONE", id),             // a DONE before does not count
      entry("3", "OK", "NOANSWER", id),         // queried
      entry("4", "OK", "SAVED", id),            // queried
      entry("5", "OK", "ABORTED", id),          // not pending
  };
  // Traced by index: 0 is skipped because of the later DONE with the same invoice and id. 2 is
  // skipped because its id is shorter than 16 characters. 1 and 3 are DONE and 6 is ABORTED. 4 is
  // queried even though a DONE of invoice 3 came before it, and 5 is queried as SAVED.
  EXPECT_EQ(records_to_query(in_number_order), (std::vector<std::size_t>{4, 5}));
}

// An outage that ended 2021.03.01 10:00:00 allows a resend up to 2021.03.02 10:00:00, but not one
// second later. A HIBA record without an outage end cannot be judged. ERROR, ABORTED or no failed
// record at all send whatever the time. The current time is written directly after the date, with
// no space.
TEST(LogRules, ResendWithinADayOfTheOutageEnd) {
  struct Case {
    std::optional<LogEntry> failed;
    const char* now;
    ResendVerdict verdict;
  };
  const LogEntry ended = entry("1", "HIBA", "", "", "2021.03.01", "10:00:00");
  const Case cases[] = {
      {ended, "2021.03.0210:00:00", ResendVerdict::kSend},
      {ended, "2021.03.0210:00:01", ResendVerdict::kExpired},
      {ended, "2021.04.0100:00:00", ResendVerdict::kExpired},
      {entry("1", "HIBA", ""), "2021.03.0100:00:00", ResendVerdict::kNoOutageEnd},
      {entry("1", "ERROR", ""), "2030.01.0100:00:00", ResendVerdict::kSend},
      {entry("1", "OK", "ABORTED"), "2030.01.0100:00:00", ResendVerdict::kSend},
      {std::nullopt, "2030.01.0100:00:00", ResendVerdict::kSend},
  };
  for (const Case& c : cases) EXPECT_EQ(resend_verdict(c.failed, c.now), c.verdict) << c.now;
}

TEST(LogRules, OutageEndTimes) {
  // Hours run from 00 to 23, and minutes and seconds from 00 to 59, each as two digits between
  // colons. "10:00" is too short and "10-00-00" uses the wrong separators.
  for (const char* good : {"00:00:00", "10:00:00", "23:59:59"}) EXPECT_TRUE(is_clock_time(good));
  for (const char* bad : {"24:00:00", "10:60:00", "10:00:61", "10:00", "1a:00:00", "10-00-00"})
    EXPECT_FALSE(is_clock_time(bad)) << bad;
}

TEST(LogRules, TypedNumbersAreRightAligned) {
  // Typed numbers are trimmed and right-aligned in six characters. "123" becomes "   123" and " 12
  // " becomes "    12", while a full six-character number stays as typed.
  EXPECT_EQ(stored_number("123"), "   123");
  EXPECT_EQ(stored_number("A00001"), "A00001");
  EXPECT_EQ(stored_number(" 12   "), "    12");
}

// The fields of the log's records, trimmed, in record order.
using LogRows = std::vector<std::map<std::string, std::string>>;

// Every test starts from an empty osalog with the session routed to the simulator. When a test
// fails, the messages the terminal showed are written to stderr as UTF-8.
class OsakezTest : public ::testing::Test {
 protected:
  ~OsakezTest() override {
    if (HasFailure())
      for (const std::string& m : inst.terminal().messages)
        std::cerr << "MSG: " << cp852_to_utf8(m) << "\n";
  }
  OsakezTest() {
    dz::testing::use_simulator(s, sim);
    dz::testing::empty_table(s, "osalog");
  }

  // Adds one log record for the year 2024. The number is padded to six characters, and the request
  // time is fixed unless one is given.
  void add_log(std::string_view no, std::string_view TRESP, std::string_view ISTATUS,
               std::string_view TRANSID = "",
               std::string_view TQTSTAMP = "2024-03-15T09:00:00.000Z") {
    dz::testing::add_row(s, "osalog",
                         Row{{"SZAMSZAM", text(pad_left(no, 6))},
                             {"TRESP", text(TRESP)},
                             {"ISTATUS", text(ISTATUS)},
                             {"TRANSID", text(TRANSID)},
                             {"TQTSTAMP", text(TQTSTAMP)},
                             {"EV", text("2024")}});
  }

  // Unlike the reader in the submission test, this one skips deleted records. It also adds
  // UZEMZVD, a date field, as its display string; a blank date gives "    .  .  ".
  LogRows log() {
    xbase::Table& t = dz::testing::open_table(s, "osalog");
    LogRows rows;
    for (std::uint32_t r = 1; r <= t.record_count(); ++r) {
      t.go_to(r);
      if (t.deleted()) continue;
      std::map<std::string, std::string> row;
      for (const data::FieldSpec& f : data::osalog::kFields)
        if (f.type == xbase::FieldType::kCharacter)
          row[std::string(f.name)] = std::string(trim(t.raw(t.field_index(f.name))));
      row["UZEMZVD"] = std::get<Date>(t.get("UZEMZVD")).to_string();
      rows.push_back(row);
    }
    return rows;
  }

  // Reports invoice `no` through the submission, as invoice entry does.
  void report(std::string_view no) {
    data::RecordBuffer& b = s.buffer();
    b.set("XSZAMSZAM", text(pad_left(no, 6)));
    b.set("XTIPUS", text("V "));
    b.set("XKDAT", text("20240315"));
    b.set("XKTIM", text("10:11:12"));
    store_document(XMLKNYV(s.paths), pad_left(no, 6), sim.sample(pad_left(no, 6)));
    for (int i = 0; i < 11; ++i) inst.type({key::kEnter});  // the countdown, the status
    OSABA(s);
  }

  // Runs the menu on the keys typed so far; Esc leaves it at the end.
  void run_menu() {
    // Esc goes last in the queue, so the menu's commands use every key typed before it first.
    inst.type({key::kEsc});
    OSAKEZ(s);
  }

  // The connection test, the invoice check of invoice 12 and the taxpayer
  // query of 24681353213 in the menu, each answer taken by a key.
  void ask_the_service() {
    inst.type("2");
    inst.type({key::kEnter});
    inst.type("4");
    inst.type("12");
    inst.type({key::kEnter, key::kEnter});
    inst.type("8");
    inst.type("24681353213");
    inst.type({key::kEnter, key::kEnter});
    run_menu();
  }

  // Opens osalog afresh and returns its order. Tests check that it is 1 after the menu has changed
  // the log.
  int open_table_order() { return dz::testing::open_table(s, "osalog").order(); }

  // The terminal shows cp852, so the expected UTF-8 text is converted first.
  bool showed(std::string_view utf8) const { return inst.showed(utf8_to_cp852(utf8)); }

  dz::testing::SimulatedService sim;
  dz::testing::InstalledSession inst;
  session::Session& s = inst.session();
};

// 16 characters, the length records_to_query needs before it queries a record.
const std::string kId = "SIM0123456789ABC";

// These are the same records the rule test skips: a RECEIVED followed by a DONE of the same
// invoice, and a PROCESSING with a short id. One Enter takes the message.
TEST_F(OsakezTest, ProcessingCheckWithNothingToQuerySaysSo) {
  add_log("1", "OK", "RECEIVED", kId);
  add_log("1", "OK", "DONE", kId);
  add_log("2", "OK", "PROCESSING", "SHORT");
  inst.type("3");
  inst.type({key::kEnter});
  run_menu();
  EXPECT_TRUE(showed("Kész. Nem volt RECEIVED/PROCESSING/SAVED/NOANSWER állapotú számla."));
  const LogRows rows = log();
  EXPECT_EQ(rows[0].at("ISTATUS"), "RECEIVED");
  EXPECT_EQ(rows[2].at("ISTATUS"), "PROCESSING");
  // The service was not asked anything either.
  EXPECT_TRUE(sim.simulator().transactions().empty());
}

TEST_F(OsakezTest, ProcessingCheckQueriesAPendingInvoiceToDone) {
  // The status query during the report answers RECEIVED, and the menu's check then answers DONE.
  sim.script([](navsim::Script& c) { c.statuses = {"RECEIVED", "DONE"}; });
  report("12");
  ASSERT_EQ(log().at(0).at("ISTATUS"), "RECEIVED");
  inst.type("3");
  inst.type({key::kEnter});  // "Feldolgozva."
  run_menu();
  // The check updates the existing record in place rather than adding a new one.
  EXPECT_EQ(log().at(0).at("ISTATUS"), "DONE");
  EXPECT_TRUE(showed("Feldolgozva."));
  EXPECT_EQ(open_table_order(), 1);
}

TEST_F(OsakezTest, OutageEndIsStoredOnTheFailedRecordOnly) {
  add_log("1", "OK", "DONE", kId);
  add_log("2", "OK", "DONE", kId);
  add_log("2", "HIBA", "");
  inst.type("5");
  // Invoice 1 has only a DONE record, so no date or time is asked and only one Enter is needed.
  inst.type("1");
  inst.type({key::kEnter});  // only DONE: nothing asked, nothing changed
  inst.type("5");
  // Invoice 2 has a HIBA record, the third one. Of the three Enters, two accept the offered date
  // and time (today and now) and the third takes the message.
  inst.type("2");
  inst.type({key::kEnter, key::kEnter, key::kEnter});  // today, now
  inst.type("5");
  inst.type("9");
  inst.type({key::kEnter, key::kEnter});  // no such invoice
  run_menu();
  const LogRows rows = log();
  // The DONE records keep a blank date, shown as "    .  .  ".
  EXPECT_EQ(rows[0].at("UZEMZVD"), "    .  .  ");
  EXPECT_EQ(rows[1].at("UZEMZVD"), "    .  .  ");
  EXPECT_EQ(rows[2].at("UZEMZVD"), Date::today().to_string());
  EXPECT_EQ(rows[2].at("UZEMZVT").size(), 8u);
  EXPECT_TRUE(showed("Nincs ilyen üzemzavar miatt nem beküldött számla."));
}

TEST_F(OsakezTest, ResendIsRefusedOrGoesAheadAsTheFailureAllows) {
  struct Case {
    const char* name;
    std::vector<Row> records;
    const char* message;
    int keys_after;  // the messages to answer (and the countdown's half seconds)
    bool sent;
  };
  // Builds a record for invoice "   123". UZEMZVD is added only when a date is given, while
  // UZEMZVT is always added.
  const auto record = [](std::string_view TRESP, std::string_view ISTATUS, std::string_view date,
                         std::string_view time) {
    Row r{{"SZAMSZAM", text("   123")}, {"TRESP", text(TRESP)}, {"ISTATUS", text(ISTATUS)}};
    if (!date.empty()) r.push_back({"UZEMZVD", xbase::Value(*Date::parse(date))});
    r.push_back({"UZEMZVT", text(time)});
    return r;
  };
  // Each refusal takes one Enter, and the no-status-answer case takes three. The token error case
  // sends, taking the countdown, the status message and the closing message: twelve keys in all.
  const Case cases[] = {
      {"no outage end", {record("HIBA", "", "", "")}, "Nincs meg az üzemzavar vége!", 1, false},
      {"a day gone",
       {record("HIBA", "", "2021.03.01", "10:00:00")},
       "Lejárt a 24 óra. Küzdje le manuálisan!",
       1,
       false},
      {"nothing logged",
       {},
       "Nincs ilyen HIBA(üzemzavar)/ABORTED/ERROR miatt nem beküldött számla.",
       1,
       false},
      {"no status answer",
       {record("ERROR", "", "", ""), record("OK", "NOANSWER", "", "")},
       "Már volt küldés! Ez nem kerül ismételt küldésre!",
       3,
       false},
      {"token error", {record("ERROR", "", "", "")}, "Feldolgozva.", 12, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The log is emptied for each case, so no case sees another case's records.
    dz::testing::empty_table(s, "osalog");
    for (const Row& r : c.records) dz::testing::add_row(s, "osalog", r);
    // The document is stored each time, so a case that sends can find it.
    store_document(XMLKNYV(s.paths), "   123", sim.sample("   123"));
    const std::size_t before = sim.simulator().transactions().size();
    inst.type("6");
    inst.type({key::kLeft, key::kEnter});  // "Igen"
    inst.type("123");
    inst.type({key::kEnter});
    for (int i = 0; i < c.keys_after; ++i) inst.type({key::kEnter});
    run_menu();
    EXPECT_TRUE(showed(c.message));
    // Compared with the count before this case, since earlier cases may have sent.
    EXPECT_EQ(sim.simulator().transactions().size(), before + (c.sent ? 1 : 0));
    if (c.sent) {
      const LogRows rows = log();
      EXPECT_EQ(rows.back().at("ISTATUS"), "DONE");
      EXPECT_EQ(rows.back().at("KDATUM"), ".  .");  // blank date, trimmed
    }
  }
}

TEST_F(OsakezTest, ResendAnsweredNoLeavesTheMenu) {
  // A HIBA record that the resend could otherwise act on.
  add_log("1", "HIBA", "");
  inst.type("6");
  inst.type({key::kEnter});  // "Nem", offered first
  OSAKEZ(s);                 // no Esc needed: the menu has ended
  EXPECT_TRUE(sim.simulator().transactions().empty());
}

// The cursor starts on invoice 1. Ctrl-T on its DONE record is refused, and Enter takes the
// reason. Down, Ctrl-T, Left and Enter then delete invoice 2's ABORTED record, and Esc leaves the
// browser.
TEST_F(OsakezTest, BrowseDeletesAFailedRecordButNotOneThatStopsAResubmission) {
  add_log("1", "OK", "DONE", kId, "2024-03-15T09:00:00.000Z");
  add_log("2", "OK", "ABORTED", kId, "2024-03-15T08:00:00.000Z");
  inst.type("7");
  inst.type({key::ctrl('T'), key::kEnter});                          // on "1": refused, said why
  inst.type({key::kDown, key::ctrl('T'), key::kLeft, key::kEnter});  // "2": "Igen"
  inst.type({key::kEsc});
  run_menu();
  EXPECT_TRUE(showed("Nem törölhető: DONE"));
  const LogRows rows = log();
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].at("SZAMSZAM"), "1");
  // log() already skips deleted records, so this raw count of 1 is what shows the deleted record
  // left the file.
  EXPECT_EQ(dz::testing::open_table(s, "osalog").record_count(), 1u);  // packed
  EXPECT_EQ(open_table_order(), 1);
}

TEST_F(OsakezTest, ConnectionTestSaysWhetherTheServiceAnswers) {
  inst.type("2");
  inst.type({key::kEnter});
  run_menu();
  EXPECT_TRUE(showed("Elérhető a NAV."));

  // The token is refused for an unknown user, and the connection test reports that message instead
  // of success.
  sim.script([](navsim::Script& c) {
    c.faults["tokenExchange"] = navsim::refusal("INVALID_SECURITY_USER");
  });
  inst.type("2");
  inst.type({key::kEnter});
  run_menu();
  EXPECT_TRUE(showed("Ismeretlen felhasználó kavarna."));
  // Neither connection test writes to the log.
  EXPECT_TRUE(log().empty());
}

TEST_F(OsakezTest, InvoiceCheckTellsWhetherTheInvoiceIsOnRecord) {
  // Invoice 12 is reported first, so the service knows it; invoice 13 is never reported.
  report("12");
  inst.type("4");
  inst.type("12");
  inst.type({key::kEnter, key::kEnter});
  inst.type("4");
  inst.type("13");
  inst.type({key::kEnter, key::kEnter});
  run_menu();
  EXPECT_TRUE(showed("12 számla a NAV-nál van."));
  EXPECT_TRUE(showed("A számla nincs a NAV-nál (vagy többször?)."));
  // The answer for 13 is still stored, named with the number padded to six.
  EXPECT_TRUE(std::filesystem::exists(XMLKNYV(s.paths) / "    13_queryinvoicecheckresponse.xml"));
}

TEST_F(OsakezTest, TaxpayerQueryShowsAKnownTaxpayerWithItsAddress) {
  struct Case {
    const char* typed;
    std::vector<std::string> shown;
  };
  const Case cases[] = {
      {"24681353213",
       {"Van ez az adószám a NAV ezen homokozójában.", "Próba Pálinkafőzde Kft.", "3895", "Gönc",
        "Kossuth Lajos", "utca"}},
      {"11111111213", {"Nincs ez az adószám a NAV ezen homokozójában."}},
  };
  for (const Case& c : cases) {
    // Cleared for each case, so the second case cannot pass on the first case's screens.
    inst.terminal().shown.clear();
    inst.type("8");
    // Eleven digits are typed; the query sends only the first eight (see the outside-sender test).
    inst.type(c.typed);
    inst.type({key::kEnter, key::kEnter});
    run_menu();
    const std::vector<dz::testing::RecordingTerminal::Shown> screens = inst.terminal().waited();
    for (const std::string& text : c.shown)
      EXPECT_TRUE(std::any_of(screens.begin(), screens.end(), [&](const auto& sh) {
        return sh.has(utf8_to_cp852(text));
      })) << text;
  }
}

// The connection test, the invoice check and the taxpayer query read the
// service's answers however it binds its namespaces, and say a refusal or a
// missing answer for what it is: never "available", never "not found".
TEST_F(OsakezTest, QueriesSayWhatTheServiceSaidWhateverItsPrefixes) {
  // Reported before any case's script is set, so invoice 12 is on record under the default script.
  report("12");
  using navsim::Prefixes;
  const std::vector<const char*> answered = {"Elérhető a NAV.", "12 számla a NAV-nál van.",
                                             "Van ez az adószám a NAV ezen homokozójában.",
                                             "Próba Pálinkafőzde Kft.", "Gönc"};
  const std::vector<const char*> misread = {"Elérhető a NAV.", "A számla nincs a NAV-nál",
                                            "Nincs ez az adószám"};
  // Builds a script step that puts the same fault on every operation in kOperations.
  const auto all = [](const navsim::Fault& f) {
    return [f](navsim::Script& c) {
      for (const std::string_view op : navsim::kOperations) c.faults[std::string(op)] = f;
    };
  };
  const auto prefixes = [](Prefixes p) { return [p](navsim::Script& c) { c.prefixes = p; }; };
  struct Case {
    const char* what;
    std::function<void(navsim::Script&)> script;
    std::vector<const char*> shown, not_shown;
  };
  // Each refusal case must also show none of the texts that would read the failure as an answer.
  // Without a body, or with a gateway page, the connection test and the queries word the failure
  // differently, each adding the HTTP status or the page's title.
  const Case cases[] = {
      {"ns2", prefixes(Prefixes::kNs2), answered, {}},
      {"common", prefixes(Prefixes::kCommon), answered, {}},
      {"other prefixes", prefixes(Prefixes::kOther), answered, {}},
      {"default namespaces", prefixes(Prefixes::kDefault), answered, {}},
      {"unknown user (401)",
       all(navsim::refusal("INVALID_SECURITY_USER")),
       {"Ismeretlen felhasználó kavarna. INVALID_SECURITY_USER"},
       misread},
      {"bad signature (400)",
       all(navsim::refusal("INVALID_REQUEST_SIGNATURE")),
       {"Token. NAV szerver döglődés. INVALID_REQUEST_SIGNATURE"},
       misread},
      {"500 without a body",
       all({500, "", false}),
       {"Nincs NAV kapcsolat! HTTP 500", "Nincs válasz. HTTP 500"},
       misread},
      {"a gateway's page",
       all({502, "", true}),
       {"Nincs NAV kapcsolat! 502 Bad Gateway", "Nincs válasz. 502 Bad Gateway"},
       misread},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    sim.script(c.script);
    // Both are cleared for each case, so each case is judged only on its own screens.
    inst.terminal().shown.clear();
    inst.terminal().messages.clear();
    ask_the_service();
    const std::vector<dz::testing::RecordingTerminal::Shown> screens = inst.terminal().waited();
    const auto on_a_screen = [&](std::string_view utf8) {
      return std::any_of(screens.begin(), screens.end(),
                         [&](const auto& sh) { return sh.has(utf8_to_cp852(utf8)); });
    };
    for (const char* text : c.shown) EXPECT_TRUE(on_a_screen(text)) << text;
    for (const char* text : c.not_shown) EXPECT_FALSE(on_a_screen(text)) << text;
  }
}

// A transaction the service does not know keeps its status and is asked
// again by the next processing check, which finds it DONE once it is known.
TEST_F(OsakezTest, ProcessingCheckKeepsAnUnknownTransactionForTheNextCheck) {
  // The report leaves RECEIVED. The check that follows finds that the service does not know the
  // transaction.
  sim.script([](navsim::Script& c) { c.statuses = {"RECEIVED", "DONE"}; });
  report("12");
  ASSERT_EQ(log().at(0).at("ISTATUS"), "RECEIVED");
  sim.script([](navsim::Script& c) {
    c.statuses = {"DONE"};
    c.unknown_transactions = true;
  });
  inst.type("3");
  inst.type({key::kEnter});  // "A NAV nem ismeri a tranzakciót"
  run_menu();
  EXPECT_TRUE(showed("A NAV nem ismeri a tranzakciót"));
  // The status stays RECEIVED, so the next check asks again, and VMESSAGE keeps the message.
  EXPECT_EQ(log().at(0).at("ISTATUS"), "RECEIVED");
  EXPECT_EQ(log().at(0).at("VMESSAGE"), utf8_to_cp852("A NAV nem ismeri a tranzakciót"));

  // Once the transaction is known again, the next check finds it DONE.
  sim.script([](navsim::Script& c) { c.statuses = {"DONE"}; });
  inst.type("3");
  inst.type({key::kEnter});  // "Feldolgozva."
  run_menu();
  EXPECT_EQ(log().at(0).at("ISTATUS"), "DONE");
}

// An invoice of the year that was never sent has no record, and the resend
// sends it; a number that is no invoice of the year is refused as before.
TEST_F(OsakezTest, ResendSendsAnInvoiceOfTheYearNeverSent) {
  // An invoice of the year in szamla with no log record, and its document is stored, so the resend
  // has something to send.
  dz::testing::add_row(s, "szamla",
                       Row{{"SZAMSZAM", text("   777")},
                           {"TIPUS", text("V ")},
                           {"VSZKOD", text("1001")},
                           {"EV", text("2024")}});
  store_document(XMLKNYV(s.paths), "   777", sim.sample("   777"));
  inst.type("6");
  inst.type({key::kLeft, key::kEnter});  // "Igen"
  inst.type("777");
  inst.type({key::kEnter});
  for (int i = 0; i < 12; ++i) inst.type({key::kEnter});  // the countdown, the status, "Kész."
  run_menu();
  ASSERT_EQ(sim.simulator().transactions().size(), 1u);
  EXPECT_EQ(sim.simulator().transactions()[0].operation, "CREATE");
  const LogRows rows = log();
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].at("SZAMSZAM"), "777");
  EXPECT_EQ(rows[0].at("ISTATUS"), "DONE");
}

// From the invoicing menu's item 5, which leads to the management menu.
TEST_F(OsakezTest, TheInvoicingMenuOpensTheManagementMenu) {
  // Right and Enter open the invoicing drop-down, where 5 opens the management menu. Then 2 runs
  // the connection test, and Enter takes its message.
  inst.type({key::kRight, key::kEnter});
  inst.type("5");
  inst.type("2");                                // the connection test
  inst.type({key::kEnter});                      // "Elérhető a NAV."
  inst.type({key::kEsc, key::kEsc, key::kEsc});  // this menu, the drop-down, the bar
  app::main_menu(s);
  EXPECT_TRUE(showed("Elérhető a NAV."));
  const std::vector<dz::testing::RecordingTerminal::Shown> screens = inst.terminal().waited();
  const auto on_a_screen = [&](std::string_view utf8) {
    return std::any_of(screens.begin(), screens.end(),
                       [&](const auto& sh) { return sh.has(utf8_to_cp852(utf8)); });
  };
  // Each item is shown padded to the menu's fixed width, so the padding is part of what is
  // matched.
  for (const char* item :
       {" 1  Lista                 ", " 2  NAV kapcsolat teszt   ", " 3  Feldolgoz. ellenőrzés ",
        " 4  Számlaszám lekérdezés ", " 5  Üzemzavar vége beírás ", " 6  Küldés ismétlése      ",
        " 7  Böngészés             ", " 8  Adószám lekérés       ", " 0  Előző menü            "})
    EXPECT_TRUE(on_a_screen(item)) << item;
}

// A service that cannot be reached is never taken for an answer.
TEST_F(OsakezTest, AnUnreachableServiceIsSaidSo) {
  // Port 9 on the loopback address: every command fails to connect, and none may read that failure
  // as an answer.
  s.settings.online_url = "https://127.0.0.1:9/invoiceService/v3";
  ask_the_service();
  EXPECT_TRUE(showed("Nincs NAV kapcsolat!"));
  EXPECT_TRUE(showed("Nincs válasz."));
  EXPECT_FALSE(showed("Elérhető a NAV."));
  EXPECT_FALSE(showed("A számla nincs a NAV-nál"));
}

// The demo year's six invoices were never reported: the management menu
// sends each, the storno waiting until its original is DONE, and every one
// ends DONE, the correction as a change of its original.
TEST(DemoYear, EveryInvoiceEndsDone) {
  // An installation with the demo invoices; six of them wait unsent at the start.
  dz::testing::InstalledSession inst({.demo_invoices = true});
  session::Session& s = inst.session();
  navsim::User demo_company;
  demo_company.tax_number = "13579241";  // the demo company's, which its documents carry
  dz::testing::SimulatedService sim(true, demo_company);
  dz::testing::use_simulator(s, sim);
  ASSERT_EQ(unfinished_invoices(s).size(), 6u);
  // Resends one invoice: 6, then Left and Enter for "Igen", then the number and Enter, then the
  // given count of Enters for whatever follows.
  const auto resend = [&](std::string_view number, int keys_after) {
    inst.type("6");
    inst.type({key::kLeft, key::kEnter});
    inst.type(number);
    inst.type({key::kEnter});
    for (int i = 0; i < keys_after; ++i) inst.type({key::kEnter});
  };
  // Sent first, so the storno is held until its original is DONE.
  resend("A00006", 2);  // the storno of A00001 waits; "Kész."
  for (const char* number : {"A00001", "A00002", "A00003", "A00004", "A00005"})
    resend(number, 12);  // the countdown, "Feldolgozva.", "Kész."
  // The processing check then sends the waiting storno; eleven Enters take its countdown and
  // status.
  inst.type("3");
  for (int i = 0; i < 11; ++i) inst.type({key::kEnter});  // the storno's countdown and status
  inst.type({key::kEsc});
  OSAKEZ(s);
  EXPECT_TRUE(inst.showed(utf8_to_cp852("a stornó később megy.")));
  EXPECT_TRUE(unfinished_invoices(s).empty());
  // The transactions are in send order: A00001 to A00005 as they were resent, then the storno
  // last, sent by the check, which is why index 4 is A00005.
  const std::vector<navsim::Transaction> sent = sim.simulator().transactions();
  ASSERT_EQ(sent.size(), 6u);
  for (const navsim::Transaction& t : sent) EXPECT_EQ(t.rejection, "") << t.invoice_number;
  EXPECT_EQ(sent.back().invoice_number, "A00006");
  EXPECT_EQ(sent.back().operation, "STORNO");
  // The correction of A00004 changes its original, as the service counts it.
  ASSERT_EQ(sent[4].invoice_number, "A00005");
  EXPECT_EQ(sent[4].operation, "MODIFY");
  EXPECT_EQ(sent[4].status, "DONE");
  EXPECT_NE(sent[4].invoice_data.find("<originalInvoiceNumber>A00004</originalInvoiceNumber>"),
            std::string::npos);
}

// The year before the log existed has the item but no log: the menu says so.
TEST(OsakezYear2020, SaysThereIsNoLog) {
  // The 2020 installation has no osalog table; one Enter takes the message.
  dz::testing::InstalledSession inst({.year = 2020});
  session::Session& s = inst.session();
  ASSERT_EQ(session::year_table(s.data, "osalog"), nullptr);
  inst.type({key::kEnter});
  OSAKEZ(s);
  EXPECT_TRUE(
      inst.showed(utf8_to_cp852("Ebben az évben nincs online számla napló (2021-től van).")));
}

// An outside sender named in the settings gets the request's own lines and
// leaves its answers where the menu reads them; the copy kept of each
// request holds no credential.
TEST_F(OsakezTest, AnOutsideSenderAnswersTheQueries) {
  const std::filesystem::path sender = inst.installation().root / "OSA" / "fake_sender";
  const std::string folder = XMLKNYV(s.paths).filename().string();
  {
    std::ofstream out(sender);
    // The service's answers as the sender leaves them, prefixes its own.
    const auto answer = [](std::string_view root, std::string_view body) {
      return "<" + std::string(root) + " xmlns=\"" + kApiNamespace + "\" xmlns:common=\"" +
             kCommonNamespace +
             "\"><common:result><common:funcCode>OK</common:funcCode></common:result>" +
             std::string(body) + "</" + std::string(root) + ">";
    };
    // The script answers by the funkcio line in its parameter file. For 3 it writes a taxpayer
    // answer named by the eight-digit tax number; for 5 it writes an invoice check answer named by
    // the padded number. It always exits with 0.
    out << "#!/bin/sh\n"
           "grep -q 'funkcio:=\"3\"' \"$1\" && printf '"
        << answer("QueryTaxpayerResponse",
                  "<taxpayerValidity>true</taxpayerValidity><taxpayerData><taxpayerName>"
                  "Valaki Kft.</taxpayerName></taxpayerData>")
        << "' > '" << folder
        << "/24681353_taxpayerresponse.xml'\n"
           "grep -q 'funkcio:=\"5\"' \"$1\" && printf '"
        << answer("QueryInvoiceCheckResponse", "<invoiceCheckResult>true</invoiceCheckResult>")
        << "' > '" << folder << "/    12_queryinvoicecheckresponse.xml'\nexit 0\n";
  }
  std::filesystem::permissions(sender, std::filesystem::perms::owner_all);
  s.settings.sender = sender;
  inst.type("8");
  inst.type("24681353213");
  inst.type({key::kEnter, key::kEnter});
  inst.type("4");
  inst.type("12");
  inst.type({key::kEnter, key::kEnter});
  run_menu();
  EXPECT_TRUE(showed("12 számla a NAV-nál van."));
  // Reads a kept copy of a parameter file from the year folder.
  const auto copy = [&](std::string_view name) {
    std::ifstream in(s.paths.year / name, std::ios::binary);
    std::stringstream t;
    t << in.rdbuf();
    return t.str();
  };
  // The copy for funkcio 3 carries taxnumber2 as the first eight digits of the typed 24681353213.
  // The copy for funkcio 5 carries the invoice number padded to six. The lines end in CR LF.
  EXPECT_NE(copy("osaprm3.txt").find("funkcio:=\"3\"\r\ntaxnumber2:=\"24681353\"\r\n"),
            std::string::npos);
  EXPECT_NE(copy("osaprm5.txt").find("funkcio:=\"5\"\r\ninvoiceNumber:=\"    12\"\r\n"),
            std::string::npos);
  for (const char* name : {"osaprm3.txt", "osaprm5.txt"})
    EXPECT_EQ(copy(name).find("password"), std::string::npos) << name;
  // The parameter file itself is gone after the sender ran.
  EXPECT_FALSE(std::filesystem::exists(s.paths.year / "osaprm.txt"));
}

}  // namespace
}  // namespace dz::online
