// Outside programs, the routing of list files, the page heading and the
// print queue's reading of a directory.
#include "report/routing.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <system_error>
#include <vector>

#include "core/cp852.h"
#include "core/local_time.h"
#include "core/process.h"
#include "core/text.h"
#include "report/page_heading.h"
#include "report/page_progress.h"
#include "report/print_queue.h"
#include "support/file_bytes.h"
#include "support/linux_only.h"
#include "support/stand_in_programs.h"
#include "support/temp_dir.h"

namespace dz::report {
namespace {

namespace fs = std::filesystem;
using dz::testing::read_bytes;
using dz::testing::stand_in_file_name;
using dz::testing::StandIn;
using dz::testing::StandInBehaviour;
using dz::testing::TempDir;
using dz::testing::write_bytes;

// Bytes of a list file that a careless copy would spoil: CR LF, form feed,
// escape sequences, a NUL, code page 852 letters and line characters.
const std::string kListBytes = std::string("\r\nK\x94kényes\x1BM\x0F\r\n", 14) +
                               std::string(1, '\0') + "\xC4\xC4\xC4\x0C" + "lap   1\r\n";

// --- outside programs ----------------------------------------------------------

TEST(Process, RunsWithoutAShellInItsDirectoryWithItsEnvironment) {
  // The tool used here records, for each call, its working directory and the DUREZEZI_LP variable
  // as the first two entries, and keeps its arguments apart, so one run checks the directory, the
  // environment and the arguments together.
  TempDir dir;
  fs::create_directory(dir / "work");
  StandIn tool(dir.path(), "tool");
  ProcessOptions options;
  options.program = tool.program();
  // Blanks, quotes and shell characters reach the program as they are.
  options.args = {"/F\"Courier New\"", "a b", "$HOME;rm -rf x", "*"};
  options.working_dir = dir / "work";
  options.env = {{"DUREZEZI_LP", "lp -d kettes"}};
  const ProcessResult result = run_process(options);
  ASSERT_TRUE(result.ok()) << result.describe();
  const auto calls = tool.calls();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0][0], "cwd=" + (dir / "work").string());
  EXPECT_EQ(calls[0][1], "lp=lp -d kettes");
  // The whole list is compared: a split at the blank of "a b" or an expansion of "*" would change
  // the count or the entries.
  EXPECT_EQ(tool.arguments()[0], options.args);
}

// Each case pairs a way of ending with the status and code run_process should report. A program or
// working directory that does not exist never starts and gives ENOENT, an exit gives its exit
// code, and a signal gives the signal's number.
TEST(Process, ReportsHowTheProgramEnded) {
  TempDir dir;
  StandIn failing(dir.path(), "failing", {3, "kpw: cannot read fozlis"});
  struct Case {
    const char* name;
    ProcessOptions options;
    ProcessResult::Status status;
    int code;
  };
  ProcessOptions missing;
  missing.program = dir / "nincs";
  ProcessOptions exit_status;
  exit_status.program = failing.program();
  // capture_output is set so that the failing program's message can be read back later with
  // last_output_line.
  exit_status.capture_output = true;
  ProcessOptions killed;
  killed.program = "/bin/sh";
  // The shell kills itself with signal 9, so the result is kSignalled with code 9 rather than an
  // exit status.
  killed.args = {"-c", "kill -9 $$"};
  ProcessOptions bad_dir;
  bad_dir.program = failing.program();
  bad_dir.working_dir = dir / "no such directory";
  std::vector<Case> cases = {
      {"missing program", missing, ProcessResult::Status::kNotStarted, ENOENT},
      {"non-zero exit", exit_status, ProcessResult::Status::kExited, 3},
      {"working directory missing", bad_dir, ProcessResult::Status::kNotStarted, ENOENT},
  };
  // Signals, and the shell that sends one, are the POSIX systems'.
  if (dz::testing::kLinuxBuild)
    cases.push_back({"killed", killed, ProcessResult::Status::kSignalled, 9});
  for (const Case& c : cases) {
    const ProcessResult r = run_process(c.options);
    EXPECT_EQ(r.status, c.status) << c.name;
    // A program that did not start carries the system's own error number:
    // errno's here, Windows' own on Windows.
    if (c.status != ProcessResult::Status::kNotStarted || dz::testing::kLinuxBuild) {
      EXPECT_EQ(r.code, c.code) << c.name;
    }
    // Only a clean exit counts as ok, so every case here must fail it.
    EXPECT_FALSE(r.ok()) << c.name;
  }
  // The failing program writes one message line, and last_output_line returns it as written.
  EXPECT_EQ(run_process(exit_status).last_output_line(), "kpw: cannot read fozlis");
}

