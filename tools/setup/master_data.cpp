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
      {"3885", "Arka", ""},
      {"3885", "Boldogkőváralja"_cp, ""},
      {"3886", "Korlát"_cp, ""},
      {"3888", "Vizsoly", ""},
      {"3891", "Vilmány"_cp, ""},
      {"3892", "Hejce", ""},
      {"3893", "Fony", ""},
      {"3894", "Göncruszka"_cp, ""},
      {"3895", "Gönc"_cp, ""},
      {"3895", "Gönc"_cp, "Gönci szőlőhegy"_cp},
      {"3896", "Telkibánya"_cp, ""},
      {"3897", "Zsujta", ""},
      {"3898", "Abaújvár"_cp, ""},
      {"3899", "Kéked"_cp, ""},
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
  // Households of the villages around the distillery; members of one
  // household share its code (HTART) and its reduced-rate allowance.
  struct Customer {
    std::string_view code, name, household, post, place, street, kind, house, phone, pay;
    int born, serial;  // of the personal tax identifier; 0: a business
  };
  const Customer customers[] = {
      {"1001", "Nagy István"_cp, "01", "3895", "Gönc"_cp, "Kossuth Lajos", "utca", "12",
       "+36 30 412 1180", "P", 29874, 101},
      {"1002", "Nagy Istvánné"_cp, "01", "3895", "Gönc"_cp, "Kossuth Lajos", "utca", "12",
       "+36 30 412 1181", "P", 30433, 412},
      {"1003", "Kovács Péter"_cp, "", "3896", "Telkibánya"_cp, "Petőfi Sándor"_cp, "utca", "5",
       "+36 20 331 7765", "P", 33102, 23},
      {"1004", "Szabó Erzsébet"_cp, "", "3888", "Vizsoly", "Rákóczi"_cp, "út"_cp, "41",
       "+36 70 219 4402", "P", 31877, 554},
      {"1005", "Tóth Gábor"_cp, "", "3876", "Hidasnémeti"_cp, "Fő"_cp, "utca", "3/A",
       "+36 30 998 1203", "V", 35540, 310},
      {"1006", "Varga Józsefné"_cp, "", "3885", "Boldogkőváralja"_cp, "Árpád"_cp, "utca", "17", "",
       "P", 28911, 75},
      {"1007", "Horváth Ödön"_cp, "", "3881", "Abaújszántó"_cp, "Béke"_cp, "tér"_cp, "2",
       "+36 46 300 512", "P", 27456, 640},
      {"1008", "Kiss Zoltán"_cp, "", "3860", "Encs", "Ady Endre", "utca", "28", "+36 20 515 0909",
       "P", 36218, 199},
      {"1009", "Molnár Ágnes"_cp, "", "3800", "Szikszó"_cp, "Szőlőhegy"_cp, "hrsz", "0345/2",
       "+36 70 640 2210", "P", 34001, 808},
      {"1010", "Hegyalja Gyümölcsös Bt."_cp, "", "3898", "Abaújvár"_cp, "Ipari"_cp, "út"_cp, "1",
       "+36 46 566 010", "A", 0, 0},
      {"1011", "Ábrahám József"_cp, "02", "3894", "Göncruszka"_cp, "Kossuth", "utca", "21",
       "+36 30 287 4415", "P", 30781, 118},
      {"1012", "Ábrahám Józsefné"_cp, "02", "3894", "Göncruszka"_cp, "Kossuth", "utca", "21", "",
       "P", 32021, 407},
      {"1013", "Balogh Imre", "", "3891", "Vilmány"_cp, "Petőfi"_cp, "utca", "8", "+36 20 944 1032",
       "P", 36946, 52},
      {"1014", "Bodnár Katalin"_cp, "", "3892", "Hejce", "Rákóczi"_cp, "utca", "33", "", "P", 39757,
       736},
      {"1015", "Csorba László"_cp, "", "3897", "Zsujta", "Fő"_cp, "utca", "19", "+36 70 381 5526",
       "V", 42172, 264},
      {"1016", "Deák Tibor"_cp, "", "3898", "Abaújvár"_cp, "Dózsa György"_cp, "utca", "5",
       "+36 30 612 0874", "P", 33996, 390},
      {"1017", "Fekete Sándor"_cp, "03", "3893", "Fony", "Rákóczi"_cp, "utca", "64",
       "+36 46 387 219", "P", 33059, 145},
      {"1018", "Fekete Sándorné"_cp, "03", "3893", "Fony", "Rákóczi"_cp, "utca", "64", "", "P",
       33681, 623},
      {"1019", "Fekete Attila", "03", "3893", "Fony", "Rákóczi"_cp, "utca", "64", "+36 20 455 9187",
       "V", 43738, 81},
      {"1020", "Gál Erika"_cp, "", "3895", "Gönc"_cp, "Bethlen Gábor"_cp, "utca", "11",
       "+36 70 203 6641", "P", 41040, 512},
      {"1021", "Juhász Mihály"_cp, "04", "3896", "Telkibánya"_cp, "Kossuth Lajos", "utca", "47",
       "+36 46 388 055", "P", 30284, 330},
      {"1022", "Juhász Mihályné"_cp, "04", "3896", "Telkibánya"_cp, "Kossuth Lajos", "utca", "47",
       "", "P", 31273, 958},
      {"1023", "Kerekes Lajos", "", "3885", "Arka", "Fő"_cp, "utca", "2", "", "P", 35522, 207},
      {"1024", "Lakatos Béla"_cp, "", "3885", "Boldogkőváralja"_cp, "Szabadság"_cp, "tér"_cp, "6",
       "+36 30 733 2048", "P", 38252, 476},
      {"1025", "Mészáros Zsolt"_cp, "", "3860", "Encs", "Hunyadi", "utca", "3", "+36 20 318 7760",
       "V", 44264, 19},
      {"1026", "Németh Tibor"_cp, "", "3876", "Hidasnémeti"_cp, "Rákóczi"_cp, "út"_cp, "27",
       "+36 30 549 0316", "P", 36315, 688},
      {"1027", "Oláh Gyula"_cp, "", "3888", "Vizsoly", "Arany János"_cp, "utca", "14", "", "P",
       38748, 301},
      {"1028", "Ónodi Margit"_cp, "", "3881", "Abaújszántó"_cp, "Béke"_cp, "utca", "55",
       "+36 46 300 871", "P", 29514, 840},
      {"1029", "Ördög Pál"_cp, "", "3886", "Korlát"_cp, "Kossuth", "utca", "3", "+36 70 912 4403",
       "P", 35043, 166},
      {"1030", "Papp Jánosné"_cp, "", "3899", "Kéked"_cp, "Fő"_cp, "utca", "40", "", "P", 28248,
       572},
      {"1031", "Rácz Dénes"_cp, "05", "3800", "Szikszó"_cp, "Kassai", "út"_cp, "18",
       "+36 30 877 1219", "P", 33569, 235},
      {"1032", "Rácz Dénesné"_cp, "05", "3800", "Szikszó"_cp, "Kassai", "út"_cp, "18", "", "P",
       34349, 794},
      {"1033", "Sipos Andrea", "", "3800", "Szikszó"_cp, "Táncsics Mihály"_cp, "utca", "2",
       "+36 20 627 3380", "V", 45133, 428},
      {"1034", "Szűcs Mátyás"_cp, "", "3895", "Gönc"_cp, "Hunyadi", "utca", "9", "+36 30 405 7712",
       "P", 37474, 903},
      {"1035", "Hernád-Agro Kft."_cp, "", "3860", "Encs", "Határ"_cp, "út"_cp, "12",
       "+36 46 587 310", "A", 0, 0},
      {"1036", "Gönci Barack Szövetkezet"_cp, "", "3895", "Gönc"_cp, "Szőlőhegy"_cp, "utca", "2",
       "+36 46 388 902", "A", 0, 0},
  };
  // Businesses pay by transfer: their tax number and bank account.
  struct Business {
    std::string_view code, tax_number, account;
  };
  const Business businesses[] = {
      {"1010", "12345676-2-05", "11734004-20456788"},
      {"1035", "24876157-2-05", "11743033-60012344"},
      {"1036", "19034724-2-05", "54300125-12345676"},
  };
  // Flats in the blocks of the small towns.
  struct Flat {
    std::string_view code, building, staircase, floor, door;
  };
  const Flat flats[] = {
      {"1025", "B", "", "1", "4"},
      {"1033", "", "A", "3", "9"},
  };
  // Spirit distilled elsewhere this year counts towards the household's
  // reduced-rate allowance; the Rácz household has used all of it.
  struct Elsewhere {
    std::string_view code, line, reduced, general, when_where;
  };
  const Elsewhere elsewhere[] = {
      {"1003", "1", "5.2", "0", "augusztus, Szikszó"_cp},
      {"1017", "1", "12.4", "0", "január, Encs"_cp},
      {"1017", "2", "6.0", "1.5", "február, Abaújszántó"_cp},
      {"1026", "1", "8.8", "0", "február, Szikszó"_cp},
      {"1031", "1", "43.0", "2.0", "január, Vizsoly"_cp},
  };

  TableWriter table(year_table(year_dir, "vevo"), structure_of("vevo"));
  for (const Customer& c : customers) {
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
               {"ORSZAG", text("Magyarország"_cp)}});
    for (const Business& b : businesses)
      if (b.code == c.code)
        table.set({{"KADOSZAM", text(b.tax_number)}, {"BANKSZLA", text(b.account)}});
    for (const Flat& f : flats)
      if (f.code == c.code)
        table.set({{"EPUL", text(f.building)},
                   {"LEP", text(f.staircase)},
                   {"EM", text(f.floor)},
                   {"AJTO", text(f.door)}});
    for (const Elsewhere& e : elsewhere)
      if (e.code == c.code)
        table.set({{"MHLF" + std::string(e.line), number(e.reduced)},
                   {"MNHLF" + std::string(e.line), number(e.general)},
                   {"MASH" + std::string(e.line), text(e.when_where)}});
  }
  table.close();
}

void write_mash_kinds(const fs::path& year_dir) {
  // Customs tariff numbers of the spirit made of each, as it leaves in the
  // customers' demijohns (containers of more than 2 litres): plum, pear and
  // cherry (sour cherry included) have a heading of their own, the spirit of
  // grape marc another, every other fruit spirit a third.
  constexpr std::string_view kPlumPearCherry = "22089038", kGrapeMarc = "22082088",
                             kOtherFruit = "22089071";
  struct Kind {
    std::string_view name, tariff;
  };
  const Kind kinds[] = {
      {"ALMA", kOtherFruit},       {"KORTE", kPlumPearCherry}, {"SZILVA", kPlumPearCherry},
      {"BARACK", kOtherFruit},     {"MEGGY", kPlumPearCherry}, {"CSERESZNYE", kPlumPearCherry},
      {"BIRS", kOtherFruit},       {"SZOLO", kOtherFruit},     {"TORKOLY", kGrapeMarc},
      {"MALNA", kOtherFruit},      {"EPER", kOtherFruit},      {"VEGYES", kOtherFruit},
      {"OSZIBARACK", kOtherFruit}, {"SZEDER", kOtherFruit},    {"BODZA", kOtherFruit},
      {"EPERFA", kOtherFruit},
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
