// Report output with the session: the destination question, routing a
// finished list file, viewing, the page heading of the lists and the print
// queue screen, on the in-memory terminal with stand-ins for the print tool
// and the viewer.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/cp852.h"
#include "core/text.h"
#include "report/pager.h"
#include "session/report_output.h"
#include "session/report_queue.h"
#include "session/session.h"
#include "session/session_error.h"
#include "support/file_bytes.h"
#include "support/recording_terminal.h"
#include "support/stand_in_programs.h"
#include "support/temp_dir.h"
#include "term/memory_backend.h"

namespace dz::app {
namespace {

using namespace dz::session;
using dz::testing::RecordingTerminal;
using Shown = RecordingTerminal::Shown;

namespace fs = std::filesystem;
namespace key = term::key;
using dz::testing::read_bytes;
using dz::testing::StandIn;
using dz::testing::StandInBehaviour;
using dz::testing::TempDir;
using dz::testing::write_bytes;

// Screen rows and list files hold CP852 bytes, so the UTF-8 literals in these tests are converted
// before they are compared.
std::string cp(std::string_view utf8) {
  return utf8_to_cp852(utf8);
}

// Each test gets a fresh temporary installation with a year directory under DIVAVO/PROBA/2024, a
// known company name and a fixed processing date that the list headings print.
class ReportTest : public ::testing::Test {
 protected:
  // The constructor body runs only after every member is built, including Session s, so it fills
  // the session's paths and values in place.
  ReportTest() {
    year_ = dir_.path() / "DIVAVO" / "PROBA" / "2024";
    fs::create_directories(year_);
    s.paths.root = dir_.path();
    s.paths.program = dir_.path() / "DIVAVO";
    s.paths.year = year_;
    s.paths.launcher = dir_.path();
    // The data directories are derived from the paths, so they are set only after the paths are
    // filled.
    s.data.dirs = s.paths.directories();
    s.company.CEGN = "Kökényesi Szeszfőzde"_cp;
    // The fixed date appears as 2024.03.15 in the headings checked by HeadingsOfTheLists.
    s.KDATE() = *Date::from_ymd(2024, 3, 15);
    s.printer.LPORT = "W";
    s.screen().MENU0 = 5;  // Segédletek
    s.kit.apply_screen_size();
  }

  // Keys are queued on the recording terminal before the code under test runs and are read back in
  // order.
  void type(std::initializer_list<term::Key> keys) { term_.type(keys); }
  void type(std::string_view utf8) { term_.type_text(utf8); }
  fs::path year(const std::string& name) const { return year_ / name; }
  // The message row of the last wait.
  std::string message_row() const { return term_.shown.back().rows.at(24); }
  // Each entry is a snapshot of the screen, taken whenever the code waited for input.
  const std::vector<Shown>& shown() const { return term_.shown; }
  // Checks that every queued key was read, so that no prompt was skipped and no extra one was
  // shown.
  bool all_keys_read() const { return term_.keys_left() == 0; }

  // A list written the way every list writes one.
  std::string write_list(const std::string& name, const std::string& title) {
    report::ListPage page;
    open_list(s, page, name, 78);
    FEJ0(s, page, title);
    page.out.say(5, 0, VONAL(page));
    page.out.say(6, 2, "Körte"_cp);
    return close_list(page);
  }

  // The members are initialised in declaration order, so the terminal and console exist before
  // Session s is built from console_. Declaring s earlier would hand it an unconstructed console.
  TempDir dir_;
  fs::path year_;
  RecordingTerminal term_{25, 80};
  term::Console console_{term_, 25, 80};

