/*
 * Tests the workstation set-up on a fresh installation without demo data: adding, changing and
 * listing workstations, refusals, the access code line in durezezi.ini, the technical users'
 * secrets and the durezezi-setup command line. The fixture builds the installation under its temp
 * folder and points the technical-user folder setting at a sibling of the root, so secret files
 * never show in snapshot(root). Most tests take snapshot(root) before a refused action and compare
 * it afterwards to prove that nothing was written. The command-line tests need DUREZEZI_BIN to
 * name the folder of the built program.
 */
#include "setup/workstations.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <tuple>

#include "core/cp852.h"
#include "core/text.h"
#include "online/crypto.h"
#include "online/technical_user.h"
#include "session/setting_value.h"
#include "session/settings.h"
#include "setup/setup.h"
#include "support/lock_peer.h"
#include "support/temp_dir.h"
#include "support/tree_snapshot.h"
#include "xbase/file_lock.h"
#include "xbase/table.h"

namespace dz::setup {
namespace {

namespace fs = std::filesystem;
using dz::testing::snapshot;
using dz::testing::TempDir;

class Workstations : public ::testing::Test {
 protected:
  // Each test starts from this one installation, with workstation 01 and its user Kiss Ilona as
  // create_installation makes them.
  void SetUp() override {
    Options options;
    options.root = tmp.path() / "velorin";
    options.year = 2026;
    options.demo_data = false;
    root = create_installation(options).root;
    // The technical users' files of these tests stay in the test's folder.
    const std::string settings = file("durezezi.ini");
    // with_setting works on the file's whole text, so the other settings survive; the binary
    // stream writes the returned bytes back with their line endings unchanged.
    std::ofstream(root / "durezezi.ini", std::ios::binary) << session::with_setting(
        settings, session::kTechnicalUserFolderKey, secret_folder.string());
  }
  // Runs durezezi-setup on the root with `args` (a shell's words); its exit
  // status, and its output in `out`.
  int setup_command(const std::string& args, std::string* out) {
    // A missing variable fails the test but goes on, and the command then names a bare
    // durezezi-setup.
    const char* bin = std::getenv("DUREZEZI_BIN");
    EXPECT_NE(bin, nullptr);
    const fs::path out_file = tmp.path() / "out.txt";
    const std::string command = (fs::path(bin ? bin : "") / "durezezi-setup").string() + " " +
                                root.string() + " " + args + " >" + out_file.string() + " 2>&1";
    const int status = std::system(command.c_str());
    std::ifstream in(out_file);
    *out = std::string(std::istreambuf_iterator<char>(in), {});
    // A program killed by a signal gives -1, which matches none of the 0, 1 or 2 the tests expect.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  // Reads the root file's raw bytes; a missing file yields an empty string.
  std::string file(std::string_view name) {
    std::ifstream in(root / name, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
  }

  TempDir tmp;
  fs::path root;
  // Initialised after tmp because tmp is declared first; the space in the folder name is part of
  // what the tests exercise.
  fs::path secret_folder = tmp.path() / "technical users";
};

TEST_F(Workstations, AreAddedChangedAndListedAsTheProgramReadsThem) {
  WorkstationValues peter;
  peter.user = "Nagy Péter"_cp;
  peter.printer = "2";
  peter.large_screen = true;
  add_workstation(root, "02", peter);
  WorkstationValues more_rights;
  // Only the right code and the printer are set; the checks on all[0] expect the user and the
  // screen to keep their old values.
  more_rights.right_code = "1";
  more_rights.printer = "D";
  change_workstation(root, "01", more_rights);

  // The list comes back ordered by code, 01 before 02.
  const auto all = list_workstations(root);
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0].code, "01");
  EXPECT_EQ(all[0].user, "Kiss Ilona");
  EXPECT_EQ(all[0].right_code, "1");
  EXPECT_EQ(all[0].printer, "D");
  EXPECT_FALSE(all[0].large_screen);
  EXPECT_EQ(all[1].code, "02");
  EXPECT_EQ(all[1].user, "Nagy Péter"_cp);
  EXPECT_EQ(all[1].right_code, "2");  // a new workstation's default
  EXPECT_EQ(all[1].printer, "2");
  EXPECT_TRUE(all[1].large_screen);

