// OSABA and OSALEKERD on a real installation against the simulated service:
// the invoice reported, queried and logged; each way the service can fail
// answered with its message and its log record; an invoice the service has
// taken never sent again; an outside sender that gets no credential to keep
// and whose answers are each request's own.
#include "online/osaba.h"

#include <fstream>
#include <sstream>

#include "core/cp852.h"
#include "core/text.h"
#include "data/tables.h"
#include "online/sender.h"
#include "online/service_answer.h"
#include "online/stored_document.h"
#include "session/year_tables.h"
#include "simulated_service.h"
#include "support/installed_session.h"

namespace dz::online {
namespace {

namespace fs = std::filesystem;
namespace key = term::key;

// Reads the whole file in binary mode, so its bytes come back with no newline translation.
std::string file_text(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The fields of a log record, trimmed.
struct LogRow {
  // Holds only the character fields (see log()). Because the lookup uses at(), asking for any
  // other name throws instead of quietly giving an empty field.
  std::map<std::string, std::string> f;
  std::string operator[](const std::string& name) const { return f.at(name); }
};

// The countdown before the status query takes a key for each of its ten
// half seconds; a test types them so it never waits.
constexpr int kCountdownKeys = 10;

// Each test starts with the session routed to the simulator and invoice "    12", of type "V ",
// ready to send, so a test can call OSABA at once.
class OsabaTest : public ::testing::Test {
 protected:
  OsabaTest() {
    dz::testing::use_simulator(s, sim);
    invoice("    12", "V ");
  }

  // The invoice entry has just stored, with its document in OSAXML.
  void invoice(std::string_view number, std::string_view type) {
    data::RecordBuffer& b = s.buffer();
    b.set("XSZAMSZAM", xbase::Value(std::string(number)));
    b.set("XTIPUS", xbase::Value(std::string(type)));
    b.set("XKDAT", xbase::Value(std::string("20240315")));
    b.set("XKTIM", xbase::Value(std::string("10:11:12")));
    store_document(XMLKNYV(s.paths), number, sim.sample());
  }

  // Queues n Enter keys before OSABA runs. Each countdown half second takes one key, and so does
  // each message that waits for a key.
  void keys(int n) {
    for (int i = 0; i < n; ++i) inst.type({key::kEnter});
  }

  // Reads every record of the year's osalog in record order, with its character fields trimmed. A
  // test calls it after OSABA to see what was logged.
  std::vector<LogRow> log() {
    xbase::Table& t = *session::year_table(s.data, "osalog");
    std::vector<LogRow> rows;
    for (std::uint32_t r = 1; r <= t.record_count(); ++r) {
      t.go_to(r);
      LogRow row;
      for (const data::FieldSpec& f : data::osalog::kFields)
        if (f.type == xbase::FieldType::kCharacter)
          row.f[std::string(f.name)] = std::string(trim(t.raw(t.field_index(f.name))));
      rows.push_back(row);
    }
    return rows;
  }

  fs::path osaxml(std::string_view name) const { return XMLKNYV(s.paths) / name; }

  dz::testing::SimulatedService sim;
  dz::testing::InstalledSession inst;
  // Declared after inst because members are built in declaration order and this reference is taken
  // from inst.
  session::Session& s = inst.session();
};

TEST_F(OsabaTest, ReportedQueriedAndLoggedDone) {
  // Ten keys cover the countdown and one more takes the message at the end of a successful run.
  keys(kCountdownKeys + 1);
  OSABA(s);
  const std::vector<LogRow> rows = log();
  ASSERT_EQ(rows.size(), 1u);
  const LogRow& r = rows[0];
  ASSERT_EQ(sim.simulator().transactions().size(), 1u);
  const navsim::Transaction t = sim.simulator().transactions()[0];
  // Type "V " is sent as CREATE; the storno test shows "VU" sent as STORNO.
  EXPECT_EQ(t.operation, "CREATE");
  EXPECT_TRUE(t.valid_data);
  EXPECT_EQ(r["SZAMSZAM"], "12");
  // Type "V " leaves TIP empty once trimmed, while "VU" logs "U".
  EXPECT_EQ(r["TIP"], "");
  EXPECT_EQ(r["TRESP"], "OK");
  EXPECT_EQ(r["IRESP"], "OK");
  EXPECT_EQ(r["TRANSID"], t.id);
  EXPECT_EQ(r["QRESP"], "OK");
  EXPECT_EQ(r["ISTATUS"], "DONE");
  // Each stamp is a full timestamp such as 2024-03-15T09:11:12.000Z, which is 24 characters: 10
  // for the date, 1 for T, 12 for the time with milliseconds and 1 for Z.
  EXPECT_EQ(r["TQTSTAMP"].size(), 24u);
  EXPECT_EQ(r["IRTSTAMP"].size(), 24u);
  EXPECT_EQ(r["QRTSTAMP"].size(), 24u);
  // XKDAT "20240315" is logged with dots as "2024.03.15", and its year goes into EV.
  EXPECT_EQ(r["KDATUM"], "2024.03.15");
  EXPECT_EQ(r["KIDO"], "10:11:12");
  EXPECT_EQ(r["EV"], "2024");
  // The _cp literals are converted to cp852, the encoding the terminal shows. The screen shows the
  // number padded.
  EXPECT_TRUE(inst.showed("Küldés:     12"_cp));
  EXPECT_TRUE(inst.showed("Feldolgozva."_cp));

  // The answers are kept for the viewer, the token never; no credential
  // lands in a file.
  const ServiceAnswer token_answer({file_text(osaxml("sz    12_tokenresponse.xml"))});
  EXPECT_EQ(token_answer.funcCode(), "OK");
  EXPECT_TRUE(token_answer.has(Ns::kApi, "encodedExchangeToken"));
  EXPECT_EQ(token_answer.value(Ns::kApi, "encodedExchangeToken"), "");
  EXPECT_EQ(ServiceAnswer({file_text(osaxml("sz    12_invoiceresponse.xml"))})
                .value(Ns::kApi, "transactionId"),
            t.id);
  EXPECT_TRUE(fs::exists(osaxml(t.id + "_queryresponse.xml")));
  // Every regular file under the year folder is searched for the password, for its SHA-512 hex and
  // for the signing key.
  for (const auto& entry : fs::recursive_directory_iterator(s.paths.year)) {
    if (!entry.is_regular_file()) continue;
    const std::string text = file_text(entry.path());
    EXPECT_EQ(text.find(sim.user().password), std::string::npos) << entry.path();
    EXPECT_EQ(text.find(sha512_hex(sim.user().password)), std::string::npos) << entry.path();
    EXPECT_EQ(text.find(sim.user().signing_key), std::string::npos) << entry.path();
  }
}

// Each case sets one fault and sends a new invoice, so the log gains exactly one record per case.
// TRANSID and ISTATUS stay blank because the service took nothing.
TEST_F(OsabaTest, RefusedSubmissionsAreLoggedWithTheirMessage) {
  struct Case {
    const char* what;
    const char* operation;
    navsim::Fault fault;
    const char* TRESP;
    const char* IRESP;
    const char* message;
    const char* shown = nullptr;  // when the row says less than the log keeps
  };
  // A refusal with a body at the token stage logs TRESP "ERROR". A bare 500 or a gateway page at
  // that stage leaves TRESP empty. Any failure at the invoice stage logs TRESP "OK", because the
  // token was already obtained.
  const std::vector<Case> cases = {
      {"unknown technical user (401)", "tokenExchange", navsim::refusal("INVALID_SECURITY_USER"),
       "ERROR", "", "Ismeretlen felhasználó kavarna."},
      {"other token error", "tokenExchange", navsim::refusal("FORBIDDEN"), "ERROR", "",
       "Token. NAV szerver döglődés. FORBIDDEN", "Token. NAV szerver döglődés."},
      {"bad signature (400)", "tokenExchange", navsim::refusal("INVALID_REQUEST_SIGNATURE"),
       "ERROR", "", "Token. NAV szerver döglődés. INVALID_REQUEST_SIGNATURE",
       "Token. NAV szerver döglődés."},
      {"token: 500 without a body",
       "tokenExchange",
       {500, "", false},
       "",
       "",
       "Token. Nincs NAV válasz. HTTP 500"},
      {"token: a gateway's page",
       "tokenExchange",
       {503, "", true},
       "",
       "",
       "Token. 503 Service Unavailable"},
      {"invoice refused", "manageInvoice", navsim::refusal("OPERATION_FAILED"), "OK", "ERROR",
       "Invoice. OPERATION_FAILED"},
      {"gateway error page",
       "manageInvoice",
       {502, "", true},
       "OK",
       "",
       "Invoice. 502 Bad Gateway"},
      {"invoice: 500 without a body",
       "manageInvoice",
       {500, "", false},
       "OK",
       "",
       "Invoice. Nincs NAV válasz. HTTP 500"},
  };
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.what);
    sim.script([&c](navsim::Script& script) { script.faults[c.operation] = c.fault; });
    // Numbers run from 20, so i = 0 gives "    20" and each case reports an invoice that no
    // earlier case sent.
    const std::string number = pad_left(std::to_string(20 + i), 6);
    invoice(number, "V ");
    // One key takes the message; a failed run reaches no countdown.
    keys(1);
    OSABA(s);
    const std::vector<LogRow> rows = log();
    ASSERT_EQ(rows.size(), i + 1);  // one record, however it failed
    const LogRow& r = rows.back();
    EXPECT_EQ(r["SZAMSZAM"], trim(number));
    EXPECT_EQ(r["TRESP"], c.TRESP);
    EXPECT_EQ(r["IRESP"], c.IRESP);
    EXPECT_EQ(r["VMESSAGE"], utf8_to_cp852(c.message));
    EXPECT_EQ(r["TRANSID"], "");
    EXPECT_EQ(r["ISTATUS"], "");
    EXPECT_EQ(r["TQTSTAMP"].size(), 24u);
    // The screen is searched for the short form when the case gives one, and for the full message
    // otherwise.
    EXPECT_TRUE(inst.showed(utf8_to_cp852(c.shown ? c.shown : c.message)));
  }
  // Not even the invoice-stage refusals leave a transaction at the simulator.
  EXPECT_TRUE(sim.simulator().transactions().empty());
  EXPECT_TRUE(inst.showed(" Nincs elküldve! Ismételni 24/48 órán belül!"_cp));
}

// However the service binds its namespaces, the invoice is reported,
// queried and logged alike, and a refusal is read as a refusal.
TEST_F(OsabaTest, EveryWayOfWritingTheAnswersReadsTheSame) {
  using navsim::Prefixes;
  // Two invoices are sent per binding, numbered 50 to 57, so none repeats an invoice already
  // logged.
  int n = 50;
  for (const Prefixes prefixes :
       {Prefixes::kNs2, Prefixes::kCommon, Prefixes::kOther, Prefixes::kDefault}) {
    // The enum is traced as its number.
    SCOPED_TRACE(static_cast<int>(prefixes));
    sim.script([prefixes](navsim::Script& c) { c.prefixes = prefixes; });
    invoice(pad_left(std::to_string(n++), 6), "V ");
    keys(kCountdownKeys + 1);
    OSABA(s);
    const LogRow done = log().back();
    EXPECT_EQ(done["TRESP"], "OK");
    EXPECT_EQ(done["IRESP"], "OK");
    EXPECT_EQ(done["TRANSID"], sim.simulator().transactions().back().id);
    EXPECT_EQ(done["QRESP"], "OK");
    EXPECT_EQ(done["ISTATUS"], "DONE");
    for (const char* stamp : {"TQTSTAMP", "IRTSTAMP", "QRTSTAMP"})
      EXPECT_EQ(done[stamp].size(), 24u) << stamp;

    // The binding is set again along with the fault, so the refusal is also written in that
    // binding.
    sim.script([prefixes](navsim::Script& c) {
      c.prefixes = prefixes;
      c.faults["tokenExchange"] = navsim::refusal("INVALID_SECURITY_USER");
    });
    invoice(pad_left(std::to_string(n++), 6), "V ");
    keys(1);
    OSABA(s);
    EXPECT_EQ(log().back()["TRESP"], "ERROR");
    // The failure must read as a refusal, with the unknown-user message, and not as a missing
    // answer.
    EXPECT_EQ(log().back()["VMESSAGE"], "Ismeretlen felhasználó kavarna."_cp);
  }
}

// The service does not know the transaction it has just given: the
// record is not left blank (which would let the invoice go twice) but
// waits for the processing check, and the user is told.
TEST_F(OsabaTest, AnUnknownTransactionIsSaidAndAskedAgainLater) {
  // The simulator answers the status query but does not know the transaction id.
  sim.script([](navsim::Script& c) { c.unknown_transactions = true; });
  keys(kCountdownKeys + 1);
  OSABA(s);
  const LogRow r = log().back();
  EXPECT_EQ(r["ISTATUS"], "NOANSWER");
  // QRESP is OK because the query itself got an answer; only the transaction was unknown.
  EXPECT_EQ(r["QRESP"], "OK");
  EXPECT_EQ(r["VMESSAGE"], "A NAV nem ismeri a tranzakciót"_cp);
  EXPECT_TRUE(inst.showed("A NAV nem ismeri a tranzakciót"_cp));
}

TEST_F(OsabaTest, NoConnectionKeepsTheTokenRequestsTime) {
  // Port 1 on the loopback address, where the connection fails before any answer comes.
  s.settings.online_url = "https://127.0.0.1:1/invoiceService/v3";
  keys(1);
  OSABA(s);
  const std::vector<LogRow> rows = log();
  ASSERT_EQ(rows.size(), 1u);
  // TRESP is "HIBA" for the failed connection, yet the request time is still logged with its full
  // 24 characters.
  EXPECT_EQ(rows[0]["TRESP"], "HIBA");
  EXPECT_EQ(rows[0]["TQTSTAMP"].size(), 24u);
  EXPECT_EQ(rows[0]["VMESSAGE"], "Nincs NAV kapcsolat.");
  EXPECT_EQ(rows[0]["ISTATUS"], "");
  EXPECT_TRUE(inst.showed("Nincs NAV kapcsolat. Nincs elküldve!"_cp));
}

TEST_F(OsabaTest, StatusAnswersAreShownAndStored) {
  // 120 characters is longer than VMESSAGE, which keeps only the first 97.
  const std::string long_message(120, 'x');
  struct Case {
    const char* what;
    std::function<void(navsim::Script&)> status;
    const char* ISTATUS;
    const char* VRESULT;
    const char* shown;
    bool viewer;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"done with warnings", [](navsim::Script& c) { c.warning = "WARN"; }, "DONE", "WARN",
       " Feldolgozva, de figyelmeztetések. ", true, "A számla adatai rendben."},
      {"aborted, the message cut to its field",
       [&](navsim::Script& c) {
         c.statuses = {"ABORTED"};
         c.message = long_message;
       },
       "ABORTED", "ERROR", " ERROR hiba. ", true, long_message.substr(0, 97)},
      {"received", [](navsim::Script& c) { c.statuses = {"RECEIVED"}; }, "RECEIVED", "",
       " Befogadva. Ellenőrzés kell.", false, ""},
      {"no answer", [](navsim::Script& c) { c.no_status_answer = true; }, "NOANSWER", "",
       " Nincs NAV válasz a lekérdezésre. ???", false, "Nincs NAV válasz a lekérdezésre."},
  };
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.what);
    sim.script(c.status);
    invoice(pad_left(std::to_string(40 + i), 6), "V ");
    // Both counts are taken before the run, so the check below looks only at this case's screens
    // and suspensions.
    const int suspended = inst.terminal().suspended;
    const std::size_t screens = inst.terminal().shown.size();
    keys(kCountdownKeys + 1);
    if (c.viewer) inst.type({key::kEsc});  // leaves the pager
    OSABA(s);
    const LogRow r = log().back();
    EXPECT_EQ(r["ISTATUS"], c.ISTATUS);
    EXPECT_EQ(r["VRESULT"], c.VRESULT);
    EXPECT_EQ(r["VMESSAGE"], utf8_to_cp852(c.message));
    EXPECT_TRUE(inst.showed(trim(utf8_to_cp852(c.shown))));
    bool paged = false;
    // The query answer counts as shown if a later screen names its file (TRANSID plus
    // "_queryresponse.xml") or if the terminal was suspended more often than before. Either must
    // happen exactly when the case expects a viewer.
    for (std::size_t k = screens; k < inst.terminal().shown.size(); ++k)
      paged = paged || inst.terminal().shown[k].has(r["TRANSID"] + "_queryresponse.xml");
    EXPECT_EQ(paged || inst.terminal().suspended > suspended, c.viewer);
  }
}

