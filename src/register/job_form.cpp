#include "register/job_form.h"

#include "core/cp852.h"
#include "core/text.h"
#include "data/access.h"
#include "data/record_ops.h"
#include "data/tables.h"
#include "invoice/job_invoice.h"
#include "master/record_form.h"
#include "register/calculation_printout.h"
#include "register/certificate.h"
#include "register/document_numbers.h"
#include "register/job_layout.h"
#include "register/job_state.h"
#include "register/locked_write.h"
#include "register/mash_receipt.h"
#include "ui/form.h"
#include "ui/reade.h"

namespace dz::reg {

using data::divavo;

namespace {

class JobForm {
 public:
  explicit JobForm(session::Session& s)
      : s_(s), table_(data::table_in_area(s.data, divavo::kArea)) {}

  void run(JobMode mode, int browse_row) {
    const term::ScreenArea screen = s_.kit.screen().save();
    show_browse_row(browse_row);
    s_.data.areas.select(divavo::kArea);
    data::INI(s_.data);
    if (mode != JobMode::kNew) data::BEOLV(s_.data);
    s_.menu.UJBIZ = mode == JobMode::kNew;
    show();
    if (mode == JobMode::kView || edit(mode)) act();
    s_.menu.UJBIZ = false;
    s_.kit.screen().restore(screen);
  }

 private:
  void show_browse_row(int browse_row) {
    term::Screen& screen = s_.kit.screen();
    const int width = s_.screen().MXO + 1;
    if (browse_row < 0) {
      screen.clear(4, 0, 4, width - 1);
      return;
    }
    for (int col = 0; col < width; ++col) {
      const term::Cell cell = screen.cell(browse_row, col);
      screen.put(4, col, cell.ch, cell.attr);
    }
  }

  // The job through every field once, its checks in search mode, so that
  // the figures and names show.
  void show() {
    s_.menu.KERES = true;
    job_labels(s_);
    ui::Form form(s_.kit, "FOZNAPLO");
    job_fields(s_, form);
    ui::display_pass(form);
    s_.menu.KERES = false;
    ALLAPOT(s_, true);
  }

  // False when the user left a modification without saving it.
  bool edit(JobMode mode) {
    if (mode == JobMode::kNew) KOVET(s_, Series::kReceipt);
    for (;;) {
      master::say(s_, mode == JobMode::kNew ? "Új"_cp : "Módosítás"_cp);
      if (!read(mode)) return false;
      ALLAPOT(s_, true);
      s_.screen().MFEL = 2;
      s_.kit.ALKERD(0, "Jó:"_cp, {"Igen", "Nem"});
      if (s_.screen().MFEL == 1) break;
    }
    save(mode == JobMode::kNew);
    return true;
  }

  // A new job cannot be left before it is saved, so Esc does nothing in it.
  // A change can be given up: Esc asks "Vissza a menühöz:" and leaves the
  // job as it is stored. False when the user left so.
  bool read(JobMode mode) {
    ui::Form form(s_.kit, "FOZNAPLO");
    job_fields(s_, form);
    if (mode == JobMode::kNew) {
      form.read();
      return true;
    }
    return !ui::READE(form);
  }

  void save(bool fresh) {
    if (fresh && !data::ADDREC(s_.data, 5)) {
      s_.kit.ALU(s_.fixed.MATAT);
      return;
    }
    s_.buffer().set("XUR", xbase::Value(s_.data.workstation));
    s_.buffer().set(divavo::VRZ, s_.identity.VERZIO);
    data::CSERE(s_.data);
    table_.unlock();
    s_.menu.UJBIZ = false;
  }

  void act() {
    if (table_.eof()) return;
    for (;;) {
      s_.screen().MFEL = 6;
      s_.kit.ALKERD(0, "",
                    {"Cefre átvételi"_cp, "Kalkuláció"_cp, "Főz.számla"_cp, "Származási"_cp,
                     "Módosítás"_cp, "Vissza"});
      switch (s_.screen().MFEL) {
        case 1:
          ATVETELI(s_);
          break;
        case 2:
          KALKULACIO(s_);
          break;
        case 3:
          invoice();
          break;
        case 4:
          certificate();
          break;
        case 5:
          if (!modify()) return;
          break;
        default:
          return;
      }
    }
  }

  bool printed() const { return s_.buffer()[divavo::NY] == "I"; }

  void invoice() {
    if (printed())
      s_.kit.ALU("Származási nyomtatva, számla innen már nem készíthető!"_cp);
    else if (!trim(s_.buffer()[divavo::SZAMSZAM]).empty())
      s_.kit.ALU("Már volt számlakészítés!"_cp);
    else
      make_invoice();
  }

  invoice::JobInvoice job_invoice() const {
    const data::RecordBuffer& b = s_.buffer();
    invoice::JobInvoice job;
    job.certificate = b[divavo::SZARMIG];
    job.certified = b[divavo::SZARMDAT];
    job.customer = b[divavo::VSZKOD];
    job.still = b[divavo::UST1];
    job.litres = b[divavo::KI_L1] + b[divavo::KI_L2];
    job.hlf = b[divavo::KI_HLF1] + b[divavo::KI_HLF2];
    job.spirit_tax = b[divavo::SZESZADO];
    return job;
  }

  // Invoice entry works in the buffer's fields that the invoice shares with
  // the job, so the job is read back before its invoice number is put in.
  void make_invoice() {
    const term::ScreenArea screen = s_.kit.screen().save();
    const std::optional<std::string> number = invoice::invoice_for_job(s_, job_invoice());
    s_.set_context("divavo");
    data::BEOLV(s_.data);
    const std::string SZAMSZAM = number.value_or(std::string(divavo::SZAMSZAM.width, ' '));
    s_.buffer().set(divavo::SZAMSZAM, SZAMSZAM);
    write_locked(s_, divavo::kArea,
                 [&](xbase::Table&) { table_.put(divavo::SZAMSZAM.name, xbase::Value(SZAMSZAM)); });
    s_.kit.screen().restore(screen);
    ui::Form shown(s_.kit, "FOZNAPLO");
    job_fields(s_, shown);  // the fields again, the invoice number with them
  }

  void certificate() {
    if (!printed()) {
      if (s_.buffer()[divavo::SZARMDAT].empty())
        s_.kit.ALU("Hiányzik a származási dátuma!"_cp);
      else if (trim(s_.buffer()[divavo::SZAMSZAM]).empty())
        s_.kit.ALU("Hiányzik a számla száma!"_cp);
      else
        print_certificate();
      return;
    }
    s_.screen().MFEL = 2;
    s_.kit.ALKERD(0, "Már nyomtatva volt! Ismételt nyomtatás:"_cp, {"Igen", "Nem"});
    if (s_.screen().MFEL == 1) print_certificate();
  }

  // The job is printed from now on, and its state says so at once.
  void print_certificate() {
    SZARMAZASI(s_);
    ALLAPOT(s_, true);
  }

  // False when the user gave the change up, which leaves the form.
  bool modify() {
    if (printed() && !trim(s_.buffer()[divavo::VRZ]).empty()) {
      s_.kit.ALU("Származási nyomtatva, már nem módosítható!"_cp);
      return true;
    }
    return edit(JobMode::kModify);
  }

  session::Session& s_;
  xbase::Table& table_;
};

}  // namespace

void FOZNAPLO(session::Session& s, JobMode mode, int browse_row) {
  JobForm(s).run(mode, browse_row);
}

}  // namespace dz::reg
