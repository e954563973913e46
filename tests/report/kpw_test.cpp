// Runs the built print tool in a scratch working directory and reads its
// PDFs back with poppler's pdftotext and pdffonts.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "core/cp852.h"
#include "report/list_file.h"
#include "support/file_bytes.h"
#include "support/linux_only.h"
#include "support/run_program.h"
#include "support/temp_dir.h"

namespace dz {
namespace {

namespace fs = std::filesystem;
using namespace dz::testing;
using Result = ProgramResult;

fs::path bin_dir() {
  const char* env = std::getenv("DUREZEZI_BIN");
  return env != nullptr && *env != '\0' ? fs::path(env) : fs::path(DUREZEZI_DEFAULT_BIN);
}

std::string squeeze(const std::string& line) {
  std::istringstream words(line);
  std::string word, out;
  while (words >> word) out += (out.empty() ? "" : " ") + word;
  return out;
}

// The non-empty lines of each page, blanks squeezed.
std::vector<std::vector<std::string>> page_lines(const std::string& text) {
  std::vector<std::vector<std::string>> pages(1);
  std::string line;
  for (char c : text) {
    if (c == '\n' || c == '\f') {
      if (!squeeze(line).empty()) pages.back().push_back(squeeze(line));
      line.clear();
      if (c == '\f') pages.emplace_back();
    } else {
      line += c;
    }
  }
  if (!squeeze(line).empty()) pages.back().push_back(squeeze(line));
  if (pages.back().empty()) pages.pop_back();
  return pages;
}

std::size_t utf8_length(const std::string& s) {
  std::size_t n = 0;
  for (unsigned char c : s) n += (c & 0xC0) != 0x80;
  return n;
}

struct Word {
  int page;
  double x_min, x_max;
  std::string text;
  double advance() const { return (x_max - x_min) / static_cast<double>(utf8_length(text)); }
};

struct Geometry {
  std::vector<std::pair<double, double>> pages;  // width, height
  std::vector<Word> words;
  const Word* find(const std::string& text) const {
    for (const Word& w : words)
      if (w.text == text) return &w;
    return nullptr;
  }
};

class KpwTest : public ::testing::Test {
 protected:
  void SetUp() override {
    DZ_SKIP_ON_WINDOWS("the PDFs are read with poppler's tools, which run on Linux");
    kpw_ = (bin_dir() / "kpw").string();
    ASSERT_TRUE(fs::exists(kpw_)) << kpw_;
  }

  void write_raw(const std::string& name, const std::string& bytes) {
    write_bytes(dir_ / name, bytes);
  }

  std::string text_of(const std::string& pdf) {
    const Result r = run_program({"pdftotext", "-layout", pdf, "-"}, dir_);
    EXPECT_EQ(r.status, 0) << "pdftotext (poppler-utils) is needed: " << r.err;
    EXPECT_EQ(r.err, "") << "the PDF reads back only with warnings";
    return r.out;
  }

  Geometry geometry_of(const std::string& pdf) {
    const Result r = run_program({"pdftotext", "-bbox", pdf, "-"}, dir_);
    EXPECT_EQ(r.status, 0) << r.err;
    Geometry g;
    static const std::regex kItem(
        R"re(<page width="([\d.]+)" height="([\d.]+)">|<word xMin="([\d.]+)" yMin="[\d.]+" xMax="([\d.]+)" yMax="[\d.]+">([^<]*)</word>)re");
    for (std::sregex_iterator it(r.out.begin(), r.out.end(), kItem), end; it != end; ++it) {
      const std::smatch& m = *it;
      if (m[1].matched)
        g.pages.emplace_back(std::stod(m[1]), std::stod(m[2]));
      else
        g.words.push_back(
            {static_cast<int>(g.pages.size()), std::stod(m[3]), std::stod(m[4]), m[5].str()});
    }
    return g;
  }