// Runs once with a program that starts and once with one that does not exist; in both runs
// hand_over must come first and take_back after it, exactly once each.
TEST(Process, HandsTheTerminalOverAndTakesItBackEvenWhenTheStartFails) {
  TempDir dir;
  StandIn viewer(dir.path(), "viewer");
  for (const fs::path& program : {viewer.program(), dir / "nincs"}) {
    std::vector<std::string> events;
    ProcessOptions options;
    options.program = program;
    options.hand_over = [&] { events.push_back("over"); };
    options.take_back = [&] { events.push_back("back"); };
    run_process(options);
    EXPECT_EQ(events, (std::vector<std::string>{"over", "back"})) << program;
  }
}

TEST(Process, OffersEachLineAsItArrivesAndKeepsTheOnesNotTaken) {
  DZ_SKIP_ON_WINDOWS("the program is a shell script");
  TempDir dir;
  // The program goes on only once its first line has been seen, which a
  // runner that read the output at the end would never let happen.
  const std::string script =
      "printf 'page 1 of 2\\r\\n'; i=0;"
      "while [ ! -f seen ] && [ $i -lt 500 ]; do sleep 0.01; i=$((i+1)); done;"
      "[ -f seen ] || exit 7;"
      "echo 'kpw: nem jo' >&2; printf 'page 2 of 2\\nutolso'";
  ProcessOptions options;
  options.program = "/bin/sh";
  options.args = {"-c", script};
  options.working_dir = dir.path();
  options.capture_output = true;
  std::vector<std::string> lines;
  // Each line is recorded and the file "seen" is then written, which releases the script's wait.
  // Returning true for lines that start with "page " marks them as taken, so they are left out of
  // result.output.
  options.take_line = [&](std::string_view line) {
    lines.emplace_back(line);
    write_bytes(dir / "seen", "");
    // rfind from position 0 can only match at the start, so this is a prefix test.
    return line.rfind("page ", 0) == 0;
  };
  const ProcessResult result = run_process(options);
  ASSERT_TRUE(result.ok()) << result.describe();
  // The CR of the first line is gone, the error-stream line comes between the two page lines in
  // the order it was written, and the last line is offered although no newline ends it.
  EXPECT_EQ(lines,
            (std::vector<std::string>{"page 1 of 2", "kpw: nem jo", "page 2 of 2", "utolso"}));
  // Only the lines take_line refused remain, joined with a newline and with none at the end.
  EXPECT_EQ(result.output, "kpw: nem jo\nutolso");
}

// Lines made by page_progress_line must parse back to the same numbers, 0 of 12 and 12 of 12
// included; done above total, a sign, trailing or leading text, or a missing total all give
// nullopt.
TEST(Routing, PageProgressLinesAreReadBackExactly) {
  struct Case {
    std::string line;
    std::optional<PageProgress> progress;
  };
  const std::vector<Case> cases = {
      {page_progress_line({0, 12}), PageProgress{0, 12}},
      {page_progress_line({12, 12}), PageProgress{12, 12}},
      {"page 3 of 1", std::nullopt},  // more done than there are
      {"page -1 of 2", std::nullopt},
      {"page 1 of 2 x", std::nullopt},
      {"page 1 of ", std::nullopt},
      {"kpw: page 1 of 2", std::nullopt},
      {"kpw: cannot read fozlis", std::nullopt},
  };
  for (const Case& c : cases) {
    const std::optional<PageProgress> got = parse_page_progress(c.line);
    ASSERT_EQ(got.has_value(), c.progress.has_value()) << c.line;
    if (got) {
      EXPECT_EQ(got->done, c.progress->done) << c.line;
      EXPECT_EQ(got->total, c.progress->total) << c.line;
    }
  }
}

