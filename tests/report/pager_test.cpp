// The built-in pager: how a list file's printer bytes become screen lines,
// and scrolling and searching on the in-memory screen.
#include "report/pager.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "core/cp852.h"
#include "report/list_file.h"
#include "support/file_bytes.h"
#include "support/stand_in_programs.h"
#include "support/temp_dir.h"
#include "term/memory_backend.h"

namespace dz::report {
namespace {

using term::key::fn;
namespace key = term::key;

std::vector<std::string> texts(const std::vector<PagerLine>& lines) {
  std::vector<std::string> out;
  for (const PagerLine& l : lines)
    out.push_back(l.page_break ? "<" + std::to_string(l.page) + ">" : l.text);
  return out;
}

TEST(PagerLines, PrinterBytesBecomeScreenLines) {
  using V = std::vector<std::string>;
  struct Case {
    const char* name;
    std::string bytes;
    V lines;
  };
  const std::vector<Case> cases = {
      {"control strings take no room",
       std::string("\x1BM\x0F") + "ab\x12\x0E" + "cd\x14\x1BoV\x1B@" + "e\r\n",
       {"abcde"}},
      {"carriage return overprints, a blank keeps what is under it", "abcdef\r  X\r\n", {"abXdef"}},
      {"tabs go to the printer's stops", "a\tb\r\n", {"a       b"}},
      {"form feeds become numbered page separators; the last eject leads nowhere",
       "\r\n egy\r\n\x0C\r\n ketto\r\n\x0C\r\n harom\r\n\x0C",
       {"", " egy", "<2>", "", " ketto", "<3>", "", " harom"}},
      {"a line without its end still shows", "\r\nvege", {"", "vege"}},
      {"bare line feeds (XML)", "<a>\n<b/>\n</a>\n", {"<a>", "<b/>", "</a>"}},
      {"code page 852 stays as it is", "F\xA2z\x82s \xC4\xC4\r\n", {"F\xA2z\x82s \xC4\xC4"}},
      {"UTF-8 text is shown in code page 852",
       "\xEF\xBB\xBF<n\xC3\xA9v>F\xC5\x91z\xC3\xA9s</n\xC3\xA9v>\n",
       {std::string("<név>Főzés</név>"_cp)}},
      {"empty file", "", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(texts(pager_lines(c.bytes)), c.lines) << c.name;
}

TEST(PagerLines, AListFileReadsBackAsItWasPositioned) {
  testing::TempDir dir;
  ListFile out;
  out.open(dir.path(), "fozlis");
  out.write(escp::kCondensedOn);
  out.say(1, 0, "Kökényesi"_cp);
  out.say(1, 20, "lap   1");
  out.say(3, 5, "Főzés lista"_cp);
  out.say(3, 2, "*");
  out.eject();
  out.say(1, 0, "Kökényesi"_cp);
  out.eject();
  out.close();
  EXPECT_EQ(texts(pager_lines(testing::read_bytes(out.path()))),
            (std::vector<std::string>{"", std::string("Kökényesi"_cp) + "           lap   1", "",
                                      "  *  " + std::string("Főzés lista"_cp), "<2>", "",
                                      std::string("Kökényesi"_cp)}));
}

// A file is read in pieces to find its lines: lines and escape sequences cut
// by a piece's end, and a line longer than a piece, come out whole.
TEST(PagerLines, AFileReadsAsItsBytesWhateverItsSize) {
  struct Case {
    const char* name;
    std::string bytes;
    std::vector<std::string> lines;
  };
  std::vector<Case> cases;
  {
    Case c{"a long list of pages", {}, {}};
    for (int i = 1; i <= 90000; ++i) {
      char line[32];
      std::snprintf(line, sizeof line, "sor %06d", i);
      c.bytes += std::string(escp::kCondensedOn) + line + std::string(escp::kEliteOff) + "\r\n";
      c.lines.push_back(line);
      if (i % 64 == 0) {
        c.bytes += "\x0C";
        c.lines.push_back("<" + std::to_string(i / 64 + 1) + ">");
      }
    }
    cases.push_back(std::move(c));
  }
  cases.push_back({"one line longer than a piece",
                   "\r\n" + std::string(3'000'000, 'x') + "\r\nvege",
                   {"", std::string(3'000'000, 'x'), "vege"}});
  cases.push_back({"UTF-8 with its mark",
                   "\xEF\xBB\xBF"
                   "F\xC5\x91z\xC3\xA9s\n",
                   {std::string("Főzés"_cp)}});
  testing::TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::filesystem::path file = dir.path() / "lista.prn";
    testing::write_bytes(file, c.bytes);
    const std::unique_ptr<PagerText> text = text_of_file(file);
    std::vector<PagerLine> lines;
    for (std::size_t i = 0; i < text->size(); ++i) lines.push_back(text->line(i));
    EXPECT_EQ(texts(lines), c.lines);
  }
}

class PagerTest : public ::testing::Test {
 protected:
  PagerTest() : backend_(25, 80), console_(backend_, 25, 80) {
    for (int i = 1; i <= 100; ++i) lines_.push_back({label(i)});
  }

  // Runs the pager over the lines with the keys typed (Esc added), and
  // returns it for its position; the screen is left as last drawn.
  Pager run(std::initializer_list<term::Key> keys, const std::string& text = {}) {
    backend_.type(keys);
    if (!text.empty()) backend_.type_text(text);
    backend_.type(key::kEsc);
    Pager pager(console_, "fozlis.prn", lines_);
    pager.run();
    EXPECT_EQ(backend_.keys_left(), 0u);
    return pager;
  }
  std::string row(int r) const { return backend_.row_utf8(r); }
  static std::string label(int n) {
    char text[32];
    std::snprintf(text, sizeof text, "sor %03d", n);
    return text;
  }

  term::MemoryBackend backend_;
  term::Console console_;
  std::vector<PagerLine> lines_;
};

TEST_F(PagerTest, ScrollsByLineAndPageAndJumpsToTheEnds) {
  struct Case {
    const char* name;
    std::vector<term::Key> keys;
    int top;
  };
  // 23 text rows between the title row and the key row.
  const std::vector<Case> cases = {
      {"starts at the top", {}, 0},
      {"down a line", {key::kDown, key::kDown}, 2},
      {"up stops at the first line", {key::kDown, key::kUp, key::kUp}, 0},
      {"a page down", {key::kPgDn}, 23},
      {"a page down and back", {key::kPgDn, key::kPgDn, key::kPgUp}, 23},
      {"end shows the last screenful", {key::kEnd}, 77},
      {"down stops at the end", {key::kEnd, key::kDown, key::kPgDn}, 77},
      {"home from the end", {key::kEnd, key::kHome}, 0},
      {"ctrl keys too", {key::kCtrlPgDn, key::kCtrlHome, key::kCtrlEnd}, 77},
  };
  for (const Case& c : cases) {
    for (term::Key k : c.keys) backend_.type(k);
    backend_.type(key::kEsc);
    Pager pager(console_, "fozlis.prn", lines_);
    pager.run();
    EXPECT_EQ(pager.top(), c.top) << c.name;
    EXPECT_EQ(row(1).substr(0, 7), label(c.top + 1)) << c.name;
    EXPECT_EQ(row(23).substr(0, 7), label(c.top + 23)) << c.name;
  }
}

TEST_F(PagerTest, TitleAndPositionAndKeys) {
  run({key::kPgDn});
  EXPECT_NE(row(0).find("fozlis.prn"), std::string::npos);
  EXPECT_NE(row(0).find("Sor 24-46/100"), std::string::npos) << row(0);
  EXPECT_NE(row(24).find("Esc"), std::string::npos);
}

TEST_F(PagerTest, SearchFindsIgnoringCaseAndGoesOnToTheNextMatch) {
  // The first match off the screen is brought to the top and highlighted.
  Pager found = run({fn(7)}, "SOR 05\n");
  EXPECT_EQ(found.top(), 49);
  EXPECT_EQ(row(1).substr(0, 7), "sor 050");
  EXPECT_NE(backend_.attr(1, 0), backend_.attr(1, 7));
  EXPECT_EQ(backend_.attr(1, 0), backend_.attr(1, 5));

  // The next match is on the screen already: no scrolling, it is highlighted.
  Pager next = run({'/'}, "sor 05\nn");
  EXPECT_EQ(next.top(), 49);
  const term::Attr text = backend_.attr(1, 0);
  const term::Attr match = backend_.attr(2, 0);
  EXPECT_NE(match, text);
  EXPECT_EQ(backend_.attr(2, 5), match);
  EXPECT_EQ(backend_.attr(2, 6), text);
  EXPECT_EQ(backend_.attr(3, 0), text);

  // Past the last line the search starts again at the top.
  Pager wrapped = run({key::kEnd, fn(7)}, "sor 01\n");
  EXPECT_EQ(wrapped.top(), 9);
}

TEST_F(PagerTest, ASearchThatFindsNothingSaysSoAndStays) {
  Pager pager = run({key::kPgDn, fn(7)}, "nincs ilyen\n");
  EXPECT_EQ(pager.top(), 23);
  EXPECT_NE(row(24).find("Nem található: nincs ilyen"), std::string::npos) << row(24);
  EXPECT_FALSE(backend_.sounds().empty());
}

TEST_F(PagerTest, EscAtTheSearchPromptKeepsThePlace) {
  Pager pager = run({key::kPgDn, fn(7), 's', key::kEsc});
  EXPECT_EQ(pager.top(), 23);
}

TEST(Pager, AccentsAndWideListsAndPageSeparatorsOnTheScreen) {
  term::MemoryBackend backend(25, 80);
  term::Console console(backend, 25, 80);
  std::string wide(("Főzés"_cp));
  wide += std::string(95, '.') + "VÉGE"_cp.data();
  std::vector<PagerLine> lines = pager_lines("\r\n" + wide + "\r\n\x0C\r\nmásodik"_cp.data());
  backend.type({term::key::kRight, term::key::kEsc});
  Pager pager(console, "x", lines);
  pager.run();
  EXPECT_EQ(backend.row_utf8(2).substr(0, 5), ".....");
  backend.type({fn(7)});
  backend.type_text("vége\n");
  backend.type(term::key::kEsc);
  Pager search(console, "x", lines);
  search.run();
  // The screen moves sideways to show the match.
  EXPECT_GE(search.left(), 30);
  EXPECT_NE(backend.row_utf8(2).find("VÉGE"), std::string::npos);
  backend.type({term::key::kHome, term::key::kEsc});
  Pager home(console, "x", lines);
  home.run();
  EXPECT_EQ(backend.row_utf8(2).substr(0, 7), "Főzés");
  EXPECT_NE(backend.row_utf8(3).find("2. oldal"), std::string::npos);
  EXPECT_EQ(backend.row_utf8(5), "második" + std::string(73, ' '));
}

}  // namespace
}  // namespace dz::report
