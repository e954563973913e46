#include "core/cp852.h"
#include "core/text.h"
#include "data/record_ops.h"
#include "data/tables.h"
#include "invoice/entry.h"
#include "invoice/invoice_numbers.h"
#include "invoice/invoice_tables.h"
#include "master/field_checks.h"
#include "master/record_form.h"
#include "session/buffer_field.h"
#include "ui/reade.h"

namespace dz::invoice {

using data::szamla;

namespace {

// "  stornózandó" or "helyesbítendö": what the original is to the invoice.
std::string_view caption_word(std::string_view type) {
  return USTORNO(type) ? "  stornózandó"_cp : "helyesbítendö"_cp;
}

// An original that has its storno already is not cancelled twice.
bool original_check(Entry& e) {
  data::RecordBuffer& b = e.s.buffer();
  const std::string original = right_justified(b[szamla::HSBSZAM]);
  b.set(szamla::HSBSZAM, original);
  if (trim(original).empty()) return master::refuse(e.s, master::kEmptyField);
  if (!USTORNO(b[szamla::TIPUS])) return true;
  xbase::Table& invoices = data::table_in_area(e.s.data, szamla::kArea);
  const std::optional<std::string> storno = storno_of(invoices, original);
  if (!storno) return true;
  e.s.kit.ALU(second_storno_message(*storno));
  return false;
}

// The original's header, made the new invoice's: no totals yet, issued
// today, a storno's spirit tax negated. A storno cancels what the original
// performed and proposes its performance date; a correction's is typed.
void take_original(Entry& e, const std::string& number, const std::string& type,
                   const std::string& original) {
  data::RecordBuffer& b = e.s.buffer();
  data::BEOLV(e.s.data);
  for (const Bucket& bucket : kBuckets) b.set("X" + std::string(bucket.field), Decimal());
  b.set(szamla::VEGOSSZ, Decimal());
  b.set(szamla::LEZAR, false);
  e.UJUJST = USTORNO(type);
  e.UJHELYB = !e.UJUJST;
  if (e.UJUJST) b.set(szamla::SZADO, -b[szamla::SZADO]);
  b.set(szamla::KIBDAT, e.s.KDATE());
  if (!e.UJUJST) b.set(szamla::TELJDAT, Date());
  b.set(szamla::SZAMSZAM, number);
  b.set(szamla::TIPUS, type);
  b.set(szamla::HSBSZAM, original);
  b.set(szamla::HONAP, e.s.identity.HO);
  b.set("XSZMEGJ", xbase::Value(std::string()));
}

}  // namespace

void show_original(Entry& e) {
  const data::RecordBuffer& b = e.s.buffer();
  const std::string& type = b[szamla::TIPUS];
  if (!USTORNO(type) && !HELYESB(type)) return;
  const ui::KitState& v = e.s.screen();
  term::Screen& screen = e.s.kit.screen();
  screen.write(2, 26, std::string(caption_word(type)) + ":", v.SZINK.set.standard());
  screen.write(2, 41, b[szamla::HSBSZAM], v.SZING.set.unselected());
}

bool prepare_derived(Entry& e) {
  data::RecordBuffer& b = e.s.buffer();
  const std::string number = b[szamla::SZAMSZAM], type = b[szamla::TIPUS];
  const std::string word(caption_word(type));
  e.s.kit.screen().write(2, 26, word + ":", e.s.screen().SZINK.set.standard());
  ui::Form form(e.s.kit, "BIZONY");
  form.add(2, 41, session::buffer_var(b, szamla::HSBSZAM), "@K! X99999",
           [&e] { return original_check(e); });
  if (ui::READE(form)) return false;

  const std::string original = b[szamla::HSBSZAM];
  xbase::Table& invoices = data::table_in_area(e.s.data, szamla::kArea);
  if (!find_invoice(invoices, original, "V ")) {
    e.s.kit.ALU(std::string("Nem található a "_cp) + word + std::string(" számla! "_cp));
    return true;
  }
  e.s.kit.ALU("Van " + word + std::string(" számla! "_cp));
  take_original(e, number, type, original);
  return true;
}

}  // namespace dz::invoice