// --- routing -----------------------------------------------------------------------

TEST(Routing, PdfArgumentsFollowTheListKind) {
  struct Case {
    const char* file;
    std::vector<std::string> args;
  };
  // The list kind is taken from the file name without regard to case: atvete and ATVETE get the
  // same other font and the extra /CPI12, while atvet, a shorter name, gets the default ones. The
  // name after /FILE is the base name in quotes, without .prn.
  const std::vector<Case> cases = {
      {"atvete.prn", {"/F\"Liberation Mono\"", "/PDF", "/CPI12", "/FILE", "\"atvete\""}},
      {"ATVETE.PRN", {"/F\"Liberation Mono\"", "/PDF", "/CPI12", "/FILE", "\"ATVETE\""}},
      {"fozlis.prn", {"/F\"Courier New\"", "/PDF", "/FILE", "\"fozlis\""}},
      {"kalkul.prn", {"/F\"Courier New\"", "/PDF", "/FILE", "\"kalkul\""}},
      {"atvet.prn", {"/F\"Courier New\"", "/PDF", "/FILE", "\"atvet\""}},
  };
  for (const Case& c : cases) EXPECT_EQ(pdf_tool_arguments(c.file), c.args) << c.file;
}

TEST(Routing, PdfIsMadeFromAnExtensionlessCopyThatIsRemovedAfterwards) {
  TempDir dir;
  StandIn tool(dir.path(), "kpw");
  // One name with its own arguments and one with the default ones.
  for (const std::string name : {"atvete", "sznyom"}) {
    // Each list gets its own name appended, so a PDF made from the other list's bytes would not
    // match.
    write_bytes(dir / (name + ".prn"), kListBytes + name);
    OutputPrograms programs;
    programs.print_tool = tool.program();
    const RouteResult r = make_pdf(programs, dir / (name + ".prn"));
    ASSERT_TRUE(r.ok) << r.message;
    EXPECT_EQ(r.pdf, dir / (name + ".pdf"));
    // The tool found the list's exact bytes under the base name ...
    EXPECT_EQ(read_bytes(r.pdf), kListBytes + name);
    // ... which is gone again; the list file stays.
    EXPECT_FALSE(fs::exists(dir / name));
    EXPECT_TRUE(fs::exists(dir / (name + ".prn")));
  }
  // One recorded call per PDF, each run in the list's directory, with the arguments
  // pdf_tool_arguments gives for that list.
  const auto calls = tool.calls();
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0][0], "cwd=" + dir.path().string());
  EXPECT_EQ(tool.arguments()[0], pdf_tool_arguments("atvete.prn"));
  EXPECT_EQ(tool.arguments()[1], pdf_tool_arguments("sznyom.prn"));
}