  // The program table keeps its row and gains the column, other rights kept.
  auto rights = xbase::Table::open(root / "prgjog.dbf", xbase::Access::kExclusive);
  ASSERT_EQ(rights.status, xbase::OpenStatus::kOk);
  EXPECT_EQ(rights.table->record_count(), 1u);
  rights.table->go_to(1);
  EXPECT_EQ(std::get<std::string>(rights.table->get("U01")), "1");
  EXPECT_EQ(std::get<std::string>(rights.table->get("U02")), "2");
}

TEST_F(Workstations, RefusalsChangeNothing) {
  WorkstationValues user;
  user.user = "Szabó Anna"_cp;
  // Copies the valid user and applies one change to it, so each case differs from a valid value in
  // just one field.
  const auto with = [&](auto change) {
    WorkstationValues v = user;
    change(v);
    return v;
  };
  const struct {
    const char* what;
    bool add;
    std::string code;
    WorkstationValues values;
    const char* says;
  } cases[] = {
      {"code taken", true, "01", user, "exists already"},
      {"code of one digit", true, "2", user, "two digits"},
      {"code of letters", true, "AB", user, "two digits"},
      {"no user", true, "03", {}, "needs its user's name"},
      {"user too long", true, "03", with([](auto& v) { v.user = "Nagyon Hosszú Név"_cp; }),
       "1 to 10 characters"},
      {"blank user", true, "03", with([](auto& v) { v.user = "   "; }), "1 to 10 characters"},
      {"right code 0", true, "03", with([](auto& v) { v.right_code = "0"; }), "one digit from 1"},
      {"right code two digits", true, "03", with([](auto& v) { v.right_code = "12"; }),
       "one digit from 1"},
      {"printer unknown", true, "03", with([](auto& v) { v.printer = "4"; }), "printer code"},
      {"no such workstation", false, "07", user, "no workstation 07"},
      {"change to a bad printer", false, "01", with([](auto& v) { v.printer = "X"; }),
       "printer code"},
  };
  // One snapshot serves every case, because each case must be refused and leave the root exactly
  // as it was.
  const auto before = snapshot(root);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    try {
      if (c.add)
        add_workstation(root, c.code, c.values);
      else
        change_workstation(root, c.code, c.values);
      // Reached only if the call did not throw.
      ADD_FAILURE() << "accepted";
    } catch (const SetupError& e) {
      // Messages are matched by substring, so the wording around the quoted part may change.
      EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
    }
    EXPECT_EQ(snapshot(root), before);
  }
}

TEST_F(Workstations, ARunningProgramKeepsItsTablesUntouched) {
  const auto before = snapshot(root);
  for (const char* table : {"param.dbf", "prgjog.dbf"}) {
    SCOPED_TRACE(table);
    // This process's own shared open is enough to make the add refuse; running closes when the
    // iteration ends, so the second table starts with param.dbf free.
    auto running = xbase::Table::open(root / table, xbase::Access::kShared);
    ASSERT_EQ(running.status, xbase::OpenStatus::kOk);
    WorkstationValues v;
    v.user = "Szabó Anna"_cp;
    try {
      add_workstation(root, "02", v);
      ADD_FAILURE() << "added while in use";
    } catch (const SetupError& e) {
      EXPECT_NE(std::string(e.what()).find("is in use"), std::string::npos) << e.what();
    }
    EXPECT_EQ(snapshot(root), before);
  }
}

TEST_F(Workstations, TheAccessCodeReplacesItsLineAndKeepsTheRest) {
  // The old line uses an upper-case key and CRLF, and the next line a bare LF, so the replacement
  // is checked against mixed line endings and a comment line.
  std::ofstream(root / "durezezi.ini", std::ios::app) << "# kept\r\nACCESS_CODE_HASH = régi\r\n";
  std::ofstream(root / "durezezi.ini", std::ios::app) << "viewer = nezo\n";
  set_access_code(root, "Titok123");
  const std::string text = file("durezezi.ini");
  // The new line has a lower-case key and a hash starting $6$, and the comment and viewer lines
  // now sit next to each other where the old line was.
  EXPECT_NE(text.find("\naccess_code_hash = $6$"), std::string::npos);
  EXPECT_NE(text.find("# kept\r\nviewer = nezo\n"), std::string::npos);
  EXPECT_EQ(text.find("régi"), std::string::npos);
  const session::Settings settings = session::load_settings(root);
  EXPECT_TRUE(settings.access_code_matches("Titok123"));
  EXPECT_FALSE(settings.access_code_matches("Titok124"));
  EXPECT_EQ(settings.viewer, "nezo");

  const auto before = snapshot(root);
  // A five-character code is refused and touches nothing, while the eight-character one above was
  // accepted.
  EXPECT_THROW(set_access_code(root, "rovid"), SetupError);
  EXPECT_EQ(snapshot(root), before);
}

// The login stays in param.dbf; the password's hash and the keys go into
// the workstation's own file, which only its owner may read, and whatever an
// older record kept of them is blanked; the rest of the record stays.
TEST_F(Workstations, TheTechnicalUsersSecretsLeaveTheSharedTable) {
  const fs::path param = root / "param.dbf";
  {
    auto opened = xbase::Table::open(param, xbase::Access::kExclusive);
    opened.table->go_to(1);
    opened.table->put("PASSWORD", xbase::Value(std::string("régi jelszó"_cp)));
    opened.table->put("XMLKULCS", xbase::Value(std::string("old-signing")));
    opened.table->commit();
    xbase::Structure older = opened.table->structure();
    older.pop_back();  // a table from before the hash field
    opened.table.reset();
    xbase::Table::restructure(param, older);
  }
  set_technical_user(root, "01", {"tesztelo01", "Titok-2026", "signing-key-1", "exchange-key-1"});

  {
    auto opened = xbase::Table::open(param, xbase::Access::kExclusive);
    xbase::Table& t = *opened.table;
    t.go_to(1);
    const auto text = [&](const char* field) { return std::get<std::string>(t.get(field)); };
    // Fields are fixed width and padded, hence the substr and trim; AZON and LOGIN stay while the
    // three secret fields come back blank.
    EXPECT_EQ(text("AZON").substr(0, 10), "Kiss Ilona");
    EXPECT_EQ(text("LOGIN").substr(0, 10), "tesztelo01");
    for (const char* field : {"PASSWORD", "XMLKULCS", "TECHKULCS"})
      EXPECT_EQ(trim(text(field)), "") << field;
  }
  // Searches the raw bytes of the .dbf, so a secret surviving anywhere in the file, not just in a
  // field, fails the test.
  for (const char* secret : {"Titok", "signing-key", "exchange-key", "old-signing"})
    EXPECT_EQ(file("param.dbf").find(secret), std::string::npos) << secret;
  const fs::path kept = secret_folder / "technical-user-01.txt";
  // The owner's bits are not checked; only group and others must have no rights.
  EXPECT_EQ(fs::status(kept).permissions() & (fs::perms::group_all | fs::perms::others_all),
            fs::perms::none);
  const std::optional<online::TechnicalUserSecrets> read = online::read_secrets(kept);
  ASSERT_TRUE(read);
  // The file keeps the SHA-512 hex of the password, never the password itself.
  EXPECT_EQ(read->password_hash, online::sha512_hex("Titok-2026"));
  EXPECT_EQ(read->signing_key, "signing-key-1");
  EXPECT_EQ(read->exchange_key, "exchange-key-1");

  const auto before = snapshot(root);
  // Three refusals: an unknown workstation, an empty password, and a 16-character login, one over
  // LOGIN's 15.
  for (const auto& [code, user, says] :
       {std::tuple{"07", TechnicalUser{"a", "b", "c", "d"}, "no workstation 07"},
        std::tuple{"01", TechnicalUser{"a", "", "c", "d"}, "needs its login, password"},
        std::tuple{"01", TechnicalUser{std::string(16, 'x'), "b", "c", "d"}, "LOGIN holds 15"}}) {
    try {
      set_technical_user(root, code, user);
      ADD_FAILURE() << "accepted: " << says;
    } catch (const SetupError& e) {
      EXPECT_NE(std::string(e.what()).find(says), std::string::npos) << e.what();
    }
  }
  EXPECT_EQ(snapshot(root), before);
}

// An installation from before the files: the move takes each record's
// secrets (a plain password as its hash) into its workstation's file and
// blanks them in param.dbf; a second move finds none.
TEST_F(Workstations, TheMoveTakesEveryRecordsSecretsOutOfTheSharedTable) {
  WorkstationValues second;
  second.user = std::string("Nagy Péter"_cp);
  add_workstation(root, "02", second);
  const std::string hash = online::sha512_hex("Titok-2026");
  {
    auto opened = xbase::Table::open(root / "param.dbf", xbase::Access::kExclusive);
    xbase::Table& t = *opened.table;
    t.go_to(1);
    t.put("PASSWORD", xbase::Value(std::string("régi jelszó"_cp)));
    t.put("XMLKULCS", xbase::Value(std::string("sign-01")));
    t.put("TECHKULCS", xbase::Value(std::string("exchange-01")));
    t.go_to(2);
    // Record 2 already has a hash, stored lower-cased, while record 1 has only the plain password,
    // so the move has to handle both forms.
    t.put("JELSZOHASH", xbase::Value(lower(hash)));
    t.put("XMLKULCS", xbase::Value(std::string("sign-02")));
    t.put("TECHKULCS", xbase::Value(std::string("exchange-02")));
    t.commit();
  }
  // Returns the codes of the records it moved, in record order.
  EXPECT_EQ(move_technical_users(root), (std::vector<std::string>{"01", "02"}));

  const struct {
    const char* code;
    std::string hash;
    const char* signing;
    const char* exchange;
  } expected[] = {{"01", online::sha512_hex("régi jelszó"), "sign-01", "exchange-01"},
                  {"02", hash, "sign-02", "exchange-02"}};
  for (const auto& e : expected) {
    SCOPED_TRACE(e.code);
    const fs::path kept = secret_folder / ("technical-user-" + std::string(e.code) + ".txt");
    EXPECT_EQ(fs::status(kept).permissions() & (fs::perms::group_all | fs::perms::others_all),
              fs::perms::none);
    const std::optional<online::TechnicalUserSecrets> read = online::read_secrets(kept);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->password_hash, e.hash);
    EXPECT_EQ(read->signing_key, e.signing);
    EXPECT_EQ(read->exchange_key, e.exchange);
  }
  // Matching "jelsz" avoids the accented byte of "régi jelszó", whose encoding in the table is not
  // the test's literal.
  for (const char* secret : {"sign-0", "exchange-0", "jelsz"})
    EXPECT_EQ(file("param.dbf").find(secret), std::string::npos) << secret;
  EXPECT_EQ(file("param.dbf").find(lower(hash)), std::string::npos);
  // With nothing left in the table, a second move moves no records.
  EXPECT_TRUE(move_technical_users(root).empty());
}

