// Every item of the main menu opened in a real terminal (tmux), on the small
// and on the large screen: whatever each item draws, no frame line may be
// broken and no text may run over a frame, and every pop-up stays inside
// the screen. Each screen is read back once it has settled, then left with
// Esc back to the bar.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "setup/setup.h"
#include "setup/workstations.h"
#include "support/temp_dir.h"
#include "support/tmux.h"

namespace {

namespace fs = std::filesystem;
using dz::testing::have_tmux;
using dz::testing::Tmux;

fs::path program_binary() {
  if (const char* bin = std::getenv("DUREZEZI_BIN")) return fs::path(bin) / "durezezi";
  return fs::read_symlink("/proc/self/exe").parent_path() / "durezezi";
}

// The arms of a line-drawing character: which neighbours it reaches.
struct Arms {
  bool up = false, down = false, left = false, right = false;
};

const std::map<char32_t, Arms>& line_characters() {
  // clang-format off
  static const std::map<char32_t, Arms> arms = {
      {U'─', {false, false, true, true}},  {U'═', {false, false, true, true}},
      {U'│', {true, true, false, false}},  {U'║', {true, true, false, false}},
      {U'┌', {false, true, false, true}},  {U'╔', {false, true, false, true}},
      {U'╒', {false, true, false, true}},  {U'╓', {false, true, false, true}},
      {U'┐', {false, true, true, false}},  {U'╗', {false, true, true, false}},
      {U'╕', {false, true, true, false}},  {U'╖', {false, true, true, false}},
      {U'└', {true, false, false, true}},  {U'╚', {true, false, false, true}},
      {U'╘', {true, false, false, true}},  {U'╙', {true, false, false, true}},
      {U'┘', {true, false, true, false}},  {U'╝', {true, false, true, false}},
      {U'╛', {true, false, true, false}},  {U'╜', {true, false, true, false}},
      {U'├', {true, true, false, true}},   {U'╠', {true, true, false, true}},
      {U'╞', {true, true, false, true}},   {U'╟', {true, true, false, true}},
      {U'┤', {true, true, true, false}},   {U'╣', {true, true, true, false}},
      {U'╡', {true, true, true, false}},   {U'╢', {true, true, true, false}},
      {U'┬', {false, true, true, true}},   {U'╦', {false, true, true, true}},
      {U'╤', {false, true, true, true}},   {U'╥', {false, true, true, true}},
      {U'┴', {true, false, true, true}},   {U'╩', {true, false, true, true}},
      {U'╧', {true, false, true, true}},   {U'╨', {true, false, true, true}},
      {U'┼', {true, true, true, true}},    {U'╬', {true, true, true, true}},
      {U'╪', {true, true, true, true}},    {U'╫', {true, true, true, true}},
  };
  // clang-format on
  return arms;
}

const Arms* arms_of(char32_t c) {
  const auto it = line_characters().find(c);
  return it == line_characters().end() ? nullptr : &it->second;
}

// The captured pane as rows of characters, each padded to the width.
std::vector<std::u32string> grid_of(const std::string& utf8, int rows, int cols) {
  std::vector<std::u32string> grid;
  std::u32string row;
  for (std::size_t i = 0; i < utf8.size();) {
    const unsigned char b = static_cast<unsigned char>(utf8[i]);
    const int extra = b < 0x80 ? 0 : b < 0xE0 ? 1 : b < 0xF0 ? 2 : 3;
    char32_t c = extra == 0 ? b : b & (0x3F >> extra);
    for (int k = 1; k <= extra && i + k < utf8.size(); ++k)
      c = (c << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
    i += extra + 1;
    if (c == U'\n') {
      grid.push_back(row);
      row.clear();
    } else {
      row += c;
    }
  }
  if (!row.empty()) grid.push_back(row);
  grid.resize(static_cast<std::size_t>(rows));
  for (std::u32string& r : grid) r.resize(static_cast<std::size_t>(cols), U' ');
  return grid;
}

// Every arm of every line character must reach a character that takes it.
// Boxes are drawn over one another, so a line may also end against another
// frame's line that runs across its way. A label may stand on a line when
// the line goes on after it; text that reaches a side breaks it. A rule may
// run to the screen's edge, a corner or a tee may not. Along the screen's
// bottom frame line no line may end against another: a box sitting on it
// breaks it. A band without line characters (a status line, a coloured heading)
// may take a frame line's place, and sides may end on it. Row 0 (the title
// line) and the message row are no frame's rows. Returns what is wrong, one
// line per fault.
std::string frame_faults(const std::vector<std::u32string>& g) {
  const int rows = static_cast<int>(g.size()), cols = static_cast<int>(g[0].size());
  const int bottom = rows - 2;  // the screen frame's last row; the message row below
  std::string faults;
  auto fault = [&](int r, int c, const char* what) {
    faults += "row " + std::to_string(r) + " col " + std::to_string(c) + ": " + what + "\n";
  };
  auto band = [&](int r) {
    for (char32_t ch : g[r])
      if (arms_of(ch) != nullptr) return false;
    return true;
  };
  for (int r = 1; r <= bottom; ++r) {
    for (int c = 0; c < cols; ++c) {
      const Arms* a = arms_of(g[r][c]);
      if (a == nullptr) continue;
      const bool straight = (a->left || a->right) != (a->up || a->down);
      auto across = [&](int nc, bool from_left) {
        if (nc < 0 || nc >= cols) {
          if (!straight) fault(r, c, "a corner runs off the screen");
          return;
        }
        const Arms* n = arms_of(g[r][nc]);
        if (n == nullptr) {
          // A label on a line: the line goes on after it.
          const int step = from_left ? 1 : -1;
          int k = nc;
          while (k >= 0 && k < cols && arms_of(g[r][k]) == nullptr) k += step;
          const Arms* after = k >= 0 && k < cols ? arms_of(g[r][k]) : nullptr;
          if (after == nullptr || !(from_left ? after->left : after->right))
            fault(r, c, "a line ends in text or blank");
          return;
        }
        const bool takes = from_left ? n->left : n->right;
        const bool crosses = n->up || n->down;
        if (!takes && !(crosses && r != bottom))
          fault(r, c, "a line meets a frame that does not take it");
      };
      if (a->right) across(c + 1, true);
      if (a->left) across(c - 1, false);
      auto along = [&](int nr, bool from_above) {
        if (nr < 1 || nr > bottom) return;
        const Arms* n = arms_of(g[nr][c]);
        if (n == nullptr) {
          if (!band(nr)) fault(r, c, "a side ends in text or blank");
          return;
        }
        const bool takes = from_above ? n->up : n->down;
        const bool crosses = n->left || n->right;
        if (!takes && !crosses) fault(r, c, "a side meets a frame that does not take it");
      };
      if (a->down) along(r + 1, true);
      if (a->up) along(r - 1, false);
    }
  }
  return faults;
}

// One menu item: its place, as keys from the main menu bar, in steps that
// each wait for the screen to settle (a menu flushes the keyboard when it
// opens). Esc leaves whatever it opened, level by level, back to the bar.
struct Item {
  const char* name;
  std::vector<const char*> steps;
  bool left_afterwards = true;  // the last item may stay where it is
};

// The bar starts on its second item; Home makes every path start from the
// first. Digits choose a drop-down's items directly. Segédletek 2 and 3 are
// not walked: the one ends the program, the other starts the next year.
const Item kItems[] = {
    {"Törzsadatok", {"Home Enter"}},
    {"Törzsadatok 1 Bérfőzető", {"Home Enter", "1"}},
    {"Törzsadatok 1 1 Felvitel", {"Home Enter", "1", "1"}},
    {"Törzsadatok 1 2 Keresés", {"Home Enter", "1", "2"}},
    {"Törzsadatok 1 3 Lista", {"Home Enter", "1", "3"}},
    {"Törzsadatok 2 Cefre/párlat", {"Home Enter", "2"}},
    {"Törzsadatok 3 Számla cikk", {"Home Enter", "3"}},
    {"Törzsadatok 4 Konstansok", {"Home Enter", "4"}},
    {"Törzsadatok 5 NAV bejelentés", {"Home Enter", "5"}},
    {"Forgalom", {"Home Right Enter"}},
    {"Forgalom 1 Főzés adatok", {"Home Right Enter", "1"}},
    {"Forgalom 2 Egysoros lista", {"Home Right Enter", "2"}},
    {"Forgalom 3 Részletes lista", {"Home Right Enter", "3"}},
    {"Forgalom 4 Összesítő", {"Home Right Enter", "4"}},
    {"Forgalom 5 Böngészés", {"Home Right Enter", "5"}},
    {"Forgalom 6 NAV_J22", {"Home Right Enter", "6"}},
    {"Forgalom 7 NAV_J16", {"Home Right Enter", "7"}},
    {"Számlázás", {"Home Right Right Enter"}},
    {"Számlázás 1 Készítés", {"Home Right Right Enter", "1"}},
    {"Számlázás 2 Számla lista", {"Home Right Right Enter", "2"}},
    {"Számlázás 3 Böngészés", {"Home Right Right Enter", "3"}},
    {"Számlázás 4 Adóhatósági", {"Home Right Right Enter", "4"}},
    {"Számlázás 5 OSA kezelés", {"Home Right Right Enter", "5"}},
    {"Kimutatások", {"Home Right Right Right Enter"}},
    {"Kimutatások 1 Adó, mérőóra", {"Home Right Right Right Enter", "1"}},
    {"Kimutatások 2 Adóelszámolás", {"Home Right Right Right Enter", "2"}},
    {"Kimutatások 3 Cefrekészlet", {"Home Right Right Right Enter", "3"}},
    {"Kimutatások 4 Szeszkészlet", {"Home Right Right Right Enter", "4"}},
    {"Kimutatások 5 Kezelö", {"Home Right Right Right Enter", "5"}},
    {"Segédletek", {"Home Right Right Right Right Enter"}},
    {"Segédletek 1 Listák kezelése", {"Home Right Right Right Right Enter", "1"}},
    // A pop-up inside a form: the customer look-up of a new job's customer
    // code.
    {"Forgalom 1, F1 on a new job's customer",
     {"Home Right Enter", "1", "u", "Enter 20240315 Enter Enter Enter Enter Enter", "F1"},
     false},
};

class MenuWalkTest : public ::testing::TestWithParam<bool> {
 protected:
  dz::testing::TempDir temp_{"dz-menu-walk"};
  const fs::path dir_ = temp_.path();
};

// The pane once nothing has changed on it for a moment.
std::string settled(Tmux& t) {
  std::string last = t.screen();
  for (int i = 0; i < 60; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(120));
    const std::string now = t.screen();
    if (now == last) return now;
    last = now;
  }
  return last;
}

TEST_P(MenuWalkTest, NoFrameIsBrokenBehindAnyMenuItem) {
  if (!have_tmux()) GTEST_SKIP() << "tmux is not installed";
  const bool large = GetParam();
  const int rows = large ? 30 : 25, cols = large ? 96 : 80;
  dz::setup::Options options;
  options.root = dir_ / "root";
  options.year = 2024;
  if (const char* shared = std::getenv("DUREZEZI_SHARED")) {
    options.schemas_from = fs::path(shared) / "schemas" / "osa";
    options.audit_schemas_from = fs::path(shared) / "schemas" / "aea2013";
  }
  const dz::setup::Installation inst = dz::setup::create_installation(options);
  if (large) {
    dz::setup::WorkstationValues values;
    values.large_screen = true;
    dz::setup::change_workstation(inst.root, "01", values);
  }
  const fs::path script = dir_ / "run.sh";
  std::ofstream(script) << "cd '" << inst.year.string() << "' || exit 1\n"
                        << "env -u DUREZEZI_ROOT TERM=xterm-256color LANG=C.UTF-8 LC_ALL=C.UTF-8 '"
                        << program_binary().string() << "' " << inst.where << " " << inst.year_text
                        << "\nsleep 60\n";
  Tmux t(dir_);
  t.tmux("new-session -d -s dz -x " + std::to_string(cols) + " -y " + std::to_string(rows) +
         " \"sh '" + script.string() + "'\"");
  ASSERT_TRUE(t.wait_for("A feldolgozás dátuma: ")) << t.screen();
  t.keys("Enter");
  ASSERT_TRUE(t.wait_for(" Törzsadatok ")) << t.screen();
  const std::string bar = settled(t);
  EXPECT_EQ(frame_faults(grid_of(bar, rows, cols)), "") << bar;

  // The bar's screen without the message row, which shows the highlighted
  // item's help.
  auto above_message_row = [&](const std::string& screen) {
    std::vector<std::u32string> grid = grid_of(screen, rows, cols);
    grid.pop_back();
    return grid;
  };
  const std::vector<std::u32string> bar_frame = above_message_row(bar);
  for (const Item& item : kItems) {
    SCOPED_TRACE(item.name);
    for (const char* step : item.steps) {
      t.keys(step);
      settled(t);
    }
    const std::string shown = t.screen();
    EXPECT_EQ(frame_faults(grid_of(shown, rows, cols)), "") << shown;
    if (!item.left_afterwards) break;
    // Esc one level at a time, and never once more on the bar, which would
    // end the program; a form asks first, and is left with "Igen".
    int escapes = 0;
    for (std::string now = shown; above_message_row(now) != bar_frame; now = settled(t)) {
      ASSERT_LT(escapes++, 5) << now;
      t.keys(now.find("Vissza a menühöz:") != std::string::npos ? "I" : "Escape");
    }
  }
}

INSTANTIATE_TEST_SUITE_P(BothScreens, MenuWalkTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Large" : "Small"; });

}  // namespace
