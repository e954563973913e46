#include <algorithm>

#include "core/cp852.h"
#include "core/picture.h"
#include "core/text.h"
#include "data/tables.h"
#include "data/typed_table.h"
#include "invoice/entry.h"
#include "master/field_checks.h"
#include "session/buffer_field.h"

namespace dz::invoice {

using data::cikk;
using data::InvoiceLines;
using data::szamla;
using data::tetel;
using session::buffer_var;

namespace {

constexpr int kFirstRow = 8, kLastRow = 20;
constexpr std::string_view kPricePicture = "@E 999999999.99";
constexpr std::string_view kQuantityPicture = "@E 999999.99";

bool in_use(const InvoiceLines& l, int i) {
  return i < data::MBT && !trim(l.CIKKSZ[i]).empty();
}

void draw_line(Entry& e, int i, int row) {
  term::Screen& screen = e.s.kit.screen();
  screen.clear(row, 0, row, e.s.screen().MXO);
  const InvoiceLines& l = e.s.data.lines;
  if (!in_use(l, i)) return;
  screen.write(row, 0, l.CIKKSZ[i]);
  screen.write(row, 14, l.CIKKN[i]);
  screen.write(row, 45, format(l.EAR[i], kPricePicture));
  screen.write(row, 59, format(l.MENNY[i], kQuantityPicture));
  screen.write(row, 68, format(l.ERT[i], "@EZ 999999999.99"));
}

// The following lines move up into line i's place.
void remove_line(InvoiceLines& l, int i) {
  for (int k = i; k + 1 < data::MBT; ++k) {
    l.CIKKSZ[k] = l.CIKKSZ[k + 1];
    l.CIKKN[k] = l.CIKKN[k + 1];
    l.CIKKN2[k] = l.CIKKN2[k + 1];
    l.CIKKN3[k] = l.CIKKN3[k + 1];
    l.SZAF[k] = l.SZAF[k + 1];
    l.MEG[k] = l.MEG[k + 1];
    l.EAR[k] = l.EAR[k + 1];
    l.MENNY[k] = l.MENNY[k + 1];
    l.ERT[k] = l.ERT[k + 1];
  }
  const int last = data::MBT - 1;
  l.CIKKSZ[last] = std::string(cikk::CIKKSZAM.width, ' ');
  l.CIKKN[last] = l.CIKKN2[last] = l.CIKKN3[last] = std::string(cikk::CIKKNEV.width, ' ');
  l.SZAF[last].clear();
  l.MEG[last].clear();
  l.EAR[last] = l.MENNY[last] = l.ERT[last] = Decimal();
}

// A line's read: in a modify pass Esc ends it, in the first pass it is not
// heard; printing again reads nothing.
void read_line_form(Entry& e, ui::Form& form) {
  if (e.CSAKNYOM) return;
  ui::FormFlags& flags = ui::form_flags();
  const bool escape = flags.escape;
  flags.escape = e.MODOSIT;
  form.read();
  flags.escape = escape;
}

// The item code, which must be an item's; false when it is
// left blank.
bool read_code(Entry& e, int i, int row) {
  InvoiceLines& l = e.s.data.lines;
  data::RecordBuffer& b = e.s.buffer();
  b.set(tetel::CIKKSZAM, l.CIKKSZ[i]);
  ui::Form form(e.s.kit, "BIZONY");
  form.add(row, 0, buffer_var(b, tetel::CIKKSZAM), "@R! XXXXXXXXXXX ", [&e, &b] {
    return trim(b[tetel::CIKKSZAM]).empty() || master::VANE(e.s, "cikk", tetel::CIKKSZAM.variable);
  });
  read_line_form(e, form);
  l.CIKKSZ[i] = pad_right(b[tetel::CIKKSZAM], cikk::CIKKSZAM.width);
  if (trim(l.CIKKSZ[i]).empty()) return false;
  if (e.CSAKNYOM) data::area_table<cikk>(e.s.data)->seek(l.CIKKSZ[i]);
  return true;
}

// What the item gives the line. Names typed stay, and so does a
// price unless the line has none in the first pass.
void take_item(Entry& e, int i) {
  InvoiceLines& l = e.s.data.lines;
  const data::TypedTable<cikk> item = data::area_table<cikk>(e.s.data);
  for (auto [line, name] :
       {std::pair{&l.CIKKN, cikk::CIKKNEV}, std::pair{&l.CIKKN2, cikk::CIKKNEV2},
        std::pair{&l.CIKKN3, cikk::CIKKNEV3}})
    if (trim((*line)[i]).empty()) (*line)[i] = item[name];
  l.SZAF[i] = item[cikk::AFAKULCS];
  l.MEG[i] = item[cikk::ME];
  if (l.EAR[i].is_zero() && !e.MODOSIT && !e.CSAKNYOM) l.EAR[i] = item[cikk::EAR];
}

// The first name line, the unit price and the quantity.
void read_details(Entry& e, int i, int row) {
  InvoiceLines& l = e.s.data.lines;
  data::RecordBuffer& b = e.s.buffer();
  b.set(tetel::CIKKNEV, l.CIKKN[i]);
  b.set(tetel::AR, l.EAR[i]);
  b.set(tetel::MENNYI, l.MENNY[i]);
  ui::Form form(e.s.kit, "BIZONY");
  form.add(row, 14, buffer_var(b, tetel::CIKKNEV));
  form.add(row, 45, buffer_var(b, tetel::AR), std::string(kPricePicture));
  form.add(row, 59, buffer_var(b, tetel::MENNYI), std::string(kQuantityPicture), [&e, &b] {
    if (b[tetel::MENNYI].is_zero()) e.s.kit.console().beep();
    return true;
  });
  read_line_form(e, form);
  l.CIKKN[i] = b[tetel::CIKKNEV];
  l.EAR[i] = b[tetel::AR];
  l.MENNY[i] = b[tetel::MENNYI];
}

void show_count(Entry& e, int lines) {
  e.s.kit.screen().write(e.s.screen().MXS, 74, pad_left(std::to_string(lines), 3));
}

Decimal sum_of(const data::RecordBuffer& b, std::initializer_list<std::string_view> fields) {
  Decimal sum;
  for (std::string_view f : fields) sum += b.number("X" + std::string(f));
  return sum;
}

}  // namespace

int line_row(int i) {
  return std::min(kFirstRow - 1 + i, kLastRow);
}

void draw_lines(Entry& e, int last, int row) {
  for (int r = kFirstRow; r <= kLastRow; ++r) {
    const int i = last - (row - r);
    if (r <= row && i >= 1)
      draw_line(e, i, r);
    else
      e.s.kit.screen().clear(r, 0, r, e.s.screen().MXO);
  }
}

void show_totals(Entry& e) {
  const data::RecordBuffer& b = e.s.buffer();
  term::Screen& screen = e.s.kit.screen();
  constexpr std::string_view kNet = "999999999";
  screen.write(
      23, 14,
      format(sum_of(b, {"AFAMN", "AFAAK", "AFAKH", "AFAAJ", "AFANF", "AFAFO", "AFA0"}), kNet));
  screen.write(23, 26, format(sum_of(b, {"AFA5"}), kNet));
  screen.write(23, 38, format(sum_of(b, {"AFA18"}), kNet));
  screen.write(23, 50, format(sum_of(b, {"AFA20", "AFA25", "AFA27"}), kNet));
  screen.write(23, 68, format(b[szamla::VEGOSSZ], kPricePicture));
}

void totals_to_header(Entry& e) {
  data::RecordBuffer& b = e.s.buffer();
  for (const Bucket& bucket : kBuckets)
    b.set("X" + std::string(bucket.field), xbase::Value(e.totals.bucket(bucket.field)));
  b.set(szamla::VEGOSSZ, e.totals.gross());
}

void go_through_lines(Entry& e) {
  InvoiceLines& l = e.s.data.lines;
  show_totals(e);
  for (int i = 1;;) {
    const int row = line_row(i);
    show_count(e, i - 1);
    draw_lines(e, i, row);
    if (!read_code(e, i, row)) {
      remove_line(l, i);
      if (in_use(l, i)) continue;
      e.s.kit.screen().clear(row, 0, row, e.s.screen().MXO);
      break;
    }
    take_item(e, i);
    read_details(e, i, row);
    l.ERT[i] = line_value(l.EAR[i], l.MENNY[i]);
    draw_line(e, i, row);
    e.totals.add(l.SZAF[i], l.ERT[i]);
    if (!e.CSAKNYOM) totals_to_header(e);
    show_totals(e);
    if (++i == data::MBT) {
      e.s.kit.ALU("Nem lehet több tételt felvinni!"_cp);
      break;
    }
  }
}

}  // namespace dz::invoice