TEST_F(OsabaTest, AnInvoiceTakenByTheServiceIsNotSentAgain) {
  // With no status answer, the first send is logged as NOANSWER.
  sim.script([](navsim::Script& c) { c.no_status_answer = true; });
  keys(kCountdownKeys + 1);
  OSABA(s);
  ASSERT_EQ(log().back()["ISTATUS"], "NOANSWER");
  // The second run of the same invoice "    12" takes two keys, one for each message it shows. It
  // adds neither a record nor a transaction.
  keys(2);
  OSABA(s);
  EXPECT_EQ(log().size(), 1u);
  EXPECT_EQ(sim.simulator().transactions().size(), 1u);
  EXPECT_TRUE(inst.showed("Már volt küldés! Ez nem kerül ismételt küldésre!"_cp));
  EXPECT_TRUE(inst.showed("Nincs küldés"_cp));
}

// A workstation without its technical user asks nobody and waits for no
// key: the attempt is logged as not sent, to be sent again later.
TEST_F(OsabaTest, WithoutTechnicalUserTheAttemptIsLoggedNotSent) {
  // Fifteen spaces blank the technical user, and the test queues no key.
  s.buffer().set("XLOGIN", xbase::Value(std::string(15, ' ')));
  OSABA(s);
  const std::vector<LogRow> rows = log();
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0]["VMESSAGE"], "Nincs NAV technikai felhasználó!"_cp);
  EXPECT_EQ(rows[0]["TRESP"], "");
  EXPECT_EQ(rows[0]["ISTATUS"], "");
  EXPECT_TRUE(sim.simulator().transactions().empty());
}