  dz::testing::TempDir temp_{"kpw_test"};
  const fs::path dir_ = temp_.path();
  std::string kpw_;
};

constexpr double kA4Short = 595.28;
constexpr double kA4Long = 841.89;

// A list as the documents write it: every control string, Hungarian text,
// box drawing, a landscape page, and two form feeds. Returns the lines
// each page must show.
std::vector<std::vector<std::string>> write_sample(const fs::path& dir) {
  const std::string digits = [] {
    std::string s;
    for (int i = 0; i < 132; ++i) s += static_cast<char>('0' + (i + 1) % 10);
    return s;
  }();
  ListFile f;
  f.open(dir, "lista");
  f.write(escp::kDuplexOn);
  f.say(0, 0, "Árvíztűrő tükörfúrógép ŐŰőű"_cp);
  f.say(1, 0, "┌────┬────┐"_cp);
  f.say(2, 0, std::string(escp::kDoubleWidthOn) + "DUPLA");
  f.say(3, 0, "Normál sor"_cp);
  f.say(4, 0,
        std::string(escp::kEliteOn) + std::string("Elit tizenkettő"_cp) +
            std::string(escp::kEliteOff));
  f.say(5, 0, std::string(escp::kCondensedOn) + digits + std::string(escp::kCondensedOff));
  f.say(6, 0, "│ Összesen: 1.234,56 │"_cp);
  f.say(7, 0, "(zárójel) \\ jel"_cp);  // what a PDF string must escape
  f.say(66, 0, "Utolsó sor"_cp);       // 64 list lines and the heading fit unshrunk
  f.eject();
  f.write(escp::kLandscape);
  f.write(escp::kEliteOn);
  f.say(1, 0, "Bérfőzető példánya"_cp);
  f.say(1, 60, "SZÁRMAZÁSI IGAZOLVÁNY"_cp);
  std::string rule;
  for (int i = 0; i < 131; ++i) rule += "─"_cp;
  f.say(2, 0, rule);
  f.write(escp::kEliteOff);
  f.write(escp::kPortrait);
  f.say(0, 0, "Vámhatóság példánya"_cp);  // a row above: the second form feed
  f.say(2, 5, "Fizetendő: 1 295 Ft"_cp);
  f.close();
  std::string utf8_rule;
  for (int i = 0; i < 131; ++i) utf8_rule += "─";
  return {{"Árvíztűrő tükörfúrógép ŐŰőű", "┌────┬────┐", "DUPLA", "Normál sor", "Elit tizenkettő",
           digits, "│ Összesen: 1.234,56 │", "(zárójel) \\ jel", "Utolsó sor"},
          {"Bérfőzető példánya SZÁRMAZÁSI IGAZOLVÁNY", utf8_rule},
          {"Vámhatóság példánya", "Fizetendő: 1 295 Ft"}};
}

TEST_F(KpwTest, PdfCarriesTheListsTextPagesAndPitches) {
  const auto expected = write_sample(dir_);
  fs::rename(dir_ / "lista.prn", dir_ / "lista");
  const Result r = run_program({kpw_, "/F\"Courier New\"", "/PDF", "/FILE", "\"lista\""}, dir_);
  ASSERT_EQ(r.status, 0) << r.err;
  ASSERT_TRUE(fs::exists(dir_ / "lista.pdf"));

  EXPECT_EQ(page_lines(text_of("lista.pdf")), expected);

  const Geometry g = geometry_of("lista.pdf");
  ASSERT_EQ(g.pages.size(), 3u);
  EXPECT_NEAR(g.pages[0].first, kA4Short, 0.1);
  EXPECT_NEAR(g.pages[0].second, kA4Long, 0.1);
  EXPECT_NEAR(g.pages[1].first, kA4Long, 0.1);   // turned by ESC "oL"
  EXPECT_NEAR(g.pages[2].first, kA4Short, 0.1);  // and back by ESC "oP"

  const struct {
    std::string word;
    double advance;  // points per character
  } pitches[] = {
      {"Árvíztűrő", 72.0 / 10}, {"DUPLA", 2 * 72.0 / 10},       {"Elit", 72.0 / 12},
      {"Utolsó", 72.0 / 10},    {expected[0][5], 72.0 / 17.14}, {"SZÁRMAZÁSI", 72.0 / 12},
  };
  for (const auto& p : pitches) {
    SCOPED_TRACE(p.word);
    const Word* w = g.find(p.word);
    ASSERT_NE(w, nullptr);
    EXPECT_NEAR(w->advance(), p.advance, 0.01);
  }
  // The 132 condensed columns and the 131-column elite rule stay on their sheets.
  EXPECT_LT(g.find(expected[0][5])->x_max, kA4Short - 10);
  EXPECT_LT(g.find(expected[1][1])->x_max, kA4Long - 10);
  // Columns line up across text runs: col 60 of the elite landscape line.
  EXPECT_NEAR(g.find("SZÁRMAZÁSI")->x_min - g.find("Bérfőzető")->x_min, 60 * 6.0, 0.2);

  const Result fonts = run_program({"pdffonts", "lista.pdf"}, dir_);
  ASSERT_EQ(fonts.status, 0) << fonts.err;
  std::istringstream rows(fonts.out);
  std::string row;
  int font_rows = 0;
  while (std::getline(rows, row)) {
    if (row.empty() || row.rfind("name", 0) == 0 || row.rfind("---", 0) == 0) continue;
    ++font_rows;
    std::istringstream cols(row);
    std::vector<std::string> c{std::istream_iterator<std::string>(cols), {}};
    ASSERT_GE(c.size(), 6u) << row;
    EXPECT_EQ(c[c.size() - 5], "yes") << "not embedded: " << row;
    EXPECT_TRUE(row.find("CourierNew") != std::string::npos ||
                row.find("LiberationMono") != std::string::npos)
        << row;
  }
  EXPECT_GT(font_rows, 0);
}

TEST_F(KpwTest, TakesTheSwitchesHoweverTheCommandLineWasSplit) {
  write_raw("lista", "Egy sor sz\x94veg\r\n\x0C");
  write_raw("ket szo", "Egy sor sz\x94veg\r\n\x0C");
  const struct {
    std::vector<std::string> args;
    std::string pdf;
    double advance;
  } cases[] = {
      {{"/F\"Courier New\"", "/PDF", "/FILE", "\"lista\""}, "lista.pdf", 7.2},
      {{"/FCourier New", "/PDF", "/FILE", "lista"}, "lista.pdf", 7.2},
      {{"/F\"Courier", "New\"", "/PDF", "/CPI12", "/FILE", "\"lista\""}, "lista.pdf", 6.0},
      {{"/F\"Liberation", "Mono\"", "/PDF", "/CPI12", "/FILE\"lista\""}, "lista.pdf", 6.0},
      {{"/fCourier", "New", "/pdf", "/cpi12", "/file", "lista"}, "lista.pdf", 6.0},
      {{"/F\"Courier", "New\"", "/PDF", "/FILE", "\"ket", "szo\""}, "ket szo.pdf", 7.2},
      {{"/PDF", "/FILE", "LISTA"}, "LISTA.pdf", 7.2},  // found in any letter case
  };
  for (const auto& c : cases) {
    std::string joined;
    for (const std::string& a : c.args) joined += a + " ";
    SCOPED_TRACE(joined);
    std::vector<std::string> argv{kpw_};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    const Result r = run_program(argv, dir_);
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_TRUE(fs::exists(dir_ / c.pdf));
    EXPECT_EQ(page_lines(text_of(c.pdf)),
              (std::vector<std::vector<std::string>>{{"Egy sor szöveg"}}));
    const auto geometry = geometry_of(c.pdf);
    const Word* w = geometry.find("szöveg");
    ASSERT_NE(w, nullptr);
    EXPECT_NEAR(w->advance(), c.advance, 0.01);
    fs::remove(dir_ / c.pdf);
  }
}

TEST_F(KpwTest, ColumnsHoldEvenInAProportionalFont) {
  write_raw("lista", "iiiiii MMMMMM\r\n");
  const Result r = run_program({kpw_, "/F\"Liberation Sans\"", "/PDF", "/FILE", "lista"}, dir_);
  ASSERT_EQ(r.status, 0) << r.err;
  const Geometry g = geometry_of("lista.pdf");
  const Word* i = g.find("i");  // narrow letters stand apart in their cells
  const Word* m = g.find("MMMMMM");
  ASSERT_TRUE(i != nullptr && m != nullptr);
  auto centre = [](const Word* w) { return (w->x_min + w->x_max) / 2; };
  // Column 0's centre to the centre of columns 7 to 12, in 10 cpi cells.
  EXPECT_NEAR(centre(m) - centre(i), 9.5 * 7.2, 0.1);
}

TEST_F(KpwTest, SheetsFollowFormFeedsAndPageLength) {
  std::string long_page;
  for (int i = 0; i < 100; ++i) long_page += "sor\r\n";
  const struct {
    const char* name;
    std::string bytes;
    std::size_t sheets;
  } cases[] = {
      {"empty list", "", 1},
      {"the closing eject adds no sheet", "a\r\n\x0C", 1},
      {"one form feed between texts",
       "a\x0C"
       "b",
       2},
      {"an empty page in the middle is kept",
       "a\x0C\x0C"
       "b\x0C",
       3},
      {"a page far longer than a sheet goes on over the next", long_page, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    write_raw("lista", c.bytes);
    const Result r = run_program({kpw_, "/PDF", "/FILE", "lista"}, dir_);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(geometry_of("lista.pdf").pages.size(), c.sheets);
  }
}

// The program shows how far a long PDF got from these lines; they come one
// per sheet, the last when the PDF is whole, and only when asked for.
TEST_F(KpwTest, TellsEachSheetDoneWhenAsked) {
  std::string long_page;
  for (int i = 0; i < 100; ++i) long_page += "sor\r\n";
  const struct {
    const char* name;
    std::string bytes;
    Env env;
    std::string err;
  } cases[] = {
      {"one sheet", "a\r\n\x0C", {{"DUREZEZI_PAGES", "1"}}, "page 0 of 1\npage 1 of 1\n"},
      {"a long page over two sheets and a form feed",
       long_page + "\x0C" + "b",
       {{"DUREZEZI_PAGES", "1"}},
       "page 0 of 3\npage 1 of 3\npage 2 of 3\npage 3 of 3\n"},
      {"not asked",
       "a\x0C"
       "b",
       {},
       ""},
      {"asked with an empty value",
       "a\x0C"
       "b",
       {{"DUREZEZI_PAGES", ""}},
       ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    write_raw("lista", c.bytes);
    const Result r = run_program({kpw_, "/PDF", "/FILE", "lista"}, dir_, c.env);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(r.out, "");
  }
}

TEST_F(KpwTest, PrintsThroughTheConfiguredPrintCommand) {
  write_sample(dir_);
  // The stand-in keeps its arguments and a copy of the PDF it was given.
  const fs::path stand_in = dir_ / "nyomtato";
  std::ofstream(stand_in) << "#!/bin/sh\n"
                             "printf '%s\\n' \"$@\" > \"$(dirname \"$0\")/args\"\n"
                             "for last; do :; done\n"
                             "cp \"$last\" \"$(dirname \"$0\")/printed.pdf\"\n";
  fs::permissions(stand_in, fs::perms::owner_all);

  const struct {
    const char* name;
    std::vector<std::string> args;
    Env env;
  } cases[] = {
      {"from the environment", {"lista.prn"}, {{"DUREZEZI_LP", stand_in.string()}}},
      {"--lp wins over the environment",
       {"--lp", stand_in.string(), "lista.prn"},
       {{"DUREZEZI_LP", "false"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(dir_ / "printed.pdf");
    std::vector<std::string> argv{kpw_};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    const Result r = run_program(argv, dir_, c.env);
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_TRUE(fs::exists(dir_ / "printed.pdf"));
    EXPECT_EQ(page_lines(text_of("printed.pdf")).size(), 3u);

    std::vector<std::string> args;
    std::istringstream lines(read_bytes(dir_ / "args"));
    for (std::string a; std::getline(lines, a);) args.push_back(a);
    ASSERT_EQ(args.size(), 3u);
    EXPECT_EQ(args[0], "-o");
    EXPECT_EQ(args[1], "sides=two-sided-long-edge");  // the list asked for duplex
    EXPECT_EQ(fs::path(args[2]).filename(), "lista.pdf");
    EXPECT_FALSE(fs::exists(args[2])) << "the temporary PDF is left behind";
  }
}

TEST_F(KpwTest, FailuresExitWithTheirStatusAndSayWhy) {
  write_raw("lista", "a\r\n");
  fs::create_directory(dir_ / "mappa");
  write_raw("foglalt", "a\r\n");
  fs::create_directory(dir_ / "foglalt.pdf");  // the PDF cannot take its place
  // Exit status 1 for a list that could not be printed, 2 for wrong use, as
  // the table tool has them; 3 for a print command that cannot be started,
  // which the program tells apart to name its setting.
  const struct {
    const char* name;
    std::vector<std::string> args;
    int status;
    const char* says;
  } cases[] = {
      {"print command fails", {"--lp", "false", "lista"}, 1, ""},
      {"print command missing",
       {"--lp", "nincs-ilyen-parancs", "lista"},
       3,
       "cannot run nincs-ilyen-parancs"},
      {"print command empty", {"--lp", "", "lista"}, 3, "the print command is empty"},
      {"list file missing", {"/PDF", "/FILE", "nincs"}, 1, ""},
      {"list file unreadable", {"/PDF", "/FILE", "mappa"}, 1, ""},
      {"PDF cannot be written", {"/PDF", "/FILE", "foglalt"}, 1, ""},
      {"no list file named", {"/PDF"}, 2, "no list file given"},
      {"unknown option", {"--nyomtato", "lista"}, 2, "unknown option --nyomtato"},
      {"unknown switch", {"/X", "lista"}, 2, "unknown switch /X"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> argv{kpw_};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    const Result r = run_program(argv, dir_);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.err.rfind("kpw: ", 0), 0u) << r.err;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
  }
  for (const auto& entry : fs::directory_iterator(dir_))
    EXPECT_EQ(entry.path().filename().string().find(".pdf."), std::string::npos)
        << "half-written PDF left: " << entry.path();
}

// A font file comes from outside: one that does not hold together is
// refused with its name, never read past its end nor embedded.
TEST_F(KpwTest, RefusesADamagedFontFile) {
  const std::string font =
      read_bytes("/usr/share/fonts/truetype/liberation/LiberationMono-Regular.ttf");
  ASSERT_GT(font.size(), 1000u);
  write_raw("lista", "a\r\n");
  fs::create_directories(dir_ / "data" / "fonts");
  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"cut inside its table directory", font.substr(0, 40)},
      {"cut inside its tables", font.substr(0, font.size() / 2)},
      // The tables read for the metrics are all there; later ones are not.
      {"cut inside its last table", font.substr(0, font.size() - 20)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    write_bytes(dir_ / "data" / "fonts" / "TorottMono-Regular.ttf", c.bytes);
    const Result r = run_program({kpw_, "/F\"Torott Mono\"", "/PDF", "/FILE", "lista"}, dir_,
                                 {{"XDG_DATA_HOME", (dir_ / "data").string()}});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("cannot use the font"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("TorottMono-Regular.ttf"), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(dir_ / "lista.pdf"));
  }
}

}  // namespace
}  // namespace dz
