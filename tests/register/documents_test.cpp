// The mash receipt and the certificate of origin of a job, compared byte
// for byte with print files reviewed line by line, and made into PDFs by
// the print tool.
#include <gtest/gtest.h>

#include <filesystem>

#include "core/text.h"
#include "register/certificate.h"
#include "register/mash_receipt.h"
#include "register_session.h"
#include "report/routing.h"
#include "session/address.h"
#include "session/report_output.h"
#include "support/file_bytes.h"
#include "support/run_program.h"
#include "support/stand_in_programs.h"

namespace dz::reg {
namespace {

using namespace dz::reg::testing;
namespace fs = std::filesystem;
namespace key = term::key;

fs::path golden(const std::string& name) {
  return fs::path(DUREZEZI_GOLDEN_DIR) / name;
}

class DocumentsTest : public RegisterTest {
 protected:
  DocumentsTest() {
    add("cefre", {{{"CEFREP", t("SZILVA")}, {"VTSZ", t("22089038")}},
                  {{"CEFREP", t("ALMA")}, {"VTSZ", t("22089071")}}});
    // A flat: house number, floor and door, no building or staircase.
    add("vevo", {{{"VSZKOD", t("3001")},
                  {"VSZNEV", t("Kelemen Péter"_cp)},
                  {"ADOSZAM", t("8123456786")},
                  {"HELYSEG", t("Gönc"_cp)},
                  {"UTCA", t("Kossuth Lajos")},
                  {"KOZTERJ", t("utca")},
                  {"HAZSZAM", t("12")},
                  {"EM", t("3")},
                  {"AJTO", t("4")}}});
  }

  fs::path year_file(const std::string& name) const { return inst.installation().year / name; }

  void expect_golden(const std::string& file, const std::string& name) {
    EXPECT_EQ(dz::testing::read_bytes(year_file(file)), dz::testing::read_bytes(golden(name)))
        << name;
  }