TEST(Routing, AFailedPdfSaysWhyAndLeavesNoCopy) {
  TempDir dir;
  write_bytes(dir / "fozlis.prn", kListBytes);
  struct Case {
    const char* name;
    fs::path tool;
    std::string message;
  };
  // failing exits 2 after writing its message; silent exits 0 but writes no PDF.
  StandIn failing(dir.path(), "failing", {2, "kpw: no font Courier New"});
  StandIn silent(dir.path(), "silent", {0, "", false});
  // Each message names the cause: the tool's file name, its exit code and its last output line;
  // the missing program's name; or the PDF expected beside the list. Messages are compared after
  // utf8_to_cp852, since make_pdf returns them in code page 852.
  const std::vector<Case> cases = {
      {"tool fails", failing.program(),
       "Hiba: " + stand_in_file_name("failing") + " kilépési kód 2: kpw: no font Courier New"},
      {"tool missing", dir / "nincs", "Nem indítható: nincs (nem található)"},
      {"no PDF written", silent.program(), "Nem készült el a PDF: fozlis.pdf"},
  };
  for (const Case& c : cases) {
    OutputPrograms programs;
    programs.print_tool = c.tool;
    const RouteResult r = make_pdf(programs, dir / "fozlis.prn");
    EXPECT_FALSE(r.ok) << c.name;
    EXPECT_EQ(r.message, utf8_to_cp852(c.message)) << c.name;
    // Whatever the failure, the extensionless copy of the list must be gone.
    EXPECT_FALSE(fs::exists(dir / "fozlis")) << c.name;
  }
}

TEST(Routing, PdfSheetsAreToldWhileTheToolRunsAndLeaveItsMessageAlone) {
  TempDir dir;
  write_bytes(dir / "fozlis.prn", kListBytes);
  struct Case {
    const char* name;
    StandInBehaviour how;
    std::string message;
  };
  // Both tools report two sheets, and the second then exits 1 with an error line. The progress
  // lines go to on_page only, so the failure message still carries just the error line.
  const std::vector<Case> cases = {
      {"done", {0, "", true, 2}, ""},
      {"fails after its sheets",
       {1, "kpw: cannot write fozlis.pdf", false, 2},
       "Hiba: " + stand_in_file_name("kpw") + " kilépési kód 1: kpw: cannot write fozlis.pdf"},
  };
  for (const Case& c : cases) {
    // Each case gets its own directory for the tool, so its recorded calls do not mix with those
    // of the other case.
    TempDir root;
    StandIn tool(root.path(), "kpw", c.how);
    std::vector<std::pair<long, long>> told;
    OutputPrograms programs;
    programs.print_tool = tool.program();
    programs.on_page = [&](PageProgress p) { told.emplace_back(p.done, p.total); };
    const RouteResult r = make_pdf(programs, dir / "fozlis.prn");
    EXPECT_EQ(r.ok, c.message.empty()) << c.name;
    EXPECT_EQ(r.message, utf8_to_cp852(c.message)) << c.name;
    // The same three reports, in order, whether or not the tool fails afterwards.
    EXPECT_EQ(told, (std::vector<std::pair<long, long>>{{0, 2}, {1, 2}, {2, 2}})) << c.name;
  }
}

TEST(Routing, WindowsPrinterRunsThePrintToolWithTheFileName) {
  TempDir dir;
  write_bytes(dir / "sznyom.prn", kListBytes);
  StandIn tool(dir.path(), "kpw");
  OutputPrograms programs;
  programs.print_tool = tool.program();
  // The print command does not become an argument: the tool receives it in DUREZEZI_LP, along with
  // only the list's bare file name, and runs from the list's directory.
  programs.print_command = "lp -d iroda";
  ASSERT_TRUE(print_with_tool(programs, dir / "sznyom.prn").ok);
  ASSERT_EQ(tool.calls().size(), 1u);
  EXPECT_EQ(tool.calls()[0], (std::vector<std::string>{"cwd=" + dir.path().string(),
                                                       "lp=lp -d iroda", "arg=sznyom.prn"}));

  // A second tool that exits 1 shows that the failure is reported in the same form as for
  // make_pdf.
  StandIn broken(dir.path(), "kpw2", {1, "kpw: lp failed with exit status 1"});
  programs.print_tool = broken.program();
  const RouteResult r = print_with_tool(programs, dir / "sznyom.prn");
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.message, utf8_to_cp852("Hiba: " + stand_in_file_name("kpw2") +
                                     " kilépési kód 1: kpw: lp failed with exit status 1"));
}