// The command line: output and exit status of each kind of answer.
TEST_F(Workstations, CommandLineAnswers) {
  const auto run = [&](const std::string& args, std::string* out) {
    return setup_command(args, out);
  };
  std::string out;
  // The printer is given as "l" and listed as "L"; the user is typed in plain text and listed back
  // the same way.
  EXPECT_EQ(run("--add-workstation 02 --user 'Nagy Péter' --printer l --large-screen yes", &out), 0)
      << out;
  EXPECT_EQ(run("--workstations", &out), 0);
  EXPECT_EQ(out,
            "code  right  printer  screen  user\n"
            "01    2      W        normal  Kiss Ilona\n"
            "02    2      L        large   Nagy Péter\n");
  // Exit status 1 means the set-up refused a value; status 2 below means bad usage: an option that
  // does not belong, an unreadable yes/no, or two actions at once.
  EXPECT_EQ(run("--change-workstation 02 --right 0", &out), 1);
  EXPECT_NE(out.find("the right code is one digit"), std::string::npos) << out;
  EXPECT_EQ(run("--workstations --user x", &out), 2);
  EXPECT_EQ(run("--change-workstation 02 --large-screen talán", &out), 2);
  EXPECT_EQ(run("--add-workstation 03 --change-workstation 02", &out), 2);
  // The secrets come on standard input, never on the command line.
  const fs::path secrets = tmp.path() / "secrets.txt";
  // Standard input carries the password, then the signing key, then the exchange key, one per
  // line.
  std::ofstream(secrets) << "Titok\nkey1\nkey2\n";
  EXPECT_EQ(run("--technical-user 01 --login tesztelo01 <" + secrets.string(), &out), 0) << out;
  EXPECT_EQ(run("--technical-user 01 --login tesztelo01 </dev/null", &out), 2);
  EXPECT_NE(out.find("no password on standard input"), std::string::npos) << out;
  // Without --login the command is rejected as usage, status 2.
  EXPECT_EQ(run("--technical-user 01", &out), 2);
  // The user just stored left nothing in param.dbf to move.
  EXPECT_EQ(run("--move-technical-users", &out), 0) << out;
  EXPECT_EQ(out, "No technical user's secrets were left in param.dbf.\n");
}

