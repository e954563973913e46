// Sending a finished list file on: to the print tool, byte for byte to a
// printer port, to a PDF, or to an outside viewer. The choice of the
// destination and the messages to the user are the caller's
// (app/report_output.h); this part only runs the programs and copies the
// bytes, and says in a message fit for the user what went wrong.
#pragma once

#include <array>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/process.h"
#include "report/page_progress.h"

namespace dz::report {

// The outside programs as the installation has them, already found.
struct OutputPrograms {
  std::filesystem::path print_tool;  // prints a list file, or turns it into a PDF
  std::filesystem::path viewer;      // empty: none
  std::string print_command;         // what the print tool hands its PDF to
  // The terminal goes to the viewer and comes back through these.
  std::function<void()> hand_over;
  std::function<void()> take_back;
  // Told of each sheet of a PDF done (make_pdf), while the print tool runs.
  std::function<void(PageProgress)> on_page;
};

// How a step went. `message` (code page 852) says what failed, for the
// pop-up message; it is empty when all went well.
struct RouteResult {
  bool ok = true;
  std::string message;
  std::filesystem::path pdf;  // the PDF written (make_pdf)
  // The print tool could not start the print command it hands its PDF to:
  // the setting that names the command is at fault, not the list.
  bool print_command_missing = false;
  explicit operator bool() const { return ok; }
};

// The printer setting names a parallel port ("lpt1" .. "lpt3": it ends in a
// digit) rather than a Windows printer (a letter: "W", "D", "L").
bool is_printer_port(std::string_view lport);

// The list file name without its last four characters (".prn").
std::string pdf_base_name(std::string_view file_name);

// The print tool's arguments that turn the list file `file_name` into a
// PDF: /F"font" /PDF [/CPI12] /FILE "base". The mash receipt ("atvete...")
// is set in "Liberation Mono" at 12 characters per inch, every other list
// in "Courier New".
std::vector<std::string> pdf_tool_arguments(std::string_view file_name);

// The print tool's exit status for a print command it could not start.
inline constexpr int kPrintCommandNotStarted = 3;

// Prints `file` on the Windows printer: the print tool with the file's name,
// in the file's directory, handing its PDF to `print_command`.
RouteResult print_with_tool(const OutputPrograms& programs, const std::filesystem::path& file);

// Copies `file` byte for byte to the printer device (or the file standing in
// for it). The device is opened for writing at its end and never created,
// so a missing device is an error rather than a new file. Throws
// std::system_error.
void copy_to_device(const std::filesystem::path& file, const std::filesystem::path& device);

// The devices behind the printer ports lpt1 .. lpt3 when the settings name
// none: /dev/lp0 .. /dev/lp2 on Linux, the ports LPT1: .. LPT3: on Windows.
std::array<std::filesystem::path, 3> default_printer_devices();

// Writes the PDF of `file` beside it (base name + ".pdf"): the file is copied
// to its extensionless base name, the print tool makes the PDF from that in
// the file's directory, and the copy is deleted again, whatever happened.
// A tool that ends well without leaving the PDF counts as a failure. The
// tool is asked to tell of its sheets when `programs.on_page` is set.
RouteResult make_pdf(const OutputPrograms& programs, const std::filesystem::path& file);

// Shows `file` (a list, an XML or a PDF) with the outside viewer, in the
// file's directory, with the terminal handed over.
RouteResult view_with_viewer(const OutputPrograms& programs, const std::filesystem::path& file);

// The message for an outside program that failed (code page 852), e.g.
// "Hiba: kpw kilépési kód 1: cannot read fozlis".
std::string program_failure_message(const std::filesystem::path& program,
                                    const ProcessResult& result);

}  // namespace dz::report
