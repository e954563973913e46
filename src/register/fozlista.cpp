#include "register/fozlista.h"

#include <optional>

#include "register/list_bodies.h"
#include "register/selection_question.h"
#include "report/paged_rows.h"
#include "session/report_output.h"
#include "session/session_error.h"

namespace dz::reg {

namespace {

using session::ListForm;

// The jobs are listed in condensed print, 132 to the line; the summary fits
// the normal pitch.
constexpr int kJobLineWidth = 132;
constexpr int kSummaryLineWidth = 79;

void write_body(session::Session& s, report::PagedRows& rows, const ListSelection& selection,
                ListForm form) {
  if (form == ListForm::kSummary)
    write_mash_summary(s, rows, selection);
  else
    write_job_list(s, rows, selection, form == ListForm::kDetailed);
}

}  // namespace

std::string write_fozlis(session::Session& s, const ListSelection& selection, ListForm form) {
  const bool jobs = form != ListForm::kSummary;
  report::ListPage page;
  session::open_list(s, page, "fozlis", jobs ? kJobLineWidth : kSummaryLineWidth);
  const session::Printer& printer = s.printer;
  if (jobs) page.out.write(printer.ELITKI + printer.CONDENSBE + printer.DUPLEXBE);
  report::PagedRows rows(page, printer.LSOR,
                         [&](report::ListPage& p) { FEJFOZL(s, p, selection, form); });
  write_body(s, rows, selection, form);
  if (jobs) page.out.write(printer.CONDENSKI);
  return session::close_list(page);
}

void FOZLISTA(session::Session& s, ListForm form) {
  session::CallLevel level("FOZLISTA");
  const session::Destination to = session::ANYOMKER(s.kit);
  const std::optional<ListSelection> selection = ask_selection(s, form != ListForm::kSummary);
  if (!selection) return;
  session::KINYOM(s, write_fozlis(s, *selection, form), to);
}

}  // namespace dz::reg