TEST(Routing, PortCopyIsByteForByteAndNeverCreatesTheDevice) {
  TempDir dir;
  write_bytes(dir / "fozlis.prn", kListBytes);
  const fs::path device = dir / "lp0";
  // The device is an existing empty file, and copy_to_device writes to it without creating it.
  write_bytes(device, "");
  copy_to_device(dir / "fozlis.prn", device);
  EXPECT_EQ(read_bytes(device), kListBytes);
  // A printer takes one job after the other.
  copy_to_device(dir / "fozlis.prn", device);
  // The second copy lands after the first instead of replacing it, so the output is appended.
  EXPECT_EQ(read_bytes(device), kListBytes + kListBytes);

  // A device that does not exist raises std::system_error and is not created; a missing list file
  // raises the same error.
  EXPECT_THROW(copy_to_device(dir / "fozlis.prn", dir / "lp1"), std::system_error);
  EXPECT_FALSE(fs::exists(dir / "lp1"));
  EXPECT_THROW(copy_to_device(dir / "nincs.prn", device), std::system_error);
}

TEST(Routing, PortOrWindowsPrinter) {
  // lpt1 to lpt3 count as ports, in either case; W, D, L and the empty setting do not.
  for (const char* port : {"lpt1", "lpt2", "lpt3", "LPT1"}) EXPECT_TRUE(is_printer_port(port));
  for (const char* printer : {"W", "D", "L", ""}) EXPECT_FALSE(is_printer_port(printer));
}

// --- page heading ------------------------------------------------------------------

TEST(PageHeading, PageNumberTakesThreePositions) {
  // The number is right-aligned in three positions after "lap"; a four-digit number is not cut but
  // makes the text one character longer.
  EXPECT_EQ(page_number_text(7), "lap   7");
  EXPECT_EQ(page_number_text(10), "lap  10");
  EXPECT_EQ(page_number_text(123), "lap 123");
  EXPECT_EQ(page_number_text(1234), "lap 1234");
}

TEST(PageHeading, HeadingRowsAndColumns) {
  TempDir dir;
  ListPage page;
  page.SH = 78;
  // Each heading advances LAP before it is printed, so starting from 6 the two headings show pages
  // 7 and 8, and LAP ends at 8.
  page.LAP = 6;
  page.out.open(dir.path(), "fozlis");
  const std::string company("Kökényesi Szeszfőzde"_cp);
  const HeadingValues values{company, "Durezezi", *Date::from_ymd(2024, 3, 15)};
  write_page_heading(page, values, "Cefre lista");
  // Below the heading a second heading starts a new page.
  page.out.say(40, 0, "x");
  write_page_heading(page, values, "Cefre lista");
  page.out.close();
  EXPECT_EQ(page.LAP, 8);

  // The company name is padded to 70 characters and followed by the page number, "Durezezi" is
  // padded to 67 and followed by the date as year.month.day, and the title comes after 33 blanks,
  // each row started by CR LF.
  const std::string heading = "\r\n" + company + std::string(78 - 8 - company.size(), ' ') +
                              "lap   7" + "\r\nDurezezi" + std::string(67 - 8, ' ') + "2024.03.15" +
                              "\r\n" + std::string(33, ' ') + "Cefre lista";
  const std::string bytes = read_bytes(dir / "fozlis.prn");
  ASSERT_EQ(bytes.substr(0, heading.size()), heading);
  // The form feed ends the first page. Everything after it is exactly the second heading with page
  // 8, so the "x" written at row 40 stays on the first page and nothing follows the heading.
  const std::size_t second = bytes.find('\x0C');
  ASSERT_NE(second, std::string::npos);
  std::string next = heading;
  next.replace(next.find("lap   7"), 7, "lap   8");
  EXPECT_EQ(bytes.substr(second + 1), next);
}

