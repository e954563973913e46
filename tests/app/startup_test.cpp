// The start-up on the in-memory screen, over a real installation: its
// failures, the crash marker, the run log, the year's tables and the online
// reporting warnings; the exit; the company street line.
#include "app/startup.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "app/exit.h"
#include "core/cp852.h"
#include "core/text.h"
#include "session/address.h"
#include "session/session.h"
#include "session/session_error.h"
#include "setup/setup.h"
#include "setup/workstations.h"
#include "support/child_holder.h"
#include "support/file_bytes.h"
#include "support/lock_peer.h"
#include "support/recording_terminal.h"
#include "support/tree_snapshot.h"
#include "term/console.h"
#include "term/memory_backend.h"
#include "xbase/file_lock.h"
#include "xbase/table.h"

namespace dz::app {
namespace {

using namespace dz::session;
using dz::testing::read_bytes;
using dz::testing::RecordingTerminal;

namespace fs = std::filesystem;
using xbase::Access;
using xbase::Table;
using xbase::Value;

// A failed open is recorded as a non-fatal failure with the table's message, and null is returned,
// so callers must check or assert before using the result.
std::unique_ptr<Table> open_table(const fs::path& dbf) {
  auto opened = Table::open(dbf, Access::kExclusive);
  EXPECT_TRUE(opened.table) << opened.message;
  return std::move(opened.table);
}

// Sets one field of the first record whose `key` field trims to `value`
// (every record when `key` is empty).
void put_where(const fs::path& dbf, std::string_view key, std::string_view value,
               std::string_view field, const Value& v) {
  auto t = open_table(dbf);
  ASSERT_TRUE(t);
  for (std::uint32_t r = 1; r <= t->record_count(); ++r) {
    t->go_to(r);
    // With an empty key the condition short-circuits, so field_index is never asked for an empty
    // name.
    if (key.empty() || trim(t->raw(t->field_index(key))) == value) t->put(field, v);
  }
  // Writes the changes before the table closes, when t goes out of scope.
  t->commit();
}

// A fresh installation of one company and year per test, in a directory of
// its own.
class StartupTest : public ::testing::Test {
 protected:
  // Each test starts with kRootVariable unset in the environment, whatever an earlier test or the
  // shell left there.
  void SetUp() override { ::unsetenv(kRootVariable); }
  // The session is released before the console it was built on. TearDown is also called inside
  // loops to start over with a new installation; the error_code form of remove_all does not throw
  // when dir_ is empty or already gone.
  void TearDown() override {
    session_.reset();
    console_.reset();
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

  // The directory name combines the process id with a random number, so concurrent test processes
  // and repeated installs never share a tree. The root and year are always set here, overriding
  // whatever the caller put in options.
  void install(int year = 2023, setup::Options options = {}) {
    std::random_device rd;
    dir_ = fs::temp_directory_path() /
           ("dz_start_" + std::to_string(::getpid()) + "_" + std::to_string(rd()));
    options.root = dir_ / "root";
    options.year = year;
    inst_ = setup::create_installation(options);
  }

  // A new session on a fresh screen, with the keys to type.
  Session& session(std::initializer_list<term::Key> keys = {}) {
    // The old session and console go before the backend is replaced, because the console refers to
    // the backend and the session to the console.
    session_.reset();
    console_.reset();
    backend_ = std::make_unique<RecordingTerminal>();
    // The keys are queued before the console exists, so the start-up reads them as if typed.
    for (term::Key k : keys) backend_->type(k);
    console_ = std::make_unique<term::Console>(*backend_);
    session_ = std::make_unique<Session>(*console_);
    register_modules(session_->registry, program_modules());
    return *session_;
  }

  // By default one Enter, which accepts the offered date; where, when not empty, replaces the
  // installation's own first argument.
  StartResult start(std::initializer_list<term::Key> keys = {term::key::kEnter},
                    std::string where = {}) {
    Session& s = session(keys);
    StartOptions o;
    o.working_dir = inst_.year;
    // Fixed clock values make the date question and the run log's start fields predictable.
    o.today = [] { return *Date::parse("2023.05.10"); };
    o.time_of_day = [] { return std::string("10:11:12"); };
    return start_up(s, {where.empty() ? inst_.where : where, inst_.year_text}, o);
  }

  // The index files of the year with their modification times.
  std::map<std::string, fs::file_time_type> index_times() const {
    std::map<std::string, fs::file_time_type> times;
    for (const auto& e : fs::directory_iterator(inst_.year))
      if (lower(e.path().extension().string()) == ".ntx")
        times[lower(e.path().filename().string())] = fs::last_write_time(e.path());
    return times;
  }
  // Dates every index file far back, so that one written afresh stands out.
  void age_indexes() const {
    // Set a year back, so that a file rewritten now gets a clearly different time, even on file
    // systems with coarse timestamps.
    const auto old = fs::file_time_type::clock::now() - std::chrono::hours(24 * 365);
    for (const auto& e : fs::directory_iterator(inst_.year))
      if (lower(e.path().extension().string()) == ".ntx") fs::last_write_time(e.path(), old);
  }

  fs::path dir_;
  setup::Installation inst_;
  std::unique_ptr<RecordingTerminal> backend_;
  std::unique_ptr<term::Console> console_;
  std::unique_ptr<Session> session_;
};

// Checks that areas 1 to 9 each hold an exclusively opened table under its alias. The empty string
// at index 0 lines aliases up with the 1-based area numbers.
TEST_F(StartupTest, OpensEveryTableOfTheYearAndSetsTheSession) {
  install();
  ASSERT_EQ(start(), StartResult::kReady);
  Session& s = *session_;
  const char* aliases[] = {"",       "VEVO",   "CEFRE", "CIKK",    "KONST",
                           "DIVAVO", "SZAMLA", "TETEL", "ADOELSZ", "OSALOG"};
  for (int area = 1; area <= 9; ++area) {
    ASSERT_NE(s.data.areas.table(area), nullptr) << area;
    EXPECT_EQ(s.data.areas.alias(area), aliases[area]);
    EXPECT_EQ(s.data.areas.table(area)->access(), Access::kExclusive);
  }
  // After the start, area 5 is current and the menu names it as the active register.
  EXPECT_EQ(s.data.areas.current(), 5);
  EXPECT_EQ(s.menu.ALLOMANY, 5);
  EXPECT_EQ(s.menu.AKTALL, "divavo");
  EXPECT_EQ(s.menu.AKTNEV, "Főzés"_cp);
  EXPECT_EQ(s.KDATE(), *Date::parse("2023.05.10"));
  EXPECT_EQ(s.identity.HO, "05");
  EXPECT_EQ(s.identity.MUEV, "2023");
  EXPECT_TRUE(s.identity.OSAS);
  EXPECT_FALSE(s.identity.OSAT);
  EXPECT_EQ(s.workstation.JOGSZ, "2");
  EXPECT_EQ(s.printer.LPORT, "W");
  EXPECT_FALSE(s.company.CEGN.empty());
  EXPECT_FALSE(s.lists.vat_keys.empty());
  // Every key whose code starts with KH is left out of the loaded list.
  for (const VatKey& key : s.lists.vat_keys) EXPECT_FALSE(key.KAFAKULCS.starts_with("KH"));
  // The constants of the year are in the buffer, the buffers of every table declared.
  EXPECT_EQ(trim(s.buffer().text("XKONSEV")), "2023");
  EXPECT_TRUE(s.buffer().has("XVSZKOD"));
  EXPECT_TRUE(s.buffer().has("XSZAMSZAM"));
  EXPECT_TRUE(s.buffer().has("XTQTSTAMP"));
  EXPECT_EQ(s.year.APLD, 2);
  EXPECT_EQ(backend_->title(), "Velorin_Bérfőzés"_cp);
  // The launcher's file, without a line end.
  EXPECT_EQ(read_bytes(inst_.root / "munka.bat"), " menu DIVAVO01");
  // The data layer's messages and waits use the screen from now on.
  backend_->type('x');
  s.data.wait(std::chrono::seconds(1));
  EXPECT_EQ(console_->read_key().key, 'x');  // the key that ended the wait is kept
  // Enter is queued first, so the message's own wait is answered at once.
  backend_->type(term::key::kEnter);
  s.data.message("Más matat itt! zvevo"_cp);
  EXPECT_TRUE(backend_->showed("Más matat itt! zvevo"_cp));
  // Every index of the year is built.
  for (const char* ntx : {"vevo.ntx", "vevo2.ntx", "cef.ntx", "cikk1.ntx", "cikk2.ntx", "kon1.ntx",
                          "bfozav.ntx", "bfozbf.ntx", "bfozsz.ntx", "szamla.ntx", "tetel.ntx",
                          "ado1.ntx", "osal1.ntx", "osal2.ntx"})
    EXPECT_TRUE(fs::exists(inst_.year / ntx)) << ntx;
}

// One row per failure of the start-up's table: what is broken, and the
// message the program ends with (empty: it ends without one).
struct Failure {
  // Shown in SCOPED_TRACE for the row.
  const char* name;
  // Changes the fresh installation before the start; empty when only a held file causes the
  // failure.
  std::function<void(const setup::Installation&)> breakage;
  // Built after the breakage, so it can read what the breakage wrote.
  std::function<std::string(const setup::Installation&)> message;
  // When not empty, replaces the installation's first start argument.
  std::string where = {};
  // When true, a child process opens the file named by held exclusively for the whole start.
  bool hold_exclusive = false;  // the file another workstation holds
  // Prefixed "root/" or "year/" to pick the directory.
  const char* held = "";
  // kRefused rows also require the year's tree to be unchanged.
  StartResult ends = StartResult::kEnded;
};

TEST_F(StartupTest, EndsAsEachFailureRequires) {
  // Wraps a fixed text as a message function that ignores the installation.
  const auto text = [](std::string_view t) {
    return [s = std::string(t)](const setup::Installation&) { return s; };
  };
  const std::vector<Failure> failures = {
      {"unknown workstation", {}, text("Csak jelszóval!"_cp), "00199"},
      {"workstation without a user identifier",
       [](const setup::Installation& i) {
         // Blanks AZON in each param.dbf record whose US field is "01".
         put_where(i.root / "param.dbf", "US", "01", "AZON", Value(std::string()));
       },
       text("Csak jelszóval!"_cp)},
      {"no company table",
       [](const setup::Installation& i) {
         fs::remove(xbase::resolve_file_name(i.program / "bfoceg.dbf"));
       },
       text("")},
      {"program table held by another workstation",
       {},
       [](const setup::Installation& i) {
         return std::string("Más matatja!  "_cp) + (i.root / "prgjog.dbf").string();
       },
       "",
       true,
       "root/prgjog.dbf"},
      {"unknown printer",
       [](const setup::Installation& i) {
         put_where(i.root / "param.dbf", "US", "01", "NYPORT", Value(std::string("X")));
       },
       text("A PC paramétereknél a nyomtató beállítása?!"_cp)},
      {"no invoices of the year",
       [](const setup::Installation& i) {
         fs::remove(xbase::resolve_file_name(i.year / "szamla.dbf"));
       },
       text("Nincs ilyen évi adatállomány! Létrehozta már?"_cp)},
      {"invoices held by another workstation",
       {},
       text("Ezt az évet más munkahely vagy program használja (szamla)!"_cp),
       "",
       true,
       "year/szamla.dbf",
       StartResult::kRefused},
      {"customers held by another workstation",
       {},
       text("Ezt az évet más munkahely vagy program használja (vevo)!"_cp),
       "",
       true,
       "year/vevo.dbf",
       StartResult::kRefused},
      {"online log held by another workstation",
       {},
       text("Ezt az évet más munkahely vagy program használja (osalog)!"_cp),
       "",
       true,
       "year/osalog.dbf",
       StartResult::kRefused},
      {"run log held by another workstation",
       {},
       text("Ezt az évet más munkahely vagy program használja (log)!"_cp),
       "",
       true,
       "year/log.dbf",
       StartResult::kRefused},
      {"a bad line in the settings file",
       [](const setup::Installation& i) {
         // Appends a line whose value has no '@'.
         std::ofstream(i.root / "durezezi.ini", std::ios::app) << "developer_email = senki\n";
       },
       [](const setup::Installation& i) {
         const std::string text = read_bytes(i.root / "durezezi.ini");
         const auto lines = std::count(text.begin(), text.end(), '\n');
         return "durezezi.ini, " + std::to_string(lines) +
                std::string(". sor: developer_email: nem e-mail cím"_cp);
       }},
  };
  for (const Failure& f : failures) {
    SCOPED_TRACE(f.name);
    // Each row gets a freshly installed tree, so no breakage carries over to the next row.
    TearDown();
    install();
    if (f.breakage) f.breakage(inst_);
    std::unique_ptr<dz::testing::ChildHolder> holder;
    if (f.hold_exclusive) {
      const std::string held = f.held;
      const fs::path file =
          held.starts_with("root/") ? inst_.root / held.substr(5) : inst_.year / held.substr(5);
      holder = std::make_unique<dz::testing::ChildHolder>(file, Access::kExclusive);
      // The start must not begin until the child really holds the file.
      ASSERT_TRUE(holder->holding());
    }
    const std::string message = f.message(inst_);
    // Taken after the breakage and the hold, so only the start's own writes could differ.
    const auto year_before = dz::testing::snapshot(inst_.year);
    // Three Enters answer whatever questions or messages the start shows before it ends.
    EXPECT_EQ(start({term::key::kEnter, term::key::kEnter, term::key::kEnter}, f.where), f.ends);
    // Turned away from a year open elsewhere, the start leaves it as it was.
    if (f.ends == StartResult::kRefused) {
      EXPECT_EQ(dz::testing::snapshot(inst_.year), year_before);
    }
    if (message.empty()) {
      // No message expected: the start must end without sounding.
      EXPECT_TRUE(backend_->sounds().empty()) << "a message was shown";
    } else {
      EXPECT_TRUE(backend_->showed(message)) << cp852_to_utf8(message);
    }
  }
}

// Without arguments the start ends before any question is asked and before the crash marker is
// created.
TEST_F(StartupTest, NoParameterEndsAtOnce) {
  install();
  Session& s = session();
  StartOptions o;
  o.working_dir = inst_.year;
  EXPECT_EQ(start_up(s, {}, o), StartResult::kEnded);
  EXPECT_EQ(backend_->waits(), 0);
  EXPECT_FALSE(fs::exists(inst_.year / "gond.baj"));
}

// Right code "1" makes the start ask for the access code before the date question. The first
// session types the right code and starts; the second types one digit off and ends with an error
// message.
TEST_F(StartupTest, RightCodeOneAsksTheAccessCode) {
  setup::Options options;
  options.right_code = "1";
  options.access_code = "titok123";
  install(2023, options);
  const auto typed = [](std::string_view code) {
    std::vector<term::Key> keys;
    for (char c : code) keys.push_back(static_cast<unsigned char>(c));
    keys.push_back(term::key::kEnter);
    return keys;
  };
  {
    Session& s = session();
    for (term::Key k : typed("titok123")) backend_->type(k);
    // A second Enter answers the date question that follows the code.
    backend_->type(term::key::kEnter);  // the date
    StartOptions o;
    o.working_dir = inst_.year;
    EXPECT_EQ(start_up(s, {inst_.where, inst_.year_text}, o), StartResult::kReady);
  }
  {
    Session& s = session();
    for (term::Key k : typed("titok124")) backend_->type(k);
    backend_->type(term::key::kEnter);
    StartOptions o;
    o.working_dir = inst_.year;
    EXPECT_EQ(start_up(s, {inst_.where, inst_.year_text}, o), StartResult::kEnded);
    EXPECT_TRUE(backend_->showed("Hibás kód!"_cp));
  }
}

// The marker gond.baj exists while a session runs and exit_program removes it. After a normal exit
// the next start rewrites only ado1.ntx. After a session that is dropped without exit_program, the
// next start rewrites every index.
TEST_F(StartupTest, IndexesAreRebuiltAfterACrashOnly) {
  install();
  ASSERT_EQ(start(), StartResult::kReady);
  EXPECT_TRUE(fs::exists(inst_.year / "gond.baj"));
  exit_program(*session_);
  EXPECT_FALSE(fs::exists(inst_.year / "gond.baj"));

  // After a normal exit only the date index of the tax payments is new.
  age_indexes();
  auto before = index_times();
  ASSERT_EQ(start(), StartResult::kReady);
  auto after = index_times();
  ASSERT_EQ(before.size(), after.size());
  for (const auto& [name, time] : before) {
    // The date index of the tax payments is rebuilt on every start, crash or not.
    if (name == "ado1.ntx")
      EXPECT_NE(after[name], time) << name;
    else
      EXPECT_EQ(after[name], time) << name;
  }

  // That run is never ended: the marker stays and the next start builds
  // every index afresh.
  session_.reset();
  ASSERT_TRUE(fs::exists(inst_.year / "gond.baj"));
  // A stray index file that the rebuild must remove.
  std::ofstream(inst_.year / "STALE.NTX") << "not an index";
  age_indexes();
  before = index_times();
  ASSERT_EQ(start(), StartResult::kReady);
  after = index_times();
  EXPECT_FALSE(after.contains("stale.ntx"));
  for (const auto& [name, time] : after) {
    // After the rebuild, every index existed before it and each has a new time.
    ASSERT_TRUE(before.contains(name)) << name;
    EXPECT_NE(before[name], time) << name;
  }
}

// A second workstation starting in a year that another one is working in
// finds the marker held: it leaves every index alone and reports the tables
// in use. Only once the first is killed does a start rebuild the indexes.
TEST_F(StartupTest, ASecondStartLeavesARunningSessionsIndexesAlone) {
  // The forked child starts the year and keeps it open until killed; the pipe tells the parent
  // whether that start succeeded.
  install();
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t first = ::fork();
  if (first == 0) {
    ::close(ready[0]);
    const bool started = start() == StartResult::kReady;
    const char c = started ? 'y' : 'n';
    // _exit skips the child's atexit handlers and static destructors, so the test framework's
    // shutdown runs only in the parent.
    if (::write(ready[1], &c, 1) != 1) ::_exit(3);
    ::pause();  // working, until killed
    ::_exit(0);
  }
  ::close(ready[1]);
  // Whatever this test meets, the first session does not outlive it.
  struct FirstSession {
    pid_t pid;
    // Safe to call twice: pid is cleared after the first kill and wait, so the destructor does
    // nothing once the test has killed the child itself.
    void kill() {
      if (pid <= 0) return;
      ::kill(pid, SIGKILL);
      ::waitpid(pid, nullptr, 0);
      pid = 0;
    }
    ~FirstSession() { kill(); }
  } first_session{first};
  char c = 'n';
  // Blocks until the child has finished its start, so the second start below always meets a
  // running session.
  ASSERT_EQ(::read(ready[0], &c, 1), 1);
  ::close(ready[0]);
  ASSERT_EQ(c, 'y');

  const auto indexes = [&] {
    std::map<std::string, std::string> bytes;
    for (const auto& e : fs::directory_iterator(inst_.year))
      if (lower(e.path().extension().string()) == ".ntx")
        bytes[e.path().filename().string()] = read_bytes(e.path());
    return bytes;
  };
  // Compares the bytes of each index, not only times, so any rewrite is caught.
  const auto before = indexes();
  ASSERT_FALSE(before.empty());
  // Two Enters: one for the date, one for the refusal message.
  EXPECT_EQ(start({term::key::kEnter, term::key::kEnter}), StartResult::kRefused);
  EXPECT_TRUE(backend_->showed(
      "Ezt az évet más munkahely használja: Kiss Ilona, 2023.05.10 10:11:12 óta!"_cp));
  EXPECT_EQ(indexes(), before);
  session_.reset();
  // The refused start must not remove the running session's marker.
  EXPECT_TRUE(fs::exists(inst_.year / "gond.baj"));  // still the first one's

  // After SIGKILL the marker is left by a dead session, so the next start treats it as a crash and
  // rebuilds everything.
  first_session.kill();
  age_indexes();
  const auto times = index_times();
  ASSERT_EQ(start(), StartResult::kReady);
  for (const auto& [name, time] : index_times())
    EXPECT_NE(times.at(name), time) << name << " was not rebuilt after the crash";
}

// Two starts give two records: the first, ended by exit_program, gets its end fields, and the
// second, dropped without exit, keeps them blank.
TEST_F(StartupTest, RunLogGetsOneRecordPerStartCompletedByTheExit) {
  install();
  ASSERT_EQ(start(), StartResult::kReady);
  const std::string user = session_->buffer().text("XAZON");
  // The value set here ends up, trimmed, in the UPDBF field of the run's log record.
  session_->data.MUPD = "651";
  exit_program(*session_);
  // A second run that does not end.
  ASSERT_EQ(start(), StartResult::kReady);
  session_.reset();

  auto log = open_table(inst_.year / "log.dbf");
  ASSERT_EQ(log->record_count(), 2u);
  log->go_to(1);
  // The USER field holds at most 10 characters of the user text.
  EXPECT_EQ(std::get<std::string>(log->get("USER")), user.substr(0, 10));
  EXPECT_EQ(std::get<Date>(log->get("SDATE")), *Date::parse("2023.05.10"));
  EXPECT_EQ(std::get<std::string>(log->get("STIME")), "10:11:12");
  EXPECT_GT(std::get<Decimal>(log->get("POOL")), Decimal(0));
  // The end date comes from the real clock, not from the start options' fixed date.
  EXPECT_EQ(std::get<Date>(log->get("EDATE")), Date::today());
  EXPECT_EQ(std::get<std::string>(log->get("ETIME")).size(), 8u);
  EXPECT_EQ(trim(std::get<std::string>(log->get("UPDBF"))), "651");
  log->go_to(2);
  EXPECT_TRUE(std::get<Date>(log->get("EDATE")).empty());
  EXPECT_TRUE(trim(std::get<std::string>(log->get("ETIME"))).empty());
}

// The exit completes the run log's record of its own session, even when
// another record came after it (as a start turned away by an earlier
// version of the program left one).
TEST_F(StartupTest, TheExitCompletesItsOwnRunLogRecord) {
  install();
  ASSERT_EQ(start(), StartResult::kReady);
  {
    auto log = open_table(inst_.year / "log.dbf");
    log->append_blank();
    log->put("USER", Value(std::string("latecomer")));
  }
  exit_program(*session_);
  auto log = open_table(inst_.year / "log.dbf");
  ASSERT_EQ(log->record_count(), 2u);
  log->go_to(1);
  EXPECT_EQ(std::get<Date>(log->get("EDATE")), Date::today());
  log->go_to(2);
  EXPECT_TRUE(std::get<Date>(log->get("EDATE")).empty());
}

// A second workstation that starts while the first works in the year is
// told who has it since when, ends with a status of its own, and writes
// nothing to the year; the first one's normal exit then completes its run
// log record.
TEST_F(StartupTest, ASecondWorkstationIsToldWhoHasTheYear) {
  // Uses a second workstation "02". Two pipes coordinate the fork: ready signals that the child's
  // start succeeded, and go lets the child continue to a normal exit_program.
  install();
  setup::WorkstationValues peter;
  peter.user = "Nagy Péter"_cp;
  setup::add_workstation(inst_.root, "02", peter);
  int ready[2], go[2];
  ASSERT_EQ(::pipe(ready), 0);
  ASSERT_EQ(::pipe(go), 0);
  const pid_t first = ::fork();
  if (first == 0) {
    ::close(ready[0]);
    ::close(go[1]);
    char c = start() == StartResult::kReady ? 'y' : 'n';
    if (::write(ready[1], &c, 1) != 1) ::_exit(3);
    // The child blocks here until the parent's second start is done.
    if (::read(go[0], &c, 1) != 1) ::_exit(4);
    exit_program(*session_);
    ::_exit(0);
  }
  ::close(ready[1]);
  ::close(go[0]);
  char c = 'n';
  ASSERT_EQ(::read(ready[0], &c, 1), 1);
  ASSERT_EQ(c, 'y');

  const auto before = dz::testing::snapshot(inst_.year);
  session({term::key::kEnter, term::key::kEnter});
  StartOptions o;
  o.working_dir = inst_.year;
  // run_program turns the refusal into the kYearInUseExit status.
  const int code = run_program(*console_, {"00102", inst_.year_text}, o);
  EXPECT_EQ(code, kYearInUseExit);
  EXPECT_TRUE(backend_->showed(
      "Ezt az évet más munkahely használja: Kiss Ilona, 2023.05.10 10:11:12 óta!"_cp));
  // The refused workstation writes nothing at all under the year, the run log included.
  EXPECT_EQ(dz::testing::snapshot(inst_.year), before);

  c = 'x';
  ASSERT_EQ(::write(go[1], &c, 1), 1);
  int status = 0;
  ASSERT_EQ(::waitpid(first, &status, 0), first);
  // A non-zero status would mean the child's start failed or its pipes broke, going by the codes
  // _exit sets above.
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  auto log = open_table(inst_.year / "log.dbf");
  // One record only: the refused start added none, and the child's exit completed its own.
  ASSERT_EQ(log->record_count(), 1u);
  log->go_to(1);
  EXPECT_EQ(trim(std::get<std::string>(log->get("USER"))), "Kiss Ilona");
  EXPECT_EQ(std::get<Date>(log->get("EDATE")), Date::today());
  EXPECT_FALSE(fs::exists(inst_.year / "gond.baj"));
}

// Another program that marks its opens only one way (flock() or the byte
// lock) keeps the program out of the year as well, and finds nothing
// changed; the program's own open in turn keeps such a program out.
TEST_F(StartupTest, AnotherProgramsOpenOfAYearTableTurnsTheStartAway) {
  // Each case has a peer process hold one year file, by flock or by a byte lock at
  // kOpenModeLockOffset, shared or exclusive; each start must be refused and name the table. Then,
  // once the program holds the year, the same kinds of lock are refused to the peer.
  install();
  using dz::testing::LockPeer;
  const struct {
    const char* what;
    std::vector<std::string> theirs;
    const char* table;
  } cases[] = {
      {"vevo open exclusively (flock)", LockPeer::flock(inst_.year / "vevo.dbf", true), "vevo"},
      {"divavo open shared (flock)", LockPeer::flock(inst_.year / "divavo.dbf", false), "divavo"},
      {"cikk open exclusively (byte lock)",
       LockPeer::fcntl(inst_.year / "cikk.dbf", true, xbase::kOpenModeLockOffset), "cikk"},
      {"the register's memo file open (flock)", LockPeer::flock(inst_.year / "divavo.dbt", true),
       "divavo"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The peer's hold lasts for this iteration only, released when theirs goes out of scope.
    LockPeer theirs(c.theirs);
    ASSERT_TRUE(theirs.granted()) << theirs.answer();
    const auto before = dz::testing::snapshot(inst_.year);
    EXPECT_EQ(start({term::key::kEnter, term::key::kEnter}), StartResult::kRefused);
    EXPECT_TRUE(backend_->showed(
        std::string("Ezt az évet más munkahely vagy program használja ("_cp) + c.table + ")!"));
    session_.reset();
    EXPECT_EQ(dz::testing::snapshot(inst_.year), before);
  }

  ASSERT_EQ(start(), StartResult::kReady);
  for (const char* table : {"vevo.dbf", "divavo.dbt", "szamla.dbf", "log.dbf"}) {
    SCOPED_TRACE(table);
    // The run log stays closed while the session runs.
    const bool closed = std::string_view(table) == "log.dbf";
    // A shared lock is asked for, so a grant shows that the program holds nothing on that file;
    // only the run log is expected free.
    EXPECT_EQ(LockPeer(LockPeer::flock(inst_.year / table, false)).granted(), closed);
    EXPECT_EQ(
        LockPeer(LockPeer::fcntl(inst_.year / table, false, xbase::kOpenModeLockOffset)).granted(),
        closed);
  }
}

// With osalog.dbf removed, the later of the two years recreates and opens it in area 9, while the
// earlier one gets none. OSAS is true for both, and false for the year before them, installed with
// its own files intact.
TEST_F(StartupTest, OnlineLogOnlyFromTwentyTwentyOne) {
  for (int year : {2020, 2021}) {
    SCOPED_TRACE(year);
    TearDown();
    install(year);
    fs::remove(xbase::resolve_file_name(inst_.year / "osalog.dbf"));
    ASSERT_EQ(start(), StartResult::kReady);
    EXPECT_EQ(session_->data.areas.table(9) != nullptr, year >= 2021);
    EXPECT_EQ(fs::exists(inst_.year / "osalog.dbf"), year >= 2021);
    EXPECT_EQ(session_->identity.OSAS, true);
  }
  TearDown();
  install(2019);
  ASSERT_EQ(start(), StartResult::kReady);
  EXPECT_FALSE(session_->identity.OSAS);
}

// Six records feed the warning. 000001 is aborted and then done, so it is left out. 000002 is
// aborted twice and listed once. 000003 is aborted with a short transaction id and left out.
// 000004 is only processing. So the list holds just "000002,".
TEST_F(StartupTest, WarnsAboutUnfinishedOnlineReports) {
  install();
  {
    auto log = open_table(inst_.year / "osalog.dbf");
    const auto add = [&](const char* number, const char* stamp, const char* status,
                         const char* trans) {
      log->append_blank();
      log->put("SZAMSZAM", Value(std::string(number)));
      log->put("TQTSTAMP", Value(std::string(stamp)));
      log->put("ISTATUS", Value(std::string(status)));
      log->put("TRANSID", Value(std::string(trans)));
    };
    add("000001", "2023-01-01T10:00:00", "ABORTED", "ABCDEFGHIJKLMNOP");
    add("000002", "2023-01-02T10:00:00", "ABORTED", "ABCDEFGHIJKLMNOQ");
    add("000001", "2023-01-03T10:00:00", "DONE", "ABCDEFGHIJKLMNOR");
    add("000003", "2023-01-04T10:00:00", "ABORTED", "SHORT");
    add("000002", "2023-01-05T10:00:00", "ABORTED", "ABCDEFGHIJKLMNOS");
    add("000004", "2023-01-06T10:00:00", "PROCESSING", "ABCDEFGHIJKLMNOT");
    log->commit();
  }
  // Extra Enters answer the warning messages as well as the date.
  ASSERT_EQ(start({term::key::kEnter, term::key::kEnter, term::key::kEnter}), StartResult::kReady);
  EXPECT_TRUE(backend_->showed("OSA - Feldolgozás ellenőrzés - kell!"_cp));
  EXPECT_TRUE(backend_->showed("Nem DONE-s ABORTED számlák: 000002,"_cp));
  EXPECT_FALSE(backend_->showed("000001,"));
  EXPECT_FALSE(backend_->showed("000002,000002"));
  EXPECT_FALSE(backend_->showed("000003,"));
  // After the check the online log is left on its first order.
  EXPECT_EQ(session_->data.areas.table(9)->order(), 1);
}

TEST_F(StartupTest, NoWarningWithoutUnfinishedReports) {
  install();
  ASSERT_EQ(start({term::key::kEnter}), StartResult::kReady);
  // One wait only, so no warning message was shown.
  EXPECT_EQ(backend_->waits(), 1);  // only the date question waited
  EXPECT_FALSE(backend_->showed("OSA - "));
  EXPECT_FALSE(backend_->showed("Nem DONE"));
}

// Runs the same checks on both screen sizes, with a fresh installation each; a KEPMER of "N" gives
// the 30 by 96 screen, and the expected drawing moves by 3 rows and 6 columns. MXS is the last row
// index, one less than the row count.
TEST_F(StartupTest, StartupScreenOnBothSizes) {
  for (bool large : {false, true}) {
    SCOPED_TRACE(large);
    TearDown();
    install();
    if (large) put_where(inst_.root / "param.dbf", "US", "01", "KEPMER", Value(std::string("N")));
    ASSERT_EQ(start(), StartResult::kReady);
    const int dr = large ? 3 : 0, dc = large ? 6 : 0;
    EXPECT_EQ(backend_->rows(), large ? 30 : 25);
    EXPECT_EQ(backend_->cols(), large ? 96 : 80);
    EXPECT_EQ(session_->kit.state().MXS, large ? 29 : 24);
    // The shaded box, the double frame over it, the cleared inside.
    EXPECT_EQ(backend_->ch(3 + dr, 13 + dc), '\xB2');
    EXPECT_EQ(backend_->attr(3 + dr, 13 + dc), term::parse_attr("r/n"));
    EXPECT_EQ(backend_->ch(4 + dr, 14 + dc), '\xB2');
    EXPECT_EQ(backend_->ch(4 + dr, 15 + dc), "╔"_cp[0]);
    EXPECT_EQ(backend_->attr(4 + dr, 15 + dc), term::parse_attr("n/r"));
    EXPECT_EQ(backend_->ch(16 + dr, 64 + dc), "╝"_cp[0]);
    EXPECT_EQ(backend_->attr(6 + dr, 18 + dc), term::parse_attr("+gr/n"));
    // Its shadow.
    EXPECT_EQ(backend_->attr(18 + dr, 20 + dc), term::kDefaultAttr);
    EXPECT_EQ(backend_->attr(10 + dr, 67 + dc), term::kDefaultAttr);
    // The centred texts: 40 - half the length, plus the offset.
    const std::string title("B é r f ő z é s"_cp);
    // The title is 15 one-byte characters in code page 852, so it starts at column 40 - 7 = 33 on
    // the small screen and at 39 on the large one.
    EXPECT_EQ(backend_->row_text(10 + dr).substr(40 - title.size() / 2 + dc, title.size()), title);
    const std::string& name = session_->company.CEGN;
    EXPECT_EQ(backend_->row_text(8 + dr).substr(40 - name.size() / 2 + dc, name.size()), name);
    EXPECT_EQ(backend_->row_text(12 + dr).substr(38 + dc, 4), "V02.");
    // The version bottom left, the date question above it.
    EXPECT_EQ(backend_->row_text(session_->kit.state().MXS - 1).substr(1, 7), "V02. 02");
    EXPECT_EQ(backend_->row_text(session_->kit.state().MXS - 2).substr(2, 32),
              std::string("A feldolgozás dátuma: "_cp) + "2023.05.10");
  }
}

// Esc leaves the date question unchanged, Ctrl-Y clears the field, and Enter on an empty field is
// refused. The typed digits 20231224 then form the date.
TEST_F(StartupTest, DateQuestionIgnoresEscAndRefusesAnEmptyDate) {
  install();
  // Esc does nothing; clearing the field and Enter is refused; a typed date is taken.
  ASSERT_EQ(start({term::key::kEsc, term::key::kCtrlY, term::key::kEnter, '2', '0', '2', '3', '1',
                   '2', '2', '4', term::key::kEnter}),
            StartResult::kReady);
  EXPECT_EQ(session_->KDATE(), *Date::parse("2023.12.24"));
  EXPECT_EQ(session_->identity.HO, "12");
}

// At start the register's memos are moved into TNMEGJ: CR LF becomes "; " and the result is cut to
// the field. 60 'x' + "; " + 20 'y' keeps 5 'y', 67 characters in all. The full text goes to
// megjegyz.txt after the record number, and each memo is emptied.
TEST_F(StartupTest, RegisterMemosMoveIntoTheRemarkField) {
  setup::Options empty_register;
  empty_register.demo_data = false;
  install(2023, empty_register);
  {
    auto divavo = open_table(inst_.year / "divavo.dbf");
    const int memo = divavo->field_index("MEGJEGYZ");
    divavo->append_blank();
    divavo->put("AVBIZSZAM", Value(std::string("A00001")));
    divavo->set_memo(memo, "first line\r\nsecond line");
    divavo->append_blank();
    divavo->put("AVBIZSZAM", Value(std::string("A00002")));
    divavo->set_memo(memo, std::string(60, 'x') + "\r\n" + std::string(20, 'y'));
    divavo->commit();
  }
  ASSERT_EQ(start(), StartResult::kReady);
  Table& divavo = *session_->data.areas.table(5);
  const int memo = divavo.field_index("MEGJEGYZ");
  divavo.go_to(1);
  EXPECT_EQ(trim(std::get<std::string>(divavo.get("TNMEGJ"))), "first line; second line");
  EXPECT_TRUE(divavo.memo(memo).empty());
  divavo.go_to(2);
  EXPECT_EQ(std::get<std::string>(divavo.get("TNMEGJ")),
            std::string(60, 'x') + "; " + std::string(5, 'y'));
  EXPECT_TRUE(divavo.memo(memo).empty());
  // The part cut off is kept.
  const std::string text = read_bytes(inst_.year / "megjegyz.txt");
  EXPECT_NE(text.find("A00002: " + std::string(60, 'x') + "; " + std::string(20, 'y')),
            std::string::npos);
}

TEST_F(StartupTest, TaxPaymentsWithoutDateAreDroppedAndDeletedRecordsRemoved) {
  install();
  std::uint32_t payments = 0;
  {
    // The payment count is read before the dateless record is appended, so the start must bring it
    // back to this number.
    auto ado = open_table(inst_.year / "adoelsz.dbf");
    payments = ado->record_count();
    ado->append_blank();
    ado->put("SZOVEG", Value(std::string("no date")));
    ado->commit();
    auto cefre = open_table(inst_.year / "cefre.dbf");
    ASSERT_GT(cefre->record_count(), 1u);
    cefre->go_to(1);
    cefre->mark_deleted();
    cefre->commit();
  }
  // Read after the deletion mark, while the deleted record still counts, so the start must remove
  // exactly one.
  const std::uint32_t kinds = open_table(inst_.year / "cefre.dbf")->record_count();
  ASSERT_EQ(start(), StartResult::kReady);
  EXPECT_EQ(session_->data.areas.table(8)->record_count(), payments);
  EXPECT_EQ(session_->data.areas.table(2)->record_count(), kinds - 1);
}

TEST_F(StartupTest, MissingCustomerJournalIsCreatedFromTheCustomers) {
  install();
  // Without zvevo.dbf the start creates it empty, with the same structure as the customer table in
  // area 1.
  fs::remove(xbase::resolve_file_name(inst_.year / "zvevo.dbf"));
  ASSERT_EQ(start(), StartResult::kReady);
  auto journal = open_table(inst_.year / "zvevo.dbf");
  ASSERT_TRUE(journal);
  EXPECT_EQ(journal->structure(), session_->data.areas.table(1)->structure());
  EXPECT_EQ(journal->record_count(), 0u);
}

// A street line with a double blank between words is split at the blanks into street, kind and
// house number. CKSOR set to zero gives a KSOR of 2, and the bank account gets a hyphen after its
// eighth character.
TEST_F(StartupTest, CompanyVariables) {
  install();
  put_where(inst_.program / "bfoceg.dbf", "", "", "TELEPUT",
            Value(std::string("Szilva  utca 12/B")));
  put_where(inst_.program / "bfoceg.dbf", "", "", "CKSOR", Value(Decimal(0)));
  ASSERT_EQ(start(), StartResult::kReady);
  EXPECT_EQ(session_->company.THAZ, "12/B");
  EXPECT_EQ(session_->company.TUKJ, "utca");
  EXPECT_EQ(session_->company.TUCA, "Szilva");
  EXPECT_EQ(session_->company.KSOR, 2);
  EXPECT_FALSE(session_->company.CEGUT.empty());
  EXPECT_EQ(session_->company.GCBANKSZLA.find('-'), 8u);
  // A company number beyond the table gives empty company data.
  ASSERT_EQ(start({term::key::kEnter}, "00901"), StartResult::kReady);
  EXPECT_TRUE(session_->company.CEGN.empty());
  EXPECT_TRUE(session_->company.CEGUT.empty());
}

TEST_F(StartupTest, AnErrorAfterTheMarkerEndsThroughTheHandler) {
  install();
  std::vector<ModuleRegistration> modules = program_modules();
  // Adds a start-up hook that throws at kConstantsRead inside a call level, so the error is raised
  // after the crash marker exists.
  modules.emplace_back([](Registry& registry) {
    registry.startup.add(StartupPlace::kConstantsRead, "BIZSZERK", [](Session&) {
      CallLevel level("BIZSZERK");
      throw std::runtime_error("the number ranges cannot be read");
    });
  });
  session();
  backend_->type({term::key::kEnter, term::key::kEnter});  // the date, then Quit
  StartOptions o;
  o.working_dir = inst_.year;
  std::string errout;
  o.error_output = [&](const std::string& text) { errout += text; };
  // run_program catches the error through its handler and returns 1, rather than letting it
  // escape.
  const int code = run_program(*console_, {inst_.where, inst_.year_text}, o, modules);
  EXPECT_EQ(code, 1);
  // hiba.prn has CR LF lines: the error line, then the call levels, from the hook's up to the
  // DIVAVO level.
  const std::string report = read_bytes(inst_.year / "hiba.prn");
  EXPECT_TRUE(
      report.starts_with("Error BASE/???"
                         "  the number ranges cannot be read\r\n"))
      << report;
  EXPECT_NE(report.find("\r\nCalled from  BIZSZERK ("), std::string::npos) << report;
  EXPECT_NE(report.find("\r\nCalled from  DIVAVO ("), std::string::npos) << report;
  // The error output holds the same lines.
  std::string lines = report;
  std::erase(lines, '\r');
  // The error output gets the report's lines converted to UTF-8 and without the CRs.
  EXPECT_EQ(errout, cp852_to_utf8(lines));
  // The marker stays, so the next start treats this run as a crash.
  EXPECT_TRUE(fs::exists(inst_.year / "gond.baj"));
  // The run log keeps the start of the run only.
  auto log = open_table(inst_.year / "log.dbf");
  log->go_bottom();
  // The last run log record keeps an empty end date.
  EXPECT_TRUE(std::get<Date>(log->get("EDATE")).empty());
}

// Each case gives seven parts in code page 852 and the expected line. A house number already
// ending in a period gets no second one. Building and staircase each add "/X", and both together
// give "/A B lép.". A floor gives "12. 3", and a door after it "3/7".
TEST(StreetLine, SixSteps) {
  // street, kind, house number, building, staircase, floor, door -> line
  const std::vector<std::vector<std::string>> cases = {
      {"Fő", "utca", "12", "", "", "", "", "Fő utca 12."},
      {"Fő", "", "12", "", "", "", "", "Fő 12."},
      {"Fő", "utca", "12.", "", "", "", "", "Fő utca 12."},
      {"Fő", "utca", "12", "A", "", "", "", "Fő utca 12/A"},
      {"Fő", "utca", "12", "", "B", "", "", "Fő utca 12/B"},
      {"Fő", "utca", "12", "A", "B", "", "", "Fő utca 12/A B lép."},
      {"Fő", "utca", "12", "", "", "3", "", "Fő utca 12. 3"},
      {"Fő", "utca", "12", "", "", "3", "7", "Fő utca 12. 3/7"},
      {"Fő", "utca", "12", "", "", "", "7", "Fő utca 12. 7"},
      {"Fő", "utca", "", "", "", "", "", "Fő utca"},
      {"", "", "", "", "", "", "", ""},
  };
  for (const auto& c : cases) {
    StreetParts p;
    std::string* parts[] = {&p.street,    &p.kind,  &p.house, &p.building,
                            &p.staircase, &p.floor, &p.door};
    for (int i = 0; i < 7; ++i) *parts[i] = utf8_to_cp852(c[i]);
    EXPECT_EQ(cp852_to_utf8(street_line(p)), c[7]);
  }
}

TEST(StreetLine, CompanyAndCustomerRecords) {
  // The directory is named by process id only.
  const fs::path dir = fs::temp_directory_path() / ("dz_street_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  xbase::Structure s = {{"UT", xbase::FieldType::kCharacter, 20},
                        {"UTCA", xbase::FieldType::kCharacter, 20},
                        {"KOZTERJ", xbase::FieldType::kCharacter, 10},
                        {"HAZSZAM", xbase::FieldType::kCharacter, 6},
                        {"EM", xbase::FieldType::kCharacter, 4}};
  // A table with just the five fields the two line builders read.
  Table::create(dir / "addr.dbf", s);
  {
    auto t = open_table(dir / "addr.dbf");
    t->append_blank();
    t->put("UT", Value(std::string("Kert")));
    t->put("UTCA", Value(std::string("Rét")));
    t->put("KOZTERJ", Value(std::string("utca")));
    t->put("HAZSZAM", Value(std::string("5")));
    t->put("EM", Value(std::string("2")));
    // Both builders read the current record without a commit: KOZCUT takes UT and KOZUTCA takes
    // UTCA, each with the same KOZTERJ, HAZSZAM and EM.
    EXPECT_EQ(KOZCUT(*t), "Kert utca 5. 2");
    EXPECT_EQ(KOZUTCA(*t), "Rét utca 5. 2");
  }
  fs::remove_all(dir);
}

}  // namespace
}  // namespace dz::app