  // The PDF the print tool makes of the list file, as text.
  std::string pdf_text(const std::string& file) {
    s.settings.print_tool = "kpw";
    const report::RouteResult made = report::make_pdf(session::output_programs(s), year_file(file));
    EXPECT_TRUE(made.ok) << made.message;
    const dz::testing::ProgramResult r = dz::testing::run_program(
        {"pdftotext", "-layout", made.pdf.string(), "-"}, inst.installation().year);
    EXPECT_EQ(r.status, 0) << "pdftotext (poppler-utils) is needed: " << r.err;
    return r.out;
  }
};

const Row kMash = {{"AVDATUM", day(2024, 3, 14)},
                   {"VSZKOD", t("3001")},
                   {"CEFREP1", t("SZILVA")},
                   {"CEFL1", n("350")}};

TEST_F(DocumentsTest, ReceiptOneCopyWithoutAgent) {
  new_job(kMash);
  set({{"AVBIZSZAM", t("BF00001")}, {"AVBP", t("1")}});
  type({key::kEsc});  // the receipt goes nowhere; its file stays
  ATVETELI(s);
  expect_golden("atvete.prn", "receipt_1_copy.prn");
}

TEST_F(DocumentsTest, ReceiptThreeCopiesWithAgent) {
  new_job(kMash);
  set({{"AVBIZSZAM", t("BF00002")},
       {"CEFREP2", t("ALMA")},
       {"CEFL2", n("120")},
       {"MEGBIZOTT", t("Kelemen Anna")},
       {"AVBP", t("3")}});
  type({key::kEsc});
  ATVETELI(s);
  expect_golden("atvete.prn", "receipt_3_copies_agent.prn");

  const std::string text = pdf_text("atvete.prn");
  for (const char* line : {"Bérfőzető példánya", "Adóraktár-engedélyes példánya",
                           "Vámhatóság példánya", "GYÜMÖLCSCEFRE ÁTVÉTELI ELISMERVÉNY",
                           "Kelemen Anna", "megbízott kijelentem, hogy Kelemen Péter"})
    EXPECT_NE(text.find(line), std::string::npos) << line;
}

// A job released in one line, or in two.
Row released_job(bool second_mash) {
  Row job = {{"AVBIZSZAM", t("BF00003")},
             {"AVDATUM", day(2024, 3, 1)},
             {"SZARMIG", t("SZ000003")},
             {"SZARMDAT", day(2024, 3, 15)},
             {"SZAMSZAM", t("A00001")},
             {"VSZKOD", t("3001")},
             {"CEFREP1", t("SZILVA")},
             {"CEFL1", n("350")},
             {"FKEZD1", day(2024, 3, 12)},
             {"FKORA1", t("0730")},
             {"FVEGD1", day(2024, 3, 12)},
             {"FVORA1", t("1415")},
             {"UST1", t("1")},
             {"MERO1", t("M0001")},
             {"MKEZD1", n("10250")},
             {"MZARO1", n("10370")},
             {"FSZ1", n("50.0")},
             {"FLIT1", n("120")},
             {"FHLF1", n("60.0")},
             {"SEMMI1", n("0.4")},
             {"K_SZ1", n("50.0")},
             {"L_SZ1", n("51.0")},
             {"L_C1", n("18.0")},
             {"V_SZ1", n("50.00")},
             {"KI_L1", n("120.0")},
             {"KI_HLF1", n("60.0")},
             {"ERTK", n("10.0")},
             {"KIGHLF", n("12.5")},
             {"KDVHLF", n("30.5")},
             {"NRMHLF", n("29.5")},
             {"TNMEGJ", t("Hordóban hozta"_cp)}};
  if (!second_mash) return job;
  const Row second = {
      {"CEFREP2", t("ALMA")},     {"CEFL2", n("120")},          {"FKEZD2", day(2024, 3, 13)},
      {"FKORA2", t("0800")},      {"FVEGD2", day(2024, 3, 13)}, {"FVORA2", t("1130")},
      {"UST2", t("2")},           {"MERO2", t("M0002")},        {"MKEZD2", n("5000")},
      {"MZARO2", n("5040")},      {"FSZ2", n("45.0")},          {"FLIT2", n("40")},
      {"FHLF2", n("18.0")},       {"VASAR2", n("1.5")},         {"VIZ1", n("2.50")},
      {"VIZ2", n("1.25")},        {"L_SZ2", n("46.0")},         {"L_C2", n("17.0")},
      {"V_SZ2", n("45.00")},      {"KI_L2", n("40.0")},         {"KI_HLF2", n("18.0")},
      {"ESZARMI", t("SZ000001")}, {"NIGHLF", n("2.0")},         {"NRMHLF", n("47.5")}};
  for (const auto& field : second) {
    auto at =
        std::find_if(job.begin(), job.end(), [&](const auto& f) { return f.first == field.first; });
    if (at == job.end())
      job.push_back(field);
    else
      at->second = field.second;
  }
  return job;
}

class CertificateTest : public DocumentsTest {
 protected:
  CertificateTest() : tool(inst.installation().year.parent_path(), "nyomtato") {
    s.settings.print_tool = tool.program();
  }
  void print(bool second_mash, const char* copies) {
    add("divavo", {released_job(second_mash)});
    open_job("BF00003");
    set({{"SZIP", t(copies)}});
    type({key::kLeft, key::kEnter});  // "Nyomtatóra"
    SZARMAZASI(s);
  }
  dz::testing::StandIn tool;
};

TEST_F(CertificateTest, OneCopyWithoutSecondMashGoesToThePrinterAndMarksTheJob) {
  print(false, "1");
  expect_golden("szarma.prn", "certificate_1_copy.prn");
  EXPECT_TRUE(showed("Nyomtatóra"_cp));
  ASSERT_EQ(tool.calls().size(), 1u);
  EXPECT_NE(std::find(tool.calls()[0].begin(), tool.calls()[0].end(), "arg=szarma.prn"),
            tool.calls()[0].end());
  EXPECT_EQ(s.buffer().text("XNY"), "I");
  EXPECT_EQ(job_field("BF00003", "NY"), "I");

  // A second print of the job prints the same.
  const std::string first = dz::testing::read_bytes(year_file("szarma.prn"));
  type({key::kLeft, key::kEnter});
  SZARMAZASI(s);
  EXPECT_EQ(dz::testing::read_bytes(year_file("szarma.prn")), first);
}

// The certificate may go into a PDF as well as onto paper; either is the
// document handed out and freezes the job. A look on the screen, or Esc at
// the question, leaves the job open.
TEST_F(CertificateTest, OnlyPaperOrAPdfMarksTheJobPrinted) {
  const struct {
    const char* name;
    std::vector<term::Key> keys;
    const char* marked;
  } cases[] = {
      {"PDF, then the message where it is", {key::kRight, key::kEnter, key::kEnter}, "I"},
      {"the screen, left with Esc", {key::kEnter, key::kEsc}, ""},
      {"nowhere", {key::kEsc}, ""},
  };
  s.settings.print_tool = "kpw";
  add("divavo", {released_job(false)});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    open_job("BF00003");
    set({{"SZIP", t("1")}, {"NY", t(" ")}});
    for (term::Key k : c.keys) type({k});
    SZARMAZASI(s);
    EXPECT_TRUE(fs::exists(year_file("szarma.prn")));
    EXPECT_EQ(trim(s.buffer().text("XNY")), c.marked);
  }
  EXPECT_TRUE(fs::exists(year_file("szarma.pdf")));
  EXPECT_TRUE(showed(std::string("Elkészült: "_cp) + year_file("szarma.pdf").string()));
}

TEST_F(CertificateTest, ThreeCopiesWithSecondMash) {
  print(true, "3");
  expect_golden("szarma.prn", "certificate_3_copies.prn");

  const std::string text = pdf_text("szarma.prn");
  for (const char* line :
       {"TERMELÉSI NYILVÁNTARTÁS", "SZÁRMAZÁSI IGAZOLVÁNY", "Vámhatóság példánya",
        "Kossuth Lajos utca 12. 3/4", "3. Azonosító szám: SZ000003"})
    EXPECT_NE(text.find(line), std::string::npos) << line;
}

// The customer's street line on the documents.
TEST(StreetLine, HouseNumberFloorAndDoor) {
  const struct {
    session::StreetParts parts;
    const char* line;
  } cases[] = {
      {{"Kossuth Lajos", "utca", "12", "", "", "3", "4"}, "Kossuth Lajos utca 12. 3/4"},
      {{"Kert", "utca", "3.", "", "", "", ""}, "Kert utca 3."},
      {{"Kert", "utca", "3/A", "", "", "1", ""}, "Kert utca 3/A. 1"},
  };
  for (const auto& c : cases) EXPECT_EQ(session::street_line(c.parts), c.line);
}

}  // namespace
}  // namespace dz::reg