 public:
  Session s{console_};
};

// --- the destination question ----------------------------------------------------------

TEST_F(ReportTest, DestinationQuestionSetsOneFlag) {
  // Each case says which one of the three destinations the keys must select.
  struct Case {
    const char* name;
    std::vector<term::Key> keys;
    bool printer, screen, pdf;
  };
  // Enter alone selects the screen, because that choice is highlighted when the question opens.
  const std::vector<Case> cases = {
      {"Enter takes the screen, highlighted first", {key::kEnter}, false, true, false},
      {"the printer", {key::kLeft, key::kEnter}, true, false, false},
      {"PDF", {key::kRight, key::kEnter}, false, false, true},
      {"Esc: nowhere", {key::kEsc}, false, false, false},
  };
  // The keys are queued first, and ANYOMKER then reads them from the terminal.
  for (const Case& c : cases) {
    for (term::Key k : c.keys) term_.type(k);
    const Destination to = ANYOMKER(s.kit);
    EXPECT_EQ(to == Destination::kPrinter, c.printer) << c.name;
    EXPECT_EQ(to == Destination::kScreen, c.screen) << c.name;
    EXPECT_EQ(to == Destination::kPdf, c.pdf) << c.name;
  }
  // The first snapshot is the question as the first case showed it, before any key was handled.
  const std::string& row = shown().front().rows.at(24);
  EXPECT_EQ(trim(row), trim(cp(" Nyomtatóra   Képernyöre   PDF-be ")));
  const auto at = row.find(cp("Képernyöre"));
  const auto& attrs = shown().front().attrs.at(24);
  // The highlighted choice has an attribute different from the others.
  EXPECT_NE(attrs.at(at), attrs.at(row.find("Nyomtat")));
}

// Esc at the question sends the list nowhere, but the list is still written to the end and then
// shows up as an entry in the queue.
TEST_F(ReportTest, EscAtTheQuestionLeavesTheWholeListAndTheQueueOffersIt) {
  StandIn tool(dir_.path(), "kpw");
  type({key::kEsc});
  const Destination to = ANYOMKER(s.kit);
  const std::string name = write_list("fozlis", "Cefre lista");
  EXPECT_EQ(name, "fozlis.prn");
  KINYOM(s, name, to);
  EXPECT_TRUE(tool.calls().empty());
  const std::string bytes = read_bytes(year(name));
  ASSERT_FALSE(bytes.empty());
  // A trailing form feed shows that close_list ended the last page.
  EXPECT_EQ(bytes.back(), '\x0C');  // ejected: the list is complete

  type({key::kEsc});
  NYOMI(s);
  // Row 19 is the first entry. From column 3 it has the entry number and the list's description
  // padded to 29 characters, the date in a 12-character field at column 32, and the byte size
  // right-aligned in 7 characters at column 51.
  const std::string& entry = shown().back().rows.at(19);
  EXPECT_EQ(entry.substr(3, 3 + 26), "1  " + std::string("Főzés lista"_cp) + std::string(15, ' '));
  EXPECT_EQ(entry.substr(3 + 29, 12), " " + Date::today().to_string() + " ");
  EXPECT_EQ(entry.substr(3 + 48, 7), pad_left(std::to_string(bytes.size()), 7));
  // The way back is always the entry after the lists, here on row 20 as entry 0.
  EXPECT_EQ(shown().back().rows.at(20).substr(3, 55), pad_right(cp("0  E l ö z ö   m e n ü"), 55));
}

// --- the queue screen -------------------------------------------------------------------

TEST_F(ReportTest, EmptyQueueHoldsOnlyTheWayBackInAFrame56Wide) {
  write_bytes(year("kalkul.prn"), "x");
  write_bytes(year("napili.prn"), "x");
  type({key::kEsc});
  NYOMI(s);
  // Once Esc leaves the queue, the last snapshot is the screen just before that.
  const Shown& screen = shown().back();
  // One double row: the frame's inside is row 19, columns 2 .. 57.
  EXPECT_EQ(screen.rows.at(17).substr(1, 58),
            "┌"_cp.data() + std::string(56, "─"_cp[0]) + "┐"_cp.data());
  EXPECT_EQ(screen.rows.at(19).substr(1, 58), "│"_cp.data() + std::string(" ") +
                                                  pad_right(cp("0  E l ö z ö   m e n ü"), 55) +
                                                  "│"_cp.data());
  EXPECT_EQ(screen.rows.at(21).substr(1, 58),
            "└"_cp.data() + std::string(56, "─"_cp[0]) + "┘"_cp.data());
  // The file name must not appear on any of the 25 rows.
  for (int r = 0; r < 25; ++r) EXPECT_EQ(screen.rows.at(r).find("kalkul"), std::string::npos);
}

// With one list, Down moves to the way back, and Enter on it leaves without asking anything and
// keeps the list file.
TEST_F(ReportTest, LastEntryGoesBackWithoutAQuestion) {
  write_list("torzsl", "Lista");
  type({key::kDown, key::kEnter});
  NYOMI(s);
  EXPECT_TRUE(all_keys_read());
  EXPECT_TRUE(fs::exists(year("torzsl.prn")));
}

TEST_F(ReportTest, QueueDeletesTheChosenFileOnlyWhenTheUserSaysSo) {
  const struct {
    const char* name;
    std::vector<term::Key> answer;
    bool kept;
  } cases[] = {
      {"Nem, highlighted first", {key::kEnter}, true},
      {"Esc", {key::kEsc}, true},
      {"Igen", {'I'}, false},
  };
  for (const auto& c : cases) {
    write_list("szeszk", "Szeszkészlet");
    // Enter chooses the list and T chooses Törlés, and then the answer to the deletion question
    // follows.
    type({key::kEnter, 'T'});
    for (term::Key k : c.answer) term_.type(k);
    NYOMI(s);
    EXPECT_EQ(fs::exists(year("szeszk.prn")), c.kept) << c.name;
    EXPECT_TRUE(all_keys_read()) << c.name;
  }
  // The chosen entry was marked while the questions waited; the deletion
  // was asked with "Nem" first, and its row was cleared once answered.
  const Shown& question = shown().back();
  // Columns 3 and 57 are the two ends of the marked entry inside the frame.
  const int row = 19;
  EXPECT_EQ(question.attrs.at(row).at(3), term::parse_attr("bg+/gr"));
  EXPECT_EQ(question.attrs.at(row).at(57), term::parse_attr("bg+/gr"));
  EXPECT_EQ(trim(question.rows.at(24)), trim(cp("Biztosan törölni akarja:   Igen   Nem ")));
  const auto& attrs = question.attrs.at(24);
  EXPECT_NE(attrs.at(question.rows.at(24).find("Nem")),
            attrs.at(question.rows.at(24).find("Igen")));
  // The message row is blank once the question has been answered.
  EXPECT_EQ(trim(console_.screen().text(24, 0, 80)), "");
}

// The same PDF run is made without the viewer flag and then with it. Only the second run may start
// the viewer.
TEST_F(ReportTest, QueueOffersPdfWithOrWithoutAViewer) {
  StandIn viewer(dir_.path(), "viewer");
  StandIn tool(dir_.path(), "kpw");
  s.settings.viewer = "viewer";
  for (const bool view : {false, true}) {
    s.printer.VIEW = view;
    write_list("cefrek", "Cefrekészlet");
    // Enter chooses the list, P chooses Pdf-be, and the last Enter dismisses the message naming
    // the PDF.
    type({key::kEnter, 'P', key::kEnter});  // the PDF, and the message where it is
    NYOMI(s);
    // The snapshot before last is the action menu that was waiting when P was read.
    EXPECT_EQ(trim(shown().at(shown().size() - 2).rows.at(24)),
              trim(cp(" Nyomtatóra   Képernyöre   Törlés   Pdf-be ")));
    EXPECT_EQ(trim(message_row()), cp("Elkészült: ") + year("cefrek.pdf").string());
    // The conversion leaves no file named after the list without an extension.
    EXPECT_FALSE(fs::exists(year("cefrek")));
  }
  // The tool runs once in each of the two loop passes.
  ASSERT_EQ(tool.arguments().size(), 2u);
  EXPECT_EQ(tool.arguments()[1], report::pdf_tool_arguments("cefrek.prn"));
  // Only with a viewer is the PDF shown as well.
  ASSERT_EQ(viewer.arguments().size(), 1u);
  EXPECT_EQ(viewer.arguments()[0], std::vector<std::string>{"cefrek.pdf"});
  EXPECT_EQ(viewer.calls()[0][0], "cwd=" + year_.string());
  // The terminal is suspended once, for the single viewer run.
  EXPECT_EQ(term_.suspended, 1);
}

// N chooses Nyomtatóra. The tool's call records its working directory, the lp setting and the
// list's file name.
TEST_F(ReportTest, QueuePrintsAndShowsTheChosenFile) {
  StandIn tool(dir_.path(), "kpw");  // the default print tool, in the root
  write_list("sznyom", "Számla");
  type({key::kEnter, 'N'});
  NYOMI(s);
  ASSERT_EQ(tool.calls().size(), 1u);
  EXPECT_EQ(tool.calls()[0],
            (std::vector<std::string>{"cwd=" + year_.string(), "lp=lp", "arg=sznyom.prn"}));

  // Képernyöre: the built-in pager shows it; Esc leaves it.
  type({key::kEnter, key::kEnter, key::kEsc});
  NYOMI(s);
  EXPECT_TRUE(all_keys_read());
  const Shown& pager = shown().back();
  EXPECT_NE(pager.rows.at(0).find("sznyom.prn"), std::string::npos);
  EXPECT_EQ(pager.rows.at(2).substr(0, 20), std::string("Kökényesi Szeszfőzde"_cp));
  EXPECT_EQ(pager.rows.at(7).substr(0, 7), "  " + std::string("Körte"_cp));
  // Viewing the list must not run the print tool again.
  EXPECT_EQ(tool.calls().size(), 1u);
}

// --- routing ------------------------------------------------------------------------------

TEST_F(ReportTest, PdfWithoutAViewerTellsWhereItIs) {
  StandIn tool(dir_.path(), "kpw");
  // Two lists get two different argument sets, as the checks after the loop show. The tool is
  // given the name without its extension, in quotes.
  for (const std::string name : {"atvete", "adoels"}) {
    write_list(name, "Lista");
    type({key::kEnter});  // the message
    KINYOM(s, name + ".prn", Destination::kPdf);
    // The message must contain the PDF's full path, because no viewer is set that would show the
    // file.
    EXPECT_NE(message_row().find(year(name + ".pdf").string()), std::string::npos) << message_row();
    EXPECT_TRUE(fs::exists(year(name + ".pdf")));
    EXPECT_FALSE(fs::exists(year(name)));
  }
  ASSERT_EQ(tool.arguments().size(), 2u);
  EXPECT_EQ(tool.arguments()[0], (std::vector<std::string>{"/F\"Liberation Mono\"", "/PDF",
                                                           "/CPI12", "/FILE", "\"atvete\""}));
  EXPECT_EQ(tool.arguments()[1],
            (std::vector<std::string>{"/F\"Courier New\"", "/PDF", "/FILE", "\"adoels\""}));
}

// The tool is set to report two sheets, and each report appears as its own message before the
// final one.
TEST_F(ReportTest, PdfShowsItsSheetsGoingByAndClearsTheRowAfter) {
  StandInBehaviour how;
  how.pages = 2;
  StandIn tool(dir_.path(), "kpw", how);
  const std::string name = write_list("fozlis", "Lista");
  type({key::kEnter});  // the message where it is
  KINYOM(s, name, Destination::kPdf);
  const std::vector<std::string> expected = {cp("PDF: 0 oldal"), cp("PDF: 0 / 2 oldal"),
                                             cp("PDF: 1 / 2 oldal"), cp("PDF: 2 / 2 oldal"),
                                             cp("Elkészült: ") + year("fozlis.pdf").string()};
  EXPECT_EQ(term_.messages, expected);
  EXPECT_TRUE(all_keys_read());
  // The progress message is cleared from row 24 afterwards.
  EXPECT_EQ(trim(console_.screen().text(24, 0, 80)), "");
}

TEST_F(ReportTest, PortCopiesToTheDeviceAndAFailureGoesToThePrinterError) {
  const std::string name = write_list("fozlis", "Lista");
  // The device file does not exist at first, so the first copy fails with a printer error.
  const fs::path device = dir_ / "lp1";
  // Index 1 of the port table is the device used for the "lpt2" port setting.
  s.settings.printer_ports[1] = device;
  s.printer.LPORT = "lpt2";

  std::vector<ErrorInfo> errors;
  // The handler creates the device and asks for a retry, so the second attempt succeeds and the
  // handler runs only once.
  const ErrorHandlerFn previous =
      install_error_handler([&](const ErrorInfo& e, const std::vector<CallFrame>&) {
        errors.push_back(e);
        write_bytes(device, "");  // the printer is switched on
        return ErrorAnswer::kRetry;
      });
  KINYOM(s, name, Destination::kPrinter);
  // The previous handler is put back before the first ASSERT, so a failed assertion cannot leave
  // this handler installed.
  install_error_handler(previous);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].gencode, kErrorPrinter);
  EXPECT_TRUE(errors[0].can_retry);
  // The device receives the list's bytes unchanged.
  EXPECT_EQ(read_bytes(device), read_bytes(year(name)));
}

