#include "setup/master_data.h"

#include <string>

#include "core/cp852.h"
#include "data/catalogue.h"
#include "setup/setup.h"
#include "setup/table_writer.h"

namespace dz::setup {
namespace {

namespace fs = std::filesystem;

fs::path year_table(const fs::path& year_dir, std::string_view name) {
  return year_dir / (std::string(name) + ".dbf");
}

const xbase::Structure& structure_of(std::string_view name) {
  return data::table_spec(name).structure;
}

// A personal tax identifier: 8, the days from 1867.01.01 to the birth day in
// five digits, a serial of three, and the check digit (the sum of the first
// nine digits each times its place, modulo 11). Serials whose check would be
// 10 are never issued, so the next one is taken.
std::string personal_tax_id(int days, int serial) {
  for (;; ++serial) {
    std::string id = "8" + std::to_string(100000 + days).substr(1) +
                     std::to_string(1000 + serial % 1000).substr(1);
    int sum = 0;
    for (int i = 0; i < 9; ++i) sum += (i + 1) * (id[i] - '0');
    if (sum % 11 != 10) return id + std::to_string(sum % 11);
  }
}

}  // namespace

std::string_view demo_company_name() {
  return "Kökényesi Szeszfőzde Kft."_cp;
}

void write_param(const fs::path& root, int year) {
  TableWriter(root / "param.dbf", param_structure())
      .row({{"US", text("01")},
            {"AZON", text("Kiss Ilona")},
            {"KEPMER", text("")},
            {"NYPORT", text("W")},
            {"KIEMEL", text("")},
            {"ADOAZON", text(personal_tax_id(36512, 217))},
            {"KEZDD", date(year, 1, 1)}})
      .close();
}

void write_program_table(const fs::path& root, std::string_view right_code) {
  TableWriter(root / (std::string(kProgramTable) + ".dbf"), program_table_structure({"01"}))
      .row({{"PRGNEV", text(kProgramRow)}, {"U01", text(right_code)}})
      .close();
}

void write_vat_codes(const fs::path& root) {
  // Case codes of the online invoice data: AAM personal exemption, TAM
  // exemption by the nature of the supply, KBAET exempt supply to another
  // member state, NAM other international exemption, ATK outside the scope
  // of the VAT act, HO supply to a third country. Rates and the domestic
  // reverse charge need none.
  struct Code {
    std::string_view mk, leiras, vege, hvk, vatcase;
  };
  const Code codes[] = {
      {"27", "27%-os általános adókulcs"_cp, "", "VB", ""},
      {"18", "18%-os kedvezményes adókulcs"_cp, "", "VB", ""},
      {"5 ", "5%-os kedvezményes adókulcs"_cp, "", "VB", ""},
      {"0 ", "Adómentes nemzetközi ügylet"_cp, "", "VB", "NAM"},
      {"MN", "Tárgyi adómentes"_cp, "", "VB", "TAM"},
      {"AJ", "Alanyi adómentes"_cp, "", "VB", "AAM"},
      {"NF", "Közösségen belüli adómentes"_cp, "", "VB", "KBAET"},
      {"AK", "Áfa tárgyi hatályán kívüli"_cp, "", "VB", "ATK"},
      {"FO", "Belföldi fordított adózás"_cp, "", "VB", ""},
      {"KH", "Harmadik országbeli ügylet"_cp, "", "B", "HO"},
      // Earlier general rates, kept for the invoices of their years.
      {"25", "25%-os általános adókulcs"_cp, "2011", "VB", ""},
      {"20", "20%-os általános adókulcs"_cp, "2009", "VB", ""},
  };
  TableWriter table(root / "afakod.dbf", afakod_structure());
  for (const Code& c : codes)
    table.row({{"MK", text(c.mk)},
               {"LEIRAS", text(c.leiras)},
               {"VEGE", text(c.vege)},
               {"HVK", text(c.hvk)},
               {"VATCASE", text(c.vatcase)}});
  table.close();
}

void write_place_tables(const fs::path& root) {
  struct Place {
    std::string_view irszam, helyseg, telepr;
  };
  const Place places[] = {
      {"3800", "Szikszó"_cp, ""},
      {"3860", "Encs", ""},
      {"3860", "Encs", "Fügöd"_cp},
      {"3876", "Hidasnémeti"_cp, ""},
      {"3881", "Abaújszántó"_cp, ""},
      {"3885", "Boldogkőváralja"_cp, ""},
      {"3888", "Vizsoly", ""},
      {"3895", "Gönc"_cp, ""},
      {"3895", "Gönc"_cp, "Gönci szőlőhegy"_cp},
      {"3896", "Telkibánya"_cp, ""},
      {"3897", "Zsujta", ""},
      {"3898", "Abaújvár"_cp, ""},
  };
  TableWriter irszam(root / "irszam.dbf", irszam_structure());
  for (const Place& p : places)
    irszam.row(
        {{"IRSZAM", text(p.irszam)}, {"HELYSEG", text(p.helyseg)}, {"TELEPR", text(p.telepr)}});
  irszam.close();

  TableWriter kozterj(root / "kozterj.dbf", kozterj_structure());
  for (std::string_view kind : {"utca"_cp, "út"_cp, "tér"_cp, "köz"_cp, "sor"_cp, "dűlő"_cp,
                                "körút"_cp, "sétány"_cp, "lakótelep"_cp, "tanya"_cp, "hrsz"_cp})
    kozterj.row({{"KOZTERJ", text(kind)}});
  kozterj.close();
}

void write_company(const fs::path& program, std::string_view name, std::string_view dir_name) {
  TableWriter(program / "bfoceg.dbf", structure_of("bfoceg"))
      .row({{"CEGNEV", text(name)},
            {"KONYVTAR", text(dir_name)},
            {"IRSZAM", text("3895")},
            {"HELY", text("Gönc"_cp)},
            {"UT", text("Kossuth Lajos")},
            {"KOZTERJ", text("utca")},
            {"HAZSZAM", text("86")},
            {"TELEFON", text("+36 46 388 123")},
            {"TELIR", text("3895")},
            {"TELEP", text("Gönc"_cp)},
            {"TELEPUT", text("Szőlőhegy utca 4"_cp)},
            {"ADOSZ", text("13579241205")},
            {"CJOV", text("HU00003A12345")},
            {"CKISA", text("")},
            {"CPFEL", text("")},
            {"BANKSZ1", text("1170501520012340")},
            {"BANK1", text("Hegyaljai Takarék Zrt."_cp)},
            {"IBAN1", text("HU52")},
            {"SWIFT", text("HEGYHUHB")},
            {"CKSOR", number("2")},
            {"CESOR", number("62")},
            {"KMSZ1", text("Köszönjük, hogy szeszfőzdénket választotta!"_cp)}})
      .close();
}

void write_program_templates(const fs::path& program) {
  TableWriter(program / "osalog.dbf", structure_of("osalog")).close();
  TableWriter(program / "mentes.dbf", mentes_structure()).close();
}

void write_items(const fs::path& year_dir, bool demo) {
  TableWriter items(year_table(year_dir, "cikk"), structure_of("cikk"));
  // Net unit prices: the constants' gross fees (1 500 and 1 700 Ft per
  // litre) without the 27 % VAT.
  items.row({{"CIKKSZAM", text("01")},
             {"CIKKNEV", text("Bérfőzési díj"_cp)},
             {"ME", text("l")},
             {"EAR", number("1181.1024")},
             {"AFAKULCS", text("27")},
             {"KSH", text("SZJ")},
             {"KSHKOD", text("11.01.10")},
             {"ARBEV", text("911")}});
  items.row({{"CIKKSZAM", text("02")},
             {"CIKKNEV", text("Bérfőzési díj"_cp)},
             {"CIKKNEV2", text("2. üst"_cp)},
             {"ME", text("l")},
             {"EAR", number("1338.5827")},
             {"AFAKULCS", text("27")},
             {"KSH", text("SZJ")},
             {"KSHKOD", text("11.01.10")},
             {"ARBEV", text("911")}});
  // The spirit tax of a job, invoiced from 2021 on as a line of its own at
  // the job's tax; the distillery collects it for the state.
  items.row({{"CIKKSZAM", text("50")},
             {"CIKKNEV", text("Szeszadó"_cp)},
             {"ME", text("db")},
             {"AFAKULCS", text("AK")}});
  if (demo) {
    items.row({{"CIKKSZAM", text("10")},
               {"CIKKNEV", text("Üvegpalack 0,5 l"_cp)},
               {"ME", text("db")},
               {"EAR", number("236.2205")},
               {"AFAKULCS", text("27")},
               {"ARBEV", text("912")}});
    items.row({{"CIKKSZAM", text("11")},
               {"CIKKNEV", text("Műanyag kanna 5 l"_cp)},
               {"ME", text("db")},
               {"EAR", number("629.9213")},
               {"AFAKULCS", text("27")},
               {"ARBEV", text("912")}});
    items.row({{"CIKKSZAM", text("20")},
               {"CIKKNEV", text("Cefretárolás"_cp)},
               {"CIKKNEV2", text("hordónként és hetente"_cp)},
               {"ME", text("db")},
               {"EAR", number("787.4016")},
               {"AFAKULCS", text("27")},
               {"KSH", text("SZJ")},
               {"KSHKOD", text("52.10")},
               {"ARBEV", text("911")}});
  }
  items.close();
}

void write_constants(const fs::path& year_dir, int year) {
  // Spirit tax in Ft per hlf: the general rate and the reduced rate of a
  // household's own spirit (half the general one). Check them against the
  // law of the year before the first job.
  TableWriter(year_table(year_dir, "konst"), structure_of("konst"))
      .row({{"KONSEV", text(std::to_string(year))},
            {"IAVB", text("BF00001")},
            {"UAVB", text("BF99999")},
            {"AVBP", text("2")},
            {"ISZI", text("SZ000001")},
            {"USZI", text("SZ000500")},
            {"SZIP", text("3")},
            {"ISZ", text("A00001")},
            {"USZ", text("A99999")},
            {"CPLD", text("0")},
            {"NSZADO", number("3333.85")},
            {"KSZADO", number("1666.93")},
            {"FOZDIJ", number("1500")},
            {"FOZDIJ2", number("1700")},
            {"UST", text("2")},
            {"BRUDIJ", number("0")}})
      .close();
}

void write_tax_opening(const fs::path& year_dir, int year) {
  TableWriter(year_table(year_dir, "adoelsz"), structure_of("adoelsz"))
      .row({{"ADODATUM", date(year, 1, 1)}})
      .close();
}

void write_customers(const fs::path& year_dir) {
  struct Customer {
    std::string_view code, name, household, post, place, street, kind, house, phone, pay;
    int born, serial;  // of the tax identifier; 0: a business
    std::string_view business_tax;
  };
  const Customer customers[] = {
      {"1001", "Nagy István"_cp, "01", "3895", "Gönc"_cp, "Kossuth Lajos", "utca", "12",
       "+36 30 412 1180", "P", 29874, 101, ""},
      {"1002", "Nagy Istvánné"_cp, "01", "3895", "Gönc"_cp, "Kossuth Lajos", "utca", "12",
       "+36 30 412 1181", "P", 30433, 412, ""},
      {"1003", "Kovács Péter"_cp, "", "3896", "Telkibánya"_cp, "Petőfi Sándor"_cp, "utca", "5",
       "+36 20 331 7765", "P", 33102, 23, ""},
      {"1004", "Szabó Erzsébet"_cp, "", "3888", "Vizsoly", "Rákóczi"_cp, "út"_cp, "41",
       "+36 70 219 4402", "P", 31877, 554, ""},
      {"1005", "Tóth Gábor"_cp, "", "3876", "Hidasnémeti"_cp, "Fő"_cp, "utca", "3/A",
       "+36 30 998 1203", "V", 35540, 310, ""},
      {"1006", "Varga Józsefné"_cp, "", "3885", "Boldogkőváralja"_cp, "Árpád"_cp, "utca", "17", "",
       "P", 28911, 75, ""},
      {"1007", "Horváth Ödön"_cp, "", "3881", "Abaújszántó"_cp, "Béke"_cp, "tér"_cp, "2",
       "+36 46 300 512", "P", 27456, 640, ""},
      {"1008", "Kiss Zoltán"_cp, "", "3860", "Encs", "Ady Endre", "utca", "28", "+36 20 515 0909",
       "P", 36218, 199, ""},
      {"1009", "Molnár Ágnes"_cp, "", "3800", "Szikszó"_cp, "Szőlőhegy"_cp, "hrsz", "0345/2",
       "+36 70 640 2210", "P", 34001, 808, ""},
      {"1010", "Hegyalja Gyümölcsös Bt."_cp, "", "3898", "Abaújvár"_cp, "Ipari"_cp, "út"_cp, "1",
       "+36 46 566 010", "A", 0, 0, "12345676-2-05"},
  };
  TableWriter table(year_table(year_dir, "vevo"), structure_of("vevo"));
  for (const Customer& c : customers)
    table.row({{"VSZKOD", text(c.code)},
               {"VSZNEV", text(c.name)},
               {"ADOSZAM", text(c.born ? personal_tax_id(c.born, c.serial) : "")},
               {"HTART", text(c.household)},
               {"IRSZAM", text(c.post)},
               {"HELYSEG", text(c.place)},
               {"UTCA", text(c.street)},
               {"KOZTERJ", text(c.kind)},
               {"HAZSZAM", text(c.house)},
               {"TELEFON", text(c.phone)},
               {"VFM", text(c.pay)},
               {"ENAP", number(c.pay == "A" ? "8" : "0")},
               {"KADOSZAM", text(c.business_tax)},
               {"ORSZAG", text("Magyarország"_cp)}});
  table.close();

  // One customer had spirit distilled elsewhere this year, which counts
  // towards the household's reduced-rate allowance.
  auto opened = xbase::Table::open(year_table(year_dir, "vevo"), xbase::Access::kExclusive);
  if (opened.status != xbase::OpenStatus::kOk) throw SetupError(opened.message);
  opened.table->go_to(3);
  opened.table->put("MHLF1", number("5.2"));
  opened.table->put("MASH1", text("augusztus, Szikszó"_cp));
  opened.table->commit();
}

void write_mash_kinds(const fs::path& year_dir) {
  // Customs tariff numbers of the spirit made of each: plum, pear and
  // cherry spirits have their own heading, other fruit spirits another.
  struct Kind {
    std::string_view name, tariff;
  };
  const Kind kinds[] = {
      {"ALMA", "22089038"},   {"KORTE", "22089033"}, {"SZILVA", "22089033"},
      {"BARACK", "22089038"}, {"MEGGY", "22089033"}, {"CSERESZNYE", "22089033"},
      {"BIRS", "22089038"},   {"SZOLO", "22089038"}, {"TORKOLY", "22089038"},
      {"MALNA", "22089038"},  {"EPER", "22089038"},  {"VEGYES", "22089038"},
  };
  TableWriter table(year_table(year_dir, "cefre"), structure_of("cefre"));
  int kind = 0;
  for (const Kind& k : kinds) {
    const std::string ck = std::to_string(100 + ++kind).substr(1);
    table.row({{"CEFREP", text(k.name)}, {"VTSZ", text(k.tariff)}, {"CK", text(ck)}});
  }
  table.close();
}

}  // namespace dz::setup
