#include "invoice/entry.h"

#include "core/cp852.h"
#include "core/text.h"
#include "data/record_ops.h"
#include "data/tables.h"
#include "invoice/invoice_numbers.h"
#include "invoice/invoice_tables.h"
#include "master/record_form.h"

namespace dz::invoice {

using data::szamla;

namespace {

void draw_screen(Entry& e) {
  e.s.set_context("szamla");
  master::KEP(e.s);
}

// "Felvitel" starts an invoice; "Vissza a menühöz" and Esc leave.
bool wants_an_invoice(Entry& e) {
  e.s.screen().MFEL = 1;
  e.s.kit.ALKERD(0, "", {"Felvitel", "Vissza a menühöz"_cp});
  return e.s.screen().MFEL == 1;
}

void blank_invoice(Entry& e) {
  e.s.data.areas.select(szamla::kArea);
  data::INISZ(e.s.data);
  for (const char* copy : {"XVSZNEV", "XVSZNEV2", "XHELYSEG"})
    e.s.buffer().set(copy, xbase::Value(std::string()));
  e.UJUJST = e.UJHELYB = false;
}

// What a job gives the header.
void fill_from_job(Entry& e) {
  data::RecordBuffer& b = e.s.buffer();
  const JobInvoice& job = *e.job;
  b.set(szamla::HIVBIZ, pad_right(job.certificate, szamla::HIVBIZ.width));
  const Date due = job.certified.empty() ? e.s.KDATE() : job.certified;
  for (const auto& date : {szamla::ESEDAT, szamla::KIBDAT, szamla::TELJDAT}) b.set(date, due);
  b.set(szamla::VSZKOD, pad_right(job.customer, szamla::VSZKOD.width));
  if (e.s.identity.MUEV < "2021") b.set(szamla::SZADO, job.spirit_tax);
}

// A blank invoice, its type and number, and what they find: a stored
// invoice, or a new one, from its original for a storno or correction.
bool start_invoice(Entry& e) {
  data::RecordBuffer& b = e.s.buffer();
  xbase::Table& invoices = data::table_in_area(e.s.data, szamla::kArea);
  for (;;) {
    blank_invoice(e);
    if (e.job != nullptr) fill_from_job(e);
    b.set(szamla::TIPUS, std::string("V "));
    b.set(szamla::HONAP, e.s.identity.HO);
    e.KMSZ1.clear();
    e.KMSZ2.clear();
    KOVET(e);
    if (!read_type_and_number(e)) return false;

    b.set(szamla::KIBDAT, e.s.KDATE());
    b.set(szamla::TELJDAT, e.s.KDATE());
    const std::string number = b[szamla::SZAMSZAM], type = b[szamla::TIPUS];
    e.UJSZAMLA = !find_invoice(invoices, number, type);
    if (e.UJSZAMLA && e.CSAKNYOM) {
      e.s.kit.ALU("Nincs ilyen számla!"_cp);
      e.CSAKNYOM = false;
      continue;
    }
    if (!e.UJSZAMLA) {
      data::BEOLV(e.s.data);
      b.set("XSZMEGJ", invoices.get("SZMEGJ"));
      show_original(e);
      return true;
    }
    // Only a number within the range can be given to a new invoice.
    if (beyond_range(number, last_number(e))) {
      e.s.kit.ALU(beyond_range_message(number));
      continue;
    }
    return !(USTORNO(type) || HELYESB(type)) || prepare_derived(e);
  }
}

// The lines a pass starts with; a modify pass without lines becomes a first
// pass again.
void lines_for_the_pass(Entry& e) {
  e.s.data.areas.select(data::tetel::kArea);
  data::TINI(e.s.data);
  e.s.data.areas.select(szamla::kArea);
  if (e.MODOSIT && line_count(e) == 0) e.MODOSIT = false;
  if (!e.MODOSIT) preload_lines(e);
}

void start_modify_pass(Entry& e) {
  e.s.kit.screen().clear(8, 0, 21, e.s.screen().MXO);
  e.MODOSIT = true;
}

}  // namespace

Entry::Entry(session::Session& session, const JobInvoice* for_job)
    : s(session), job(for_job), totals(key_texts(session.lists.vat_keys)) {}

void run(Entry& e) {
  draw_screen(e);
  e.CSAKNYOM = e.MODOSIT = false;
  for (;;) {
    e.totals.clear();
    totals_to_header(e);
    if (e.MODOSIT) {
      master::say(e.s, "Módositás ..."_cp);
    } else {
      e.may_leave = true;
      if (!wants_an_invoice(e) || !start_invoice(e)) return;
    }
    if (!read_header(e)) return;
    lines_for_the_pass(e);
    go_through_lines(e);
    if (!confirmed(e)) {
      start_modify_pass(e);
      e.may_leave = false;
      continue;
    }
    if (!report_checked(e)) {
      start_modify_pass(e);
      e.may_leave = true;
      continue;
    }
    edit_remark(e);
    if (!save(e)) {
      start_modify_pass(e);
      e.may_leave = true;
      continue;
    }
    if (e.job != nullptr && e.stored) return;
    draw_screen(e);
    e.CSAKNYOM = e.MODOSIT = false;
  }
}

}  // namespace dz::invoice