TEST_F(ReportTest, FailedPrintToolIsReported) {
  struct Case {
    const char* name;
    StandInBehaviour how;
    bool installed;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"exits with an error",
       {1, "kpw: lp failed with exit status 1"},
       true,
       "Hiba: kpw kilépési kód 1: kpw: lp failed with exit status 1"},
      {"cannot start the print command: its setting is named",
       {3, "kpw: cannot run lp: No such file or directory"},
       true,
       "A durezezi.ini print_command parancsa nem indítható: lp"},
      {"not installed", {}, false, "Nem indítható: kpw (nem található)"},
  };
  const std::string name = write_list("sznyom", "Lista");
  for (const Case& c : cases) {
    TempDir root;
    // Each case uses its own empty root, so only what that case puts there can be found as the
    // print tool.
    s.paths.root = root.path();
    if (c.installed) StandIn(root.path(), "kpw", c.how);
    // A path that does not exist, for the not-installed case.
    s.settings.print_tool = c.installed ? "kpw" : "nincs/kpw";
    // Enter dismisses the error message that the routing shows.
    type({key::kEnter});
    KINYOM(s, name, Destination::kPrinter);
    EXPECT_EQ(trim(message_row()), cp(c.message)) << c.name;
    EXPECT_TRUE(all_keys_read()) << c.name;
  }
}

