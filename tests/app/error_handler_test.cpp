// The error handler: the message text, the errors it resolves quietly, the
// printer and general alerts, and the report that Quit leaves behind.
#include "app/error_handler.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/cp852.h"
#include "core/decimal.h"
#include "core/text.h"
#include "session/session.h"
#include "session/session_error.h"
#include "support/file_bytes.h"
#include "support/recording_terminal.h"
#include "term/console.h"
#include "term/memory_backend.h"
#include "xbase/error.h"

namespace dz::app {
namespace {

using namespace dz::session;
using dz::testing::RecordingTerminal;

namespace fs = std::filesystem;
using term::key::kEnter;
using term::key::kEsc;
using term::key::kRight;

// Each test gets a fresh directory that serves as year directory and report directory, a console
// on a recording terminal, and a session with the handler attached. errout_ collects what the
// handler writes to error output.
class ErrorHandlerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::random_device rd;
    // The process id plus a random number keeps concurrent runs from sharing a directory.
    dir_ = fs::temp_directory_path() /
           ("dz_err_" + std::to_string(::getpid()) + "_" + std::to_string(rd()));
    fs::create_directories(dir_);
    console_ = std::make_unique<term::Console>(backend_);
    session_ = std::make_unique<Session>(*console_);
    session_->paths.year = dir_;
    // Taking the marker gives the later gond.baj checks a file to find or to miss.
    session_->marker.take(dir_);  // as the start-up does
    ErrorHandler::Options o;
    o.report_dir = dir_;
    o.error_output = [this](const std::string& text) { errout_ += text; };
    handler_ = std::make_unique<ErrorHandler>(console_.get(), o);
    handler_->attach(session_.get());
    // NETERR is process-wide, so it is reset here; otherwise one test's quiet failure would leak
    // into the next.
    set_NETERR(false);
  }
  void TearDown() override {
    // The handler is destroyed before its report directory is removed.
    handler_.reset();
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

  fs::path dir_;
  RecordingTerminal backend_;
  std::unique_ptr<term::Console> console_;
  std::unique_ptr<Session> session_;
  std::unique_ptr<ErrorHandler> handler_;
  std::string errout_;
};

TEST(ErrorMessage, BuiltFromTheErrorFields) {
  struct Case {
    ErrorInfo error;
    std::string text;
  };
  const auto error = [](int severity, std::string subsystem, std::optional<int> subcode,
                        std::string description, std::string file, std::string operation) {
    ErrorInfo e;
    e.severity = severity;
    e.subsystem = std::move(subsystem);
    e.subcode = subcode;
    e.description = std::move(description);
    e.filename = std::move(file);
    e.operation = std::move(operation);
    return e;
  };
  const std::vector<Case> cases = {
      {error(2, "DBFNTX", 1003, "Open error", "vevo.dbf", "USE"),
       "Error DBFNTX/1003  Open error: vevo.dbf"},
      {error(3, "BASE", 1081, "Argument error", "", "+"), "Error BASE/1081  Argument error: +"},
      {error(1, "TERM", 2, "", "", ""), "Warning TERM/2"},
      {error(0, "", std::nullopt, "", "", ""),
       "Warning ???"
       "/???"},
      {error(2, "", 5, "Nincs papír", "", ""),
       "Error ???"
       "/5  Nincs papír"},
  };
  for (const Case& c : cases) EXPECT_EQ(ERRORMESSAGE(c.error), c.text);
}

// (3 + 1/0) * 2 traces as (3 + 0) * 2 = 6. No alert waits for a key and no report is written.
TEST_F(ErrorHandlerTest, DivisionByZeroGivesZeroSilently) {
  EXPECT_EQ(Decimal(7) / Decimal(0), Decimal(0));
  EXPECT_EQ((Decimal(3) + Decimal(1) / Decimal(0)) * Decimal(2), Decimal(6));
  EXPECT_TRUE(backend_.waited().empty());
  EXPECT_FALSE(fs::exists(dir_ / "hiba.prn"));
}

// A sharing violation on open and a failed append lock both answer kDefault and raise NETERR, with
// no alert shown.
TEST_F(ErrorHandlerTest, HeldFileAndAppendLockFailQuietlyWhenADefaultIsAllowed) {
  ErrorInfo open;
  open.gencode = kErrorOpen;
  open.oscode = kOsSharingViolation;
  open.can_default = true;
  EXPECT_EQ(handle_error(open), ErrorAnswer::kDefault);
  EXPECT_TRUE(NETERR());
  // Cleared in between, so the second check proves the append lock raises NETERR itself.
  set_NETERR(false);
  ErrorInfo append;
  append.gencode = kErrorAppendLock;
  append.can_default = true;
  EXPECT_EQ(handle_error(append), ErrorAnswer::kDefault);
  EXPECT_TRUE(NETERR());
  EXPECT_TRUE(backend_.waited().empty());  // no alert waited for a key
}

// Esc is no choice, so the alert is shown again. Enter on the first choice retries, which makes
// two waits in all.
TEST_F(ErrorHandlerTest, PrinterAlertAsksAgainUntilAChoice) {
  ErrorInfo printer;
  printer.gencode = kErrorPrinter;
  backend_.type({kEsc, kEnter});
  EXPECT_EQ(handle_error(printer), ErrorAnswer::kRetry);
  ASSERT_EQ(backend_.waited().size(), 2u);
  for (const RecordingTerminal::Shown& screen : backend_.waited()) {
    EXPECT_TRUE(screen.has("A nyomtató nem kész!"_cp));
    EXPECT_TRUE(screen.has("Ujra próbálja"_cp));
    EXPECT_TRUE(screen.has("Kilépés"_cp));
  }
}

// Right moves to the second choice. Leaving ends with exit code 0, removes the crash marker and
// writes no report.
TEST_F(ErrorHandlerTest, PrinterAlertLeaveDeletesTheCrashMarkerAndEnds) {
  ErrorInfo printer;
  printer.gencode = kErrorPrinter;
  backend_.type({kRight, kEnter});
  try {
    handle_error(printer);
    FAIL() << "the program did not end";
  } catch (const ProgramEnd& end) {
    EXPECT_EQ(end.exit_code, 0);
  }
  EXPECT_FALSE(fs::exists(dir_ / "gond.baj"));
  EXPECT_FALSE(fs::exists(dir_ / "hiba.prn"));
}

// The choices are Quit, then Retry only when the error allows it, then Default. Case 1: one Right
// reaches Retry. Case 2: Esc re-asks, then two Rights reach Default. Case 3: without Retry, one
// Right reaches Default.
TEST_F(ErrorHandlerTest, GeneralAlertOffersTheChoicesTheErrorAllows) {
  struct Case {
    bool retry, defaults;
    std::vector<term::Key> keys;
    ErrorAnswer answer;
  };
  const std::vector<Case> cases = {
      {true, true, {kRight, kEnter}, ErrorAnswer::kRetry},
      {true, true, {kEsc, kRight, kRight, kEnter}, ErrorAnswer::kDefault},
      {false, true, {kRight, kEnter}, ErrorAnswer::kDefault},
  };
  for (const Case& c : cases) {
    // Clearing the screens means waited().back() belongs to this case.
    backend_.shown.clear();
    ErrorInfo e;
    e.gencode = 21;
    e.subsystem = "DBFNTX";
    e.subcode = 1001;
    e.description = "Open error";
    e.filename = "cikk.dbf";
    e.oscode = 5;
    e.can_retry = c.retry;
    e.can_default = c.defaults;
    for (term::Key k : c.keys) backend_.type(k);
    EXPECT_EQ(handle_error(e), c.answer);
    const RecordingTerminal::Shown screen = backend_.waited().back();
    EXPECT_TRUE(screen.has("Error DBFNTX/1001  Open error: cikk.dbf"));
    EXPECT_TRUE(screen.has("(DOS Error 5)"));
    EXPECT_TRUE(screen.has("Quit"));
    EXPECT_EQ(screen.has("Retry"), c.retry);
    EXPECT_TRUE(screen.has("Default"));
  }
  EXPECT_FALSE(fs::exists(dir_ / "hiba.prn"));
}

// Builds nested levels under the test's DIVAVO: BIZONY at depth 0, then NYOMTSZ at depth 1, where
// the error is raised.
void BIZONY_like(int depth) {
  CallLevel level(depth == 0 ? "BIZONY" : "NYOMTSZ");
  if (depth == 1) {
    ErrorInfo e;
    e.subsystem = "DBFNTX";
    e.subcode = 1010;
    e.description = "Írási hiba"_cp;
    e.filename = "szamla.dbf";
    e.oscode = 29;
    e.can_retry = true;
    handle_error(e);
    return;
  }
  BIZONY_like(depth + 1);
}

// The report holds the message, then one "Called from" line per level, innermost first, in CP852
// with CR LF line ends. The error output carries the same text in UTF-8 with LF.
TEST_F(ErrorHandlerTest, QuitWritesTheReportAndLeavesTheCrashMarker) {
  backend_.type(kEnter);  // Quit is the first choice
  CallLevel top("DIVAVO");
  try {
    BIZONY_like(0);
    FAIL() << "the program did not end";
  } catch (const ProgramEnd& end) {
    EXPECT_EQ(end.exit_code, 1);
  }
  const std::string report = testing::read_bytes(dir_ / "hiba.prn");
  const std::string message("Error DBFNTX/1010  Írási hiba: szamla.dbf (DOS Error 29) "_cp);
  EXPECT_TRUE(report.starts_with(message + "\r\nCalled from  NYOMTSZ (")) << report;
  const std::size_t bizony = report.find("\r\nCalled from  BIZONY (");
  const std::size_t divavo = report.find("\r\nCalled from  DIVAVO (");
  ASSERT_NE(bizony, std::string::npos);
  ASSERT_NE(divavo, std::string::npos);
  EXPECT_LT(bizony, divavo);
  EXPECT_TRUE(report.ends_with(")\r\n"));
  // Four line ends: the message, then NYOMTSZ, BIZONY and DIVAVO.
  EXPECT_EQ(std::count(report.begin(), report.end(), '\n'), 4);
  // The same on the error output, line by line, in UTF-8.
  EXPECT_TRUE(errout_.starts_with(cp852_to_utf8(message) + "\nCalled from  NYOMTSZ ("));
  EXPECT_TRUE(fs::exists(dir_ / "gond.baj"));
  // MXS - 1 is the last screen row, which names the report file.
  EXPECT_EQ(backend_.row_text(session_->kit.state().MXS - 1).substr(0, 8), "hiba.prn");
}

TEST_F(ErrorHandlerTest, AnExceptionNobodyHandledEndsWithItsCallingLevels) {
  backend_.type({kEsc, kEnter});  // Esc asks again; Quit is the only choice
  try {
    try {
      CallLevel top("DIVAVO");
      CallLevel inner("FOZNBE");
      throw xbase::XbaseError("divavo.dbf", "record 7 cannot be read");
    } catch (const std::exception& e) {
      handler_->fail(ErrorHandler::describe(e), error_levels());
    }
    FAIL() << "the program did not end";
  } catch (const ProgramEnd& end) {
    EXPECT_EQ(end.exit_code, 1);
  }
  ASSERT_EQ(backend_.waited().size(), 2u);
  EXPECT_FALSE(backend_.waited()[0].has("Retry"));
  const std::string report = testing::read_bytes(dir_ / "hiba.prn");
  EXPECT_TRUE(
      report.starts_with("Error DBFNTX/???"
                         "  record 7 cannot be read: divavo.dbf\r\nCalled from  FOZNBE ("))
      << report;
  EXPECT_NE(report.find(")\r\nCalled from  DIVAVO ("), std::string::npos);
  // No operating-system code: no "(DOS Error" anywhere.
  EXPECT_EQ(errout_.find("DOS Error"), std::string::npos);
}

// After unwinding, error_levels() still holds KERESES. Opening LISTA starts a new trail rather
// than adding to it, and once LISTA closes no call level is open.
TEST(CallLevels, TrailStartsAfreshWhenTheNextProcedureOpens) {
  try {
    CallLevel a("KERESES");
    throw std::runtime_error("x");
  } catch (const std::exception&) {
  }
  {
    CallLevel b("LISTA");
    EXPECT_EQ(error_levels().size(), 1u);
    EXPECT_EQ(error_levels()[0].name, "LISTA");
  }
  EXPECT_TRUE(call_levels().empty());
}

}  // namespace
}  // namespace dz::app