// Another program that ignores open modes but holds a lock on a root table
// (as other xBase programs take them) keeps every write of the set-up away:
// exit status 1, nothing changed. One that marks its open only with flock()
// keeps the set-up out as well.
TEST_F(Workstations, AnotherProgramsLocksRefuseTheSetUpsWrites) {
  using dz::testing::LockPeer;
  // This file, like out.txt, lies outside the root, so neither affects snapshot(root).
  const fs::path secrets = tmp.path() / "secrets.txt";
  std::ofstream(secrets) << "Titok\nkey1\nkey2\n";
  const fs::path param = root / "param.dbf", rights = root / "prgjog.dbf";
  const struct {
    const char* what;
    std::vector<std::string> theirs;
    std::string command;
    const char* says;
  } cases[] = {
      {"workstation 01's record", LockPeer::fcntl(param, true, xbase::kLockBase + 1),
       "--change-workstation 01 --user 'Szabó Anna'", "param.dbf is in use"},
      {"the technical user's record", LockPeer::fcntl(param, true, xbase::kLockBase + 1),
       "--technical-user 01 --login tesztelo01 <" + secrets.string(), "param.dbf is in use"},
      {"param's append lock", LockPeer::fcntl(param, true, xbase::kAppendLockOffset),
       "--add-workstation 02 --user 'Szabó Anna'", "param.dbf is in use"},
      {"the program table, which gets a column",
       LockPeer::fcntl(rights, true, xbase::kFileLockOffset, xbase::kFileLockLength),
       "--add-workstation 02 --user 'Szabó Anna'", "prgjog.dbf is in use"},
      {"param open shared, marked with flock() alone", LockPeer::flock(param, false),
       "--change-workstation 01 --user 'Szabó Anna'", "param.dbf is in use"},
      {"a record the move of the secrets blanks",
       LockPeer::fcntl(param, true, xbase::kLockBase + 1), "--move-technical-users",
       "param.dbf is in use"},
  };
  const auto before = snapshot(root);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    LockPeer theirs(c.theirs);
    // If the peer could not take its lock, the refusal below would prove nothing.
    ASSERT_TRUE(theirs.granted()) << theirs.answer();
    std::string out;
    // The refusal must come as status 1 with the in-use message, not as a usage error.
    EXPECT_EQ(setup_command(c.command, &out), 1) << out;
    EXPECT_NE(out.find(c.says), std::string::npos) << out;
    EXPECT_EQ(snapshot(root), before);
  }
  // Let go, the same commands go through.
  std::string out;
  // Each LockPeer let go of its lock when its iteration ended, so the first three commands now
  // succeed in turn.
  EXPECT_EQ(setup_command(cases[0].command, &out), 0) << out;
  EXPECT_EQ(setup_command(cases[1].command, &out), 0) << out;
  EXPECT_EQ(setup_command(cases[2].command, &out), 0) << out;
}

}  // namespace
}  // namespace dz::setup
