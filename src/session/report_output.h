// Report output with the session: the destination question, the routing of
// a finished list file, viewing a file, and the page heading, rule line and
// copy designation of the lists.
//
// Every list of the program follows one pattern:
//
//   report::ListPage page;                  // SH and LAP travel with the list
//   const Destination to = ANYOMKER(s);
//   open_list(s, page, "fozlis", 132);      // fozlis.prn in the year directory
//   ... FEJ0(s, page, title) on every new page, VONAL(page) for rules,
//       page.out.say(row, col, text) for the rest ...
//   const std::string name = close_list(page);  // ejects and closes
//   KINYOM(s, name, to);
//
// Esc at the question gives kNowhere: the list file is still written whole,
// KINYOM sends it nowhere, and the print queue offers it.
//
// The outside programs come from the settings: the print tool (installed in
// the root, or else found beside this program), the viewer (none by default:
// then the program's own pager shows lists), the print command the tool
// hands its PDF to, and the devices behind lpt1 .. lpt3. A print tool or
// viewer that cannot be started or ends with an error is told to the user in
// a pop-up message; a printer port that cannot be written goes to the error
// handler as a printer error, which offers retry.
#pragma once

#include <string>
#include <string_view>

#include "report/page_heading.h"
#include "report/routing.h"
#include "session/session.h"

namespace dz::session {

// Where a finished list goes (the choice ANYOM, KEPRE, PDFBE).
enum class Destination { kNowhere, kPrinter, kScreen, kPdf };

// The destination question on the message row ("Képernyöre" highlighted
// first); kNowhere on Esc.
Destination ANYOMKER(ui::Kit& kit);

// Sends the list file `file_name` (a name in the year directory, with its
// extension; code page 852) to `destination`: the printer (the print tool
// for a Windows printer, the port's device for lpt1..3), the screen (OLVAS)
// or a PDF beside it, opened in the viewer or, without one, announced with
// its path. kNowhere: nothing.
void KINYOM(Session& s, std::string_view file_name, Destination destination);

// Shows a file: in the outside viewer when there is one (VIEW), otherwise in
// the program's own pager. The screen is restored afterwards and F1 keeps
// whatever it was bound to. An empty name does nothing.
void OLVAS(Session& s, std::string_view file_name);

// The common page heading with `title`, counting page.LAP.
void FEJ0(Session& s, report::ListPage& page, std::string_view title);
// The heading of the master-data lists: FEJ0 with the customer list's title
// for the customers as the current table, the mash kinds' for any other,
// then a rule line three rows lower.
void FEJ(Session& s, report::ListPage& page);
// The rule line: SH times "─".
std::string VONAL(const report::ListPage& page);
// The designation of copy `I` at print row `row`, column 0.
void PLDKI(report::ListPage& page, int row, int I);

// Opens the list file `name` (".prn" added) in the year directory, replacing
// the previous one, with line width `SH` and the page counter at 0.
void open_list(Session& s, report::ListPage& page, std::string_view name, int SH);
// Ejects the last page and closes the list file; returns its name for KINYOM.
std::string close_list(report::ListPage& page);

// The outside programs of this installation, the terminal handed over
// through the session's console.
report::OutputPrograms output_programs(Session& s);

}  // namespace dz::session