TEST_F(ReportTest, MissingListFileIsToldNotSent) {
  StandIn tool(dir_.path(), "kpw");
  type({key::kEnter});
  KINYOM(s, "fozlis.prn", Destination::kPrinter);
  // A missing list is reported by name, and the print tool is never called.
  EXPECT_EQ(trim(message_row()), cp("Nem található: fozlis.prn"));
  EXPECT_TRUE(tool.calls().empty());
}

// --- viewing -----------------------------------------------------------------------------

TEST_F(ReportTest, ViewerGetsTheFileAndTheScreenAndF1ComeBack) {
  StandIn viewer(dir_.path(), "viewer");
  s.settings.viewer = "viewer";
  s.printer.VIEW = true;
  write_list("osalis", "OSA lista");
  bool help = false;
  // A binding for F1 made before viewing must still work afterwards.
  console_.bindings().set(key::kF1, [&](const term::KeyContext&) { help = true; });
  console_.screen().write(5, 5, "marad");
  // Given in upper case, but the viewer receives the lower-case name of the existing file.
  OLVAS(s, "OSALIS.PRN");
  ASSERT_EQ(viewer.arguments().size(), 1u);
  EXPECT_EQ(viewer.arguments()[0], std::vector<std::string>{"osalis.prn"});
  EXPECT_EQ(console_.screen().text(5, 5, 5), "marad");
  ASSERT_TRUE(console_.bindings().bound(key::kF1));
  // Calling the binding proves it is the original one, not merely that F1 is still bound.
  console_.bindings().get(key::kF1)({});
  EXPECT_TRUE(help);

  // An empty name starts no viewer.
  OLVAS(s, "");
  EXPECT_EQ(viewer.arguments().size(), 1u);
}

