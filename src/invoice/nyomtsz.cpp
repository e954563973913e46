#include "invoice/nyomtsz.h"

#include <string>

#include "core/cp852.h"
#include "master/record_form.h"
#include "session/report_output.h"
#include "ui/form.h"

namespace dz::invoice {

namespace {

constexpr int kCopiesLabelCol = 1;
constexpr int kCopiesCol = 10;

// "Példány:" on the message row with the default count; a digit only.
int ask_copies(session::Session& s) {
  master::clear_message_row(s);
  const ui::KitState& v = s.screen();
  term::Screen& screen = s.kit.screen();
  screen.write(v.MXS, kCopiesLabelCol, "Példány:"_cp, v.SZINK.set.standard());
  std::string copies = std::to_string(s.year.APLD % 10);
  const term::ColorSet colors = screen.colors();
  screen.set_colors(v.SZING.set);
  ui::Form form(s.kit, "NYOMTSZ");
  form.add(v.MXS, kCopiesCol, ui::bind_text(copies), "9");
  form.read();
  screen.set_colors(colors);
  master::clear_message_row(s);
  return copies.empty() || copies[0] < '0' || copies[0] > '9' ? 0 : copies[0] - '0';
}

}  // namespace

void NYOMTSZ(Entry& e) {
  session::Session& s = e.s;
  const int N = line_count(e);
  if (N == 0) return;
  const int copies = ask_copies(s);
  if (copies == 0) return;
  const session::Destination to = session::ANYOMKER(s.kit);
  const int first = e.CSAKNYOM ? 2 : 1;
  const PrintedInvoice invoice = printed_invoice(s, N, e.totals);
  report::ListPage page;
  session::open_list(s, page, "sznyom", 132);
  write_invoice_copies(page.out, invoice, print_setup(s), first, first + copies - 1);
  page.out.close();
  session::KINYOM(s, "sznyom.prn", to);
}

}  // namespace dz::invoice
