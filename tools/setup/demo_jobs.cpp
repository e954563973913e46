#include "setup/demo_jobs.h"

#include <string>

#include "core/cp852.h"
#include "data/tables.h"
#include "register/numbering.h"
#include "register/spirit_tax.h"
#include "setup/table_writer.h"

namespace dz::setup {

namespace {

// The year's series as the constants of the demo set them.
constexpr std::string_view kFirstReceipt = "BF00001";
constexpr std::string_view kFirstCertificate = "SZ000001";
// The rates of the demo constants, Ft per hlf, and the gross fee per litre.
const reg::TaxRates kRates{*Decimal::parse("1666.93"), *Decimal::parse("3333.85")};
const Decimal kFeePerLitre = 1500;

class Numbers {
 public:
  std::string receipt() { return next(last_receipt_, kFirstReceipt); }
  std::string certificate() { return next(last_certificate_, kFirstCertificate); }

 private:
  static std::string next(std::string& last, std::string_view first) {
    last = reg::next_number(last, first, reg::number_shape(first));
    return last;
  }
  std::string last_receipt_, last_certificate_;
};

xbase::Value dec(std::string_view d) {
  return number(d);
}

xbase::Value dec(Decimal d) {
  return d;
}

// The spirit released to the customer from a run.
Decimal release(TableWriter& jobs, int line, std::string_view litres, std::string_view strength) {
  const Decimal released = reg::hlf(*Decimal::parse(litres), *Decimal::parse(strength));
  const std::string n = std::to_string(line);
  const auto field = [&n](std::string_view name) { return std::string(name) + n; };
  const std::string k_sz = field("K_SZ"), l_sz = field("L_SZ"), l_c = field("L_C"),
                    v_sz = field("V_SZ"), ki_l = field("KI_L"), ki_hlf = field("KI_HLF");
  jobs.set({{k_sz, dec(strength)},
            {l_sz, dec(strength)},
            {l_c, dec("20")},
            {v_sz, dec(strength)},
            {ki_l, dec(litres)},
            {ki_hlf, dec(released)}});
  return released;
}

// The job's tax and fee, for a household that had nothing at the reduced
// rate before.
void figures(TableWriter& jobs, Decimal released, Decimal litres, std::string_view for_sale) {
  const reg::RateSplit split = reg::split_by_rate(released, *Decimal::parse(for_sale), 0);
  jobs.set({{"ERTK", dec(for_sale)},
            {"KDVHLF", dec(split.reduced)},
            {"NRMHLF", dec(split.general)},
            {"SZESZADO", dec(reg::spirit_tax(split, kRates))},
            {"BFOZDIJ", dec((litres * kFeePerLitre).round(0))}});
}

void run(TableWriter& jobs, int line, int year, int day, std::string_view meter_to,
         std::string_view strength, std::string_view litres) {
  const std::string n = std::to_string(line);
  const auto field = [&n](std::string_view name) { return std::string(name) + n; };
  const std::string fvegd = field("FVEGD"), fvora = field("FVORA"), mzaro = field("MZARO"),
                    fsz = field("FSZ"), flit = field("FLIT"), fhlf = field("FHLF");
  jobs.set({{fvegd, date(year, 10, day)},
            {fvora, text("1530")},
            {mzaro, dec(meter_to)},
            {fsz, dec(strength)},
            {flit, dec(litres)},
            {fhlf, dec(reg::hlf(*Decimal::parse(litres), *Decimal::parse(strength)))}});
}

void start(TableWriter& jobs, int line, int year, int day, std::string_view meter_from) {
  const std::string n = std::to_string(line);
  const auto field = [&n](std::string_view name) { return std::string(name) + n; };
  const std::string fkezd = field("FKEZD"), fkora = field("FKORA"), ust = field("UST"),
                    mero = field("MERO"), mkezd = field("MKEZD");
  jobs.set({{fkezd, date(year, 10, day)},
            {fkora, text("0700")},
            {ust, text("1")},
            {mero, text("M-1")},
            {mkezd, dec(meter_from)}});
}

void receive(TableWriter& jobs, Numbers& numbers, int year, int day, std::string_view customer,
             std::string_view mash, std::string_view litres) {
  jobs.row({{"AVBIZSZAM", text(numbers.receipt())},
            {"AVDATUM", date(year, 9, day)},
            {"VSZKOD", text(customer)},
            {"CEFREP1", text(mash)},
            {"CEFL1", dec(litres)},
            {"UR", text("01")},
            {"VRZ", text("V02. 02")}});
}

}  // namespace

void write_demo_jobs(const std::filesystem::path& year_dir, int year) {
  TableWriter jobs(year_dir / "divavo.dbf", data::structure_of<data::divavo>());
  Numbers numbers;

  // Released, certified and printed: "Szárm. nyomtatva".
  receive(jobs, numbers, year, 2, "1001", "SZILVA", "300");
  start(jobs, 1, year, 1, "1000");
  run(jobs, 1, year, 1, "1062", "52.0", "62");
  figures(jobs, release(jobs, 1, "64.0", "50.0"), 64, "0");
  jobs.set({{"SZARMIG", text(numbers.certificate())},
            {"SZARMDAT", date(year, 10, 3)},
            {"NY", text("I")}});

  // Printed, then the certificate came back: "Stornó".
  receive(jobs, numbers, year, 4, "1004", "ALMA", "200");
  start(jobs, 1, year, 2, "1062");
  run(jobs, 1, year, 2, "1098", "48.0", "36");
  figures(jobs, release(jobs, 1, "35.0", "48.0"), 35, "0");
  jobs.set({{"SZARMIG", text(numbers.certificate())},
            {"SZARMDAT", date(year, 10, 4)},
            {"NY", text("I")},
            {"SZARVDAT", date(year, 10, 9)}});

  // Two mashes in two runs, released: "Kiadásra kész".
  receive(jobs, numbers, year, 6, "1007", "SZILVA", "250");
  jobs.set({{"CEFREP2", text("KORTE")}, {"CEFL2", dec("120")}});
  start(jobs, 1, year, 5, "1098");
  run(jobs, 1, year, 5, "1150", "50.0", "52");
  start(jobs, 2, year, 6, "1150");
  run(jobs, 2, year, 6, "1175", "46.0", "25");
  const Decimal second = release(jobs, 2, "23.0", "50.0");
  figures(jobs, release(jobs, 1, "52.0", "50.0") + second, 75, "2.0");
  jobs.set({{"SZARMIG", text(numbers.certificate())}});

  // Distilled, not yet released: "Főzés befejezve".
  receive(jobs, numbers, year, 10, "1012", "KORTE", "180");
  start(jobs, 1, year, 8, "1175");
  run(jobs, 1, year, 8, "1208", "47.5", "33");
  jobs.set({{"SZARMIG", text(numbers.certificate())}});

  // On the still: "Fővöget".
  receive(jobs, numbers, year, 12, "1020", "BARACK", "220");
  start(jobs, 1, year, 9, "1208");
  jobs.set({{"SZARMIG", text(numbers.certificate())}});

  // Just received: "Főzésre vár".
  receive(jobs, numbers, year, 14, "1003", "SZILVA", "260");
  receive(jobs, numbers, year, 15, "1025", "CSERESZNYE", "150");
  jobs.close();
}

}  // namespace dz::setup