// The set-up keeps the password only as its hash; the service takes that
// as it took the hash of the plain password.
TEST_F(OsabaTest, APasswordKeptAsItsHashIsAcceptedAWrongOneIsNot) {
  // The plain password is blanked with 50 spaces, so only the hash in XJELSZOHASH remains to be
  // used.
  s.buffer().set("XPASSWORD", xbase::Value(std::string(50, ' ')));
  s.buffer().set("XJELSZOHASH", xbase::Value(sha512_hex(sim.user().password)));
  keys(kCountdownKeys + 1);
  OSABA(s);
  ASSERT_EQ(log().size(), 1u);
  EXPECT_EQ(log()[0]["ISTATUS"], "DONE");

  invoice("    13", "V ");
  // A hash of another password gets the token refused: TRESP is ERROR and no second transaction
  // reaches the simulator.
  s.buffer().set("XJELSZOHASH", xbase::Value(sha512_hex("not the password")));
  keys(1);
  OSABA(s);
  ASSERT_EQ(log().size(), 2u);
  EXPECT_EQ(log()[1]["TRESP"], "ERROR");
  EXPECT_EQ(sim.simulator().transactions().size(), 1u);
}

TEST_F(OsabaTest, AStornoIsSentAsStorno) {
  // Type "VU" makes the invoice a storno.
  invoice("    13", "VU");
  keys(kCountdownKeys + 1);
  OSABA(s);
  ASSERT_EQ(sim.simulator().transactions().size(), 1u);
  EXPECT_EQ(sim.simulator().transactions()[0].operation, "STORNO");
  EXPECT_EQ(log().back()["TIP"], "U");
  EXPECT_EQ(log().back()["ISTATUS"], "DONE");
}