TEST(PageHeading, RuleLineAndCopyDesignations) {
  // rule_line repeats one byte as many times as asked, and 0 gives an empty string.
  // copy_designation gives three texts for 1 to 3, and 0 gives the same text as 3.
  EXPECT_EQ(rule_line(3), "\xC4\xC4\xC4");
  EXPECT_EQ(rule_line(0), "");
  EXPECT_EQ(copy_designation(1), "Bérfőzető példánya"_cp);
  EXPECT_EQ(copy_designation(2), "Adóraktár-engedélyes példánya"_cp);
  EXPECT_EQ(copy_designation(3), "Vámhatóság példánya"_cp);
  EXPECT_EQ(copy_designation(0), "Vámhatóság példánya"_cp);
}

// --- the queue's view of a directory -----------------------------------------------

TEST(PrintQueue, OnlyTheNineKnownNamesAreQueued) {
  TempDir dir;
  // These names differ from the known ones by a digit, a letter, an empty base name or the
  // extension; kalkul.prn and napili.prn are .prn files that are left out all the same.
  for (const char* name : {"fozlis.prn", "ATVETE.PRN", "kalkul.prn", "fozlis2.prn", "fozli.prn",
                           ".prn", "torzsl.txt", "napili.prn", "osalis.pdf", "szeszk.prn"})
    write_bytes(dir / name, "x");
  // A directory with a .prn name is skipped, because only files are queued.
  fs::create_directory(dir / "adoels.prn");
  std::set<std::string> listed;
  for (const QueueEntry& e : read_print_queue(dir.path()))
    listed.insert(e.file.filename().string());
  // The match ignores case, as ATVETE.PRN shows.
  EXPECT_EQ(listed, (std::set<std::string>{"fozlis.prn", "ATVETE.PRN", "szeszk.prn"}));

  // queue_title also ignores case, and gives an empty title for a name it does not list.
  EXPECT_EQ(queue_title("FozLis.Prn"), "Főzés lista"_cp);
  EXPECT_EQ(queue_title("kalkul.prn"), "");
  // A directory that does not exist gives an empty queue, not an error.
  EXPECT_TRUE(read_print_queue(dir / "nincs").empty());
}

TEST(PrintQueue, EntryLayout) {
  const std::string text =
      queue_entry_text(3, "Főzés lista"_cp, *Date::from_ymd(2024, 3, 5), 9, 7, 12345);
  // The layout is the number and two blanks, then the title padded to 26 characters (11 bytes in
  // code page 852 plus 15 blanks), then the date, the time and the size: 3 + 26 + 26 = 55
  // characters.
  EXPECT_EQ(text, "3  " + std::string("Főzés lista"_cp) + std::string(15, ' ') +
                      " 2024.03.05  09:07   12345");
  EXPECT_EQ(text.size(), 55u);
  // A long title is cut to 26 characters.
  EXPECT_EQ(queue_entry_text(1, std::string(30, 'x'), Date(), 0, 0, 0).substr(3, 27),
            std::string(26, 'x') + " ");
}

TEST(PrintQueue, EntriesAreNumberedWithTheFilesSizeAndTime) {
  TempDir dir;
  write_bytes(dir / "cefrek.prn", std::string(1234, 'a'));
  // The modification time is set 30 hours back, so the entry's date and time differ from the
  // current ones.
  const auto when = fs::file_time_type::clock::now() - std::chrono::hours(30);
  fs::last_write_time(dir / "cefrek.prn", when);
  const auto queue = read_print_queue(dir.path());
  ASSERT_EQ(queue.size(), 1u);
  // The expected values come from converting the file time to the system clock and then to local
  // time, the way the entry is expected to show it.
  const std::time_t t = std::chrono::system_clock::to_time_t(
      std::chrono::time_point_cast<std::chrono::system_clock::duration>(
          std::chrono::file_clock::to_sys(when)));
  const std::tm local = local_time(t);
  EXPECT_EQ(queue[0].text,
            queue_entry_text(1, "Cefrekészlet"_cp,
                             *Date::from_ymd(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday),
                             local.tm_hour, local.tm_min, 1234));
  // The entry that leads back is numbered 0.
  EXPECT_EQ(queue_back_entry(), "0  E l ö z ö   m e n ü"_cp);
}

}  // namespace
}  // namespace dz::report