TEST_F(ReportTest, PagerShowsTheFileAndRestoresTheScreen) {
  write_list("osalis", "OSA lista");
  console_.bindings().set(key::kF1, [](const term::KeyContext&) {});
  console_.screen().write(5, 5, "marad");
  // Esc leaves the built-in pager, which is used because no viewer is set.
  type({key::kEsc});
  OLVAS(s, "osalis.prn");
  EXPECT_EQ(console_.screen().text(5, 5, 5), "marad");
  EXPECT_TRUE(console_.bindings().bound(key::kF1));
  EXPECT_NE(shown().back().rows.at(0).find("osalis.prn"), std::string::npos);
}

// --- page heading -------------------------------------------------------------------------

TEST_F(ReportTest, HeadingsOfTheLists) {
  report::ListPage page;
  open_list(s, page, "torzsl", 79);
  // AKTALL chooses the heading's title, here the customer list.
  s.menu.AKTALL = "vevo";
  FEJ(s, page);
  PLDKI(page, 8, 2);
  // With LAP set to 9, the next FEJ starts a new page numbered 10.
  page.LAP = 9;
  s.menu.AKTALL = "cefre";
  FEJ(s, page);
  const std::string name = close_list(page);
  const auto lines = report::pager_lines(read_bytes(year(name)));
  std::vector<std::string> texts;
  // A page break is recorded as a marker, so the test can check where the second page begins.
  for (const auto& l : lines) texts.push_back(l.page_break ? "<page>" : l.text);
  const std::string company = s.company.CEGN;
  const std::string rule(79, "─"_cp[0]);
  // Worked layout: the company name is padded to column 71, where the 7-character page field
  // starts. The date sits at column 68 after "Durezezi". A title is centred with (79 - length) / 2
  // spaces, for example 29 spaces for the 21-character customer title.
  const std::vector<std::string> expected = {
      "",
      company + std::string(79 - 8 - company.size(), ' ') + "lap   1",
      "Durezezi" + std::string(68 - 8, ' ') + "2024.03.15",
      std::string((79 - 21) / 2, ' ') + std::string("Bérfőzető, vevő lista"_cp),
      "",
      "",
      rule,
      "",
      std::string("Adóraktár-engedélyes példánya"_cp),
      "<page>",
      "",
      company + std::string(79 - 8 - company.size(), ' ') + "lap  10",
      "Durezezi" + std::string(68 - 8, ' ') + "2024.03.15",
      std::string((79 - 18) / 2, ' ') + std::string("Cefre/párlat lista"_cp),
      "",
      "",
      rule,
  };
  EXPECT_EQ(texts, expected);
}

}  // namespace
}  // namespace dz::app