// An outside sender that reaches nothing: the parameter file is gone after
// it ran, its copy holds no credential, and the answer an earlier request
// left is not taken for this one's.
TEST_F(OsabaTest, OutsideSenderKeepsNoCredentialAndNoStaleAnswer) {
  // A shell script stands in for the sender. It exits with 3 unless the parameter file given as
  // its first argument carries the password. Otherwise it writes 'HIBA: no route' as the token
  // answer and a token request holding a timestamp. Both files go under the folder, named relative
  // to where the script runs.
  const fs::path sender = inst.installation().root / "OSA" / "fake_sender";
  const std::string folder = XMLKNYV(s.paths).filename().string();
  {
    std::ofstream out(sender);
    // The password check shows that the parameter file holds the password while the sender runs,
    // although the kept copy checked below does not.
    out << "#!/bin/sh\ngrep -q 'password:=\"" << sim.user().password
        << "\"' \"$1\" || exit 3\n"
           "printf 'HIBA: no route' > '"
        << folder << "/sz    12_tokenresponse.xml'\n"
        << "printf '<TokenExchangeRequest xmlns=\"" << kApiNamespace << "\" xmlns:c=\""
        << kCommonNamespace
        << "\"><c:header><c:timestamp>2024-03-15T09:11:12.000Z</c:timestamp></c:header>"
           "</TokenExchangeRequest>' > '"
        << folder << "/sz    12_tokenrequest.xml'\n";
  }
  // Owner permissions include execute, so the script can be run.
  fs::permissions(sender, fs::perms::owner_all);
  s.settings.sender = sender;
  // An invoice answer left by an earlier request, with transaction OLD0000000000001. It must not
  // survive the run, and it must not give the record its TRANSID.
  std::ofstream(osaxml("sz    12_invoiceresponse.xml"))
      << "<ManageInvoiceResponse xmlns=\"" << kApiNamespace << "\" xmlns:common=\""
      << kCommonNamespace
      << "\"><common:header><common:timestamp>2024-03-14T09:11:12.000Z</common:timestamp>"
         "</common:header><common:result><common:funcCode>OK</common:funcCode></common:result>"
         "<transactionId>OLD0000000000001</transactionId></ManageInvoiceResponse>";
  keys(1);
  OSABA(s);
  const LogRow r = log().back();
  EXPECT_EQ(r["TRESP"], "HIBA");
  // The logged request time comes from the request the sender wrote, not from the run's own clock.
  EXPECT_EQ(r["TQTSTAMP"], "2024-03-15T09:11:12.000Z");
  EXPECT_EQ(r["TRANSID"], "");
  EXPECT_FALSE(fs::exists(osaxml("sz    12_invoiceresponse.xml")));
  EXPECT_FALSE(fs::exists(s.paths.year / "osaprm.txt"));
  // The parameter file is gone, and its kept copy is named with the funkcio number, here 1. Its
  // lines end in CR LF.
  const std::string copy = file_text(s.paths.year / "osaprm1.txt");
  EXPECT_NE(copy.find("funkcio:=\"1\"\r\n"), std::string::npos) << copy;
  EXPECT_NE(copy.find("operation:=\"CREATE\"\r\n"), std::string::npos) << copy;
  EXPECT_EQ(copy.find("password"), std::string::npos) << copy;
  EXPECT_EQ(copy.find(sim.user().signing_key), std::string::npos) << copy;
}

}  // namespace
}  // namespace dz::online
