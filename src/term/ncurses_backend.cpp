/*
 * Draws the console through the ncurses wide-character calls and reads keys with them. A copy of
 * every cell sent is kept, so check_size can draw the whole screen again after a resize or a
 * resume, or show a message instead while the window is smaller than the console. Keys from
 * wget_wch are translated into the program's codes, and extra key sequences are registered for
 * terminals whose description lacks them. The title and the clipboard go out as raw escape
 * sequences after the pending drawing is flushed. The constructor sets the locale, creates the
 * screen and sets the input modes before anything else runs.
 */
#include "term/ncurses_backend.h"

#ifndef _XOPEN_SOURCE_EXTENDED
// The wide-character calls used here (cchar_t, setcchar, wget_wch) are declared only with this
// defined before curses.h is included.
#define _XOPEN_SOURCE_EXTENDED 1
#endif
#include <curses.h>
#include <langinfo.h>
#include <term.h>

#include <algorithm>
#include <cctype>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <vector>

#include "core/cp852.h"
#include "core/text.h"
#include "term/small_window.h"
#include "term/system_backend.h"

// term.h defines these as macros over the terminfo tables; they clash with
// ordinary names below.
#undef lines
#undef columns
#undef tone

namespace dz::term {
namespace {

// PC colour order (blue = 1, red = 4) to the terminal's (red = 1, blue = 4).
constexpr short kCursesColor[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                                   COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

// Each byte becomes the code point it is displayed as, encoded in UTF-8.
std::string utf8_of(std::string_view cp852) {
  std::string out;
  for (char c : cp852) append_utf8(out, display_char(c));
  return out;
}

// Standard base64 with '=' padding, used for the clipboard sequence.
std::string base64(std::string_view data) {
  static constexpr char kAlphabet[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  std::size_t i = 0;
  for (; i + 2 < data.size(); i += 3) {
    const unsigned v = (static_cast<unsigned char>(data[i]) << 16) |
                       (static_cast<unsigned char>(data[i + 1]) << 8) |
                       static_cast<unsigned char>(data[i + 2]);
    for (int s = 18; s >= 0; s -= 6) out += kAlphabet[(v >> s) & 63];
  }
  // One or two bytes are left over. Two bytes give three characters and one '=', and one byte
  // gives two characters and "==". Five bytes in all give 4 + 4 = 8 characters.
  if (i < data.size()) {
    unsigned v = static_cast<unsigned char>(data[i]) << 16;
    if (i + 1 < data.size()) v |= static_cast<unsigned char>(data[i + 1]) << 8;
    out += kAlphabet[(v >> 18) & 63];
    out += kAlphabet[(v >> 12) & 63];
    out += i + 1 < data.size() ? kAlphabet[(v >> 6) & 63] : '=';
    out += '=';
  }
  return out;
}

// Makes sure the C library reads and writes UTF-8, which the cells need.
void use_utf8_locale() {
  // The environment's locale comes first. If its code set is not UTF-8, two common UTF-8 locales
  // are tried in turn, and if neither exists the locale stays as it was.
  std::setlocale(LC_CTYPE, "");
  if (std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0) return;
  if (!std::setlocale(LC_CTYPE, "C.UTF-8")) std::setlocale(LC_CTYPE, "en_US.UTF-8");
}

}  // namespace

// The state shared by the backend's methods and by key translation lives here.
struct NcursesBackend::Impl {
  Options options;
  std::FILE* out = nullptr;
  std::FILE* in = nullptr;
  SCREEN* screen = nullptr;
  int rows = 25, cols = 80;
  std::vector<Cell> cells;   // what the console sent, to draw again after a resize
  bool wide_colors = false;  // 16 colours and a pair for each attribute
  bool too_small = false;
  // Where the program last put the cursor, to put it back once the window
  // is big enough again.
  int cursor_row = -1, cursor_col = -1;
  CursorShape cursor_shape = CursorShape::kHidden;
  bool mouse = false;
  bool xterm_like = false;
  // Codes ncurses gives to keys it knows only by their terminfo names.
  int ctrl_pgup = -1, ctrl_pgdn = -1, ctrl_home = -1, ctrl_end = -1, ctrl_left = -1,
      ctrl_right = -1;
  // Marks the colour pairs already given to init_pair, so each is set up once. It has 256 or 64
  // entries, and is empty without colours, when pair_for is never called.
  std::vector<bool> pair_ready;

  // Light grey on black always comes out as pair 0.
  short pair_for(Attr a) {
    const int fg = foreground(a), bg = background(a);
    short pair;
    if (wide_colors) {
      // Light grey on black is pair 0 (the assumed default colours).
      pair = static_cast<short>(a ^ kDefaultAttr);
      if (pair != 0 && !pair_ready[pair]) {
        init_pair(pair, static_cast<short>(kCursesColor[fg & 7] + (fg & 8)),
                  static_cast<short>(kCursesColor[bg & 7] + (bg & 8)));
        pair_ready[pair] = true;
      }
    } else {
      // Narrow colours: bright white on blue (fg 15, bg 1) gives 1 * 8 + (7 - 7) = 8, and draw
      // adds bold for the bright bit. Grey on black (fg 7, bg 0) gives pair 0.
      pair = static_cast<short>((bg & 7) * 8 + (7 - (fg & 7)));
      if (pair != 0 && pair < COLOR_PAIRS && !pair_ready[pair]) {
        init_pair(pair, kCursesColor[fg & 7], kCursesColor[bg & 7]);
        pair_ready[pair] = true;
      }
      // Pairs the terminal cannot hold fall back to the default colours.
      if (pair >= COLOR_PAIRS) pair = 0;
    }
    return pair;
  }

  // Writes one stored cell into stdscr without refreshing; put, present and check_size flush it to
  // the terminal.
  void draw(int row, int col) {
    const Cell& c = cells[static_cast<std::size_t>(row) * cols + col];
    wchar_t wc[2] = {static_cast<wchar_t>(display_char(c.ch)), 0};
    attr_t attrs = A_NORMAL;
    if (!wide_colors && (foreground(c.attr) & 8)) attrs |= A_BOLD;
    cchar_t cc;
    setcchar(&cc, wc, attrs, has_colors() ? pair_for(c.attr) : 0, nullptr);
    mvwadd_wch(stdscr, row, col, &cc);
  }

  // Called at construction, after resize(), on KEY_RESIZE and in resume(). It clears the window,
  // draws either the message or every stored cell, and flushes. The cursor stays hidden while the
  // window is too small.
  void check_size() {
    too_small = LINES < rows || COLS < cols;
    werase(stdscr);
    if (too_small) {
      const auto message = small_window_message(cols, rows, COLS, LINES);
      const int top = std::max(0, (LINES - static_cast<int>(message.size())) / 2);
      for (std::size_t i = 0; i < message.size(); ++i)
        mvwaddstr(stdscr, top + static_cast<int>(i), 0, message[i].c_str());
      curs_set(0);
    } else {
      for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) draw(r, c);
      place_cursor();
    }
    wnoutrefresh(stdscr);
    doupdate();
  }

  // The cursor starts at -1,-1, so it stays hidden until present() gives a position inside the
  // console. The insert shape uses the very visible cursor.
  void place_cursor() {
    const bool inside =
        cursor_row >= 0 && cursor_row < rows && cursor_col >= 0 && cursor_col < cols;
    if (cursor_shape == CursorShape::kHidden || !inside) {
      curs_set(0);
    } else {
      wmove(stdscr, cursor_row, cursor_col);
      curs_set(cursor_shape == CursorShape::kInsert ? 2 : 1);
    }
  }

  // Writes an escape sequence the terminal understands but ncurses does not
  // know (title, clipboard).
  void raw_write(const std::string& seq) {
    // Pending drawing is flushed first so that the sequence follows it in the output stream.
    wnoutrefresh(stdscr);
    doupdate();
    std::fputs(seq.c_str(), out);
    std::fflush(out);
  }

  // Terminals often send the sequences of a relative of the terminal type
  // they claim (a multiplexer, a remote session), so the usual ones are
  // understood as well when the terminal description lacks them.
  void define_common_sequences() {
    struct Sequence {
      const char* bytes;
      int code;
    };
    const Sequence common[] = {
        {"\033[1~", KEY_HOME},   {"\033[7~", KEY_HOME},   {"\033[H", KEY_HOME},
        {"\033OH", KEY_HOME},    {"\033[4~", KEY_END},    {"\033[8~", KEY_END},
        {"\033[F", KEY_END},     {"\033OF", KEY_END},     {"\033[2~", KEY_IC},
        {"\033[3~", KEY_DC},     {"\033[5~", KEY_PPAGE},  {"\033[6~", KEY_NPAGE},
        {"\033[A", KEY_UP},      {"\033[B", KEY_DOWN},    {"\033[C", KEY_RIGHT},
        {"\033[D", KEY_LEFT},    {"\033OA", KEY_UP},      {"\033OB", KEY_DOWN},
        {"\033OC", KEY_RIGHT},   {"\033OD", KEY_LEFT},    {"\033OP", KEY_F(1)},
        {"\033OQ", KEY_F(2)},    {"\033OR", KEY_F(3)},    {"\033OS", KEY_F(4)},
        {"\033[11~", KEY_F(1)},  {"\033[12~", KEY_F(2)},  {"\033[13~", KEY_F(3)},
        {"\033[14~", KEY_F(4)},  {"\033[15~", KEY_F(5)},  {"\033[17~", KEY_F(6)},
        {"\033[18~", KEY_F(7)},  {"\033[19~", KEY_F(8)},  {"\033[20~", KEY_F(9)},
        {"\033[21~", KEY_F(10)}, {"\033[23~", KEY_F(11)}, {"\033[24~", KEY_F(12)},
        {"\033[[A", KEY_F(1)},   {"\033[[B", KEY_F(2)},   {"\033[[C", KEY_F(3)},
        {"\033[[D", KEY_F(4)},   {"\033[[E", KEY_F(5)},   {"\033[Z", KEY_BTAB},
    };
    // Only sequences with no key bound yet are defined, so the terminal description wins where it
    // has them.
    for (const Sequence& s : common)
      if (key_defined(s.bytes) == 0) define_key(s.bytes, s.code);
    // Ctrl with the paging and moving keys, in the xterm way.
    int next_code = KEY_MAX + 1;
    // Runs only when the terminfo name was not found (code < 0) and the sequence is unbound. It
    // takes the first code above KEY_MAX that keybound reports free, freeing the strings keybound
    // returns.
    auto ctrl_key = [&](int& code, const char* bytes) {
      if (code < 0 && key_defined(bytes) == 0) {
        for (char* taken; (taken = keybound(next_code, 0)) != nullptr; ++next_code)
          std::free(taken);
        define_key(bytes, next_code);
        code = next_code++;
      }
    };
    ctrl_key(ctrl_pgup, "\033[5;5~");
    ctrl_key(ctrl_pgdn, "\033[6;5~");
    ctrl_key(ctrl_home, "\033[1;5H");
    ctrl_key(ctrl_end, "\033[1;5F");
    ctrl_key(ctrl_left, "\033[1;5D");
    ctrl_key(ctrl_right, "\033[1;5C");
  }

  // The key code of a terminfo extended key name ("kNXT5" is Ctrl-PgDn).
  int extended_key(const char* name) {
    // tigetstr gives null for an absent capability and -1 for one that is not a string; both count
    // as not found.
    const char* seq = tigetstr(const_cast<char*>(name));
    if (seq == nullptr || seq == reinterpret_cast<char*>(-1)) return -1;
    const int code = key_defined(seq);
    return code > 0 ? code : -1;
  }

  std::optional<KeyEvent> translate(int status, wint_t wch) {
    if (status == KEY_CODE_YES) {
      const int k = static_cast<int>(wch);
      switch (k) {
        case KEY_UP:
          return KeyEvent{key::kUp};
        case KEY_DOWN:
          return KeyEvent{key::kDown};
        case KEY_LEFT:
          return KeyEvent{key::kLeft};
        case KEY_RIGHT:
          return KeyEvent{key::kRight};
        case KEY_HOME:
        // Keypad and editing key codes are taken as the nearest moving key as well, so each of
        // these codes also yields Home, End or a page key.
        case KEY_FIND:
        case KEY_A1:
          return KeyEvent{key::kHome};
        case KEY_END:
        case KEY_SELECT:
        case KEY_C1:
          return KeyEvent{key::kEnd};
        case KEY_PPAGE:
        case KEY_A3:
          return KeyEvent{key::kPgUp};
        case KEY_NPAGE:
        case KEY_C3:
          return KeyEvent{key::kPgDn};
        case KEY_IC:
          return KeyEvent{key::kIns};
        case KEY_DC:
          return KeyEvent{key::kDel};
        case KEY_BACKSPACE:
          return KeyEvent{key::kBackspace};
        case KEY_ENTER:
          return KeyEvent{key::kEnter};
        case KEY_BTAB:
          return KeyEvent{key::kShiftTab};
        case KEY_MOUSE: {
          MEVENT ev;
          // getmouse runs before the mouse check, so an event is taken from ncurses even while
          // clicks are not allowed.
          if (getmouse(&ev) != OK || !mouse) return std::nullopt;
          Key mk = key::kNone;
          if (ev.bstate & BUTTON1_DOUBLE_CLICKED)
            mk = key::kMouseDouble;
          else if (ev.bstate & (BUTTON1_CLICKED | BUTTON1_PRESSED))
            mk = key::kMouseLeft;
          else if (ev.bstate & (BUTTON3_CLICKED | BUTTON3_PRESSED))
            mk = key::kMouseRight;
          // Clicks below or right of the console, in a window larger than it, are dropped.
          if (mk == key::kNone || ev.y >= rows || ev.x >= cols) return std::nullopt;
          return KeyEvent{mk, ev.y, ev.x};
        }
        default:
          break;
      }
      if (k >= KEY_F(1) && k <= KEY_F(12)) return KeyEvent{key::fn(k - KEY_F(1) + 1)};
      if (k == ctrl_pgup) return KeyEvent{key::kCtrlPgUp};
      if (k == ctrl_pgdn) return KeyEvent{key::kCtrlPgDn};
      if (k == ctrl_home) return KeyEvent{key::kCtrlHome};
      if (k == ctrl_end) return KeyEvent{key::kCtrlEnd};
      if (k == ctrl_left) return KeyEvent{key::kCtrlLeft};
      if (k == ctrl_right) return KeyEvent{key::kCtrlRight};
      return std::nullopt;
    }
    const char32_t cp = static_cast<char32_t>(wch);
    switch (cp) {
      case '\r':
      case '\n':
        return KeyEvent{key::kEnter};
      case '\t':
        return KeyEvent{key::kTab};
      case 8:
      case 127:
        return KeyEvent{key::kBackspace};
      case 27: {
        // Alt + letter arrives as Esc and the letter at once.
        wint_t next;
        // The timeout is set to 0 to look at what follows without waiting; read() sets its own
        // timeout again before each read. Anything other than an ASCII letter is pushed back to be
        // read next.
        wtimeout(stdscr, 0);
        const int s = wget_wch(stdscr, &next);
        if (s == OK && next < 128 && std::isalpha(static_cast<int>(next)))
          return KeyEvent{key::alt(static_cast<char>(next))};
        if (s != ERR) unget_wch(static_cast<wchar_t>(next));
        return KeyEvent{key::kEsc};
      }
      default:
        break;
    }
    // Only codes not handled above reach here, so 13 is an Enter rather than Ctrl-M, and 20 gives
    // kCtrlT.
    if (cp >= 1 && cp <= 26) return KeyEvent{key::ctrl(static_cast<char>('a' + cp - 1))};
    if (cp < 32) return std::nullopt;
    const int b = cp852_detail::byte_of(cp);
    if (b < 32) return std::nullopt;  // a character code page 852 cannot hold
    return KeyEvent{static_cast<Key>(b)};
  }
};

NcursesBackend::NcursesBackend(Options options) : impl_(std::make_unique<Impl>()) {
  Impl& m = *impl_;
  m.options = std::move(options);
  m.out = m.options.out ? m.options.out : stdout;
  m.in = m.options.in ? m.options.in : stdin;
  use_utf8_locale();
  const char* term = m.options.term.empty() ? nullptr : m.options.term.c_str();
  // The locale must be set before newterm so that ncurses reads and writes UTF-8.
  m.screen = newterm(term, m.out, m.in);
  if (!m.screen) throw std::runtime_error("the terminal cannot be used for the screen");
  set_term(m.screen);
  set_escdelay(m.options.esc_delay_ms);
  raw();  // the break key must not stop the program
  noecho();
  nonl();
  keypad(stdscr, TRUE);
  meta(stdscr, TRUE);
  // A press and release within 200 ms count as a click.
  mouseinterval(200);
  if (has_colors()) {
    start_color();
    // Wide colours need 16 colours and 256 pairs; otherwise only the 64 pairs of eight colours are
    // used.
    m.wide_colors = COLORS >= 16 && COLOR_PAIRS >= 256;
    // Makes pair 0 white on black, matching pair_for, which gives the default attribute pair 0.
    if (m.wide_colors) assume_default_colors(COLOR_WHITE, COLOR_BLACK);
    m.pair_ready.assign(static_cast<std::size_t>(m.wide_colors ? 256 : 64), false);
  }
  const char* name = termname();
  const std::string t = name ? name : "";
  // Matching terminal names by prefix selects the xterm escape sequences for the title and the
  // clipboard.
  m.xterm_like = t.rfind("xterm", 0) == 0 || t.rfind("tmux", 0) == 0 || t.rfind("screen", 0) == 0 ||
                 t.rfind("rxvt", 0) == 0 || t.find("kitty") != std::string::npos;
  // These run before define_common_sequences, so its xterm fallback is used only for the Ctrl keys
  // not found here.
  m.ctrl_pgup = m.extended_key("kPRV5");
  m.ctrl_pgdn = m.extended_key("kNXT5");
  m.ctrl_home = m.extended_key("kHOM5");
  m.ctrl_end = m.extended_key("kEND5");
  m.ctrl_left = m.extended_key("kLFT5");
  m.ctrl_right = m.extended_key("kRIT5");
  m.define_common_sequences();
  m.cells.assign(static_cast<std::size_t>(m.rows) * m.cols, Cell{});
  m.check_size();
}

NcursesBackend::~NcursesBackend() {
  // Selects this screen first so that endwin and delscreen act on it.
  set_term(impl_->screen);
  endwin();
  delscreen(impl_->screen);
}

void NcursesBackend::resize(int rows, int cols) {
  impl_->rows = rows;
  impl_->cols = cols;
  impl_->cells.assign(static_cast<std::size_t>(rows) * cols, Cell{});
  impl_->check_size();
}

void NcursesBackend::put(int row, int col, const Cell& cell) {
  Impl& m = *impl_;
  // Cells outside the console are dropped. While the window is too small a cell is only stored,
  // and check_size draws it later.
  if (row < 0 || row >= m.rows || col < 0 || col >= m.cols) return;
  m.cells[static_cast<std::size_t>(row) * m.cols + col] = cell;
  if (!m.too_small) m.draw(row, col);
}

void NcursesBackend::present(int cursor_row, int cursor_col, CursorShape shape) {
  Impl& m = *impl_;
  m.cursor_row = cursor_row;
  m.cursor_col = cursor_col;
  m.cursor_shape = shape;
  // The cursor is stored even when the window is too small, so it returns when the window grows.
  if (!m.too_small) m.place_cursor();
  wnoutrefresh(stdscr);
  doupdate();
}

bool NcursesBackend::needs_full_redraw() {
  return false;
}

std::optional<KeyEvent> NcursesBackend::read(int timeout_ms) {
  Impl& m = *impl_;
  for (;;) {
    wtimeout(stdscr, timeout_ms);
    wint_t wch = 0;
    const int status = wget_wch(stdscr, &wch);
    if (status == ERR) return std::nullopt;
    // A resize redraws the screen and the wait starts over with the full timeout.
    if (status == KEY_CODE_YES && wch == KEY_RESIZE) {
      m.check_size();
      continue;
    }
    // While the window is too small nothing can be seen, so keys are not taken.
    if (m.too_small) continue;
    if (std::optional<KeyEvent> e = m.translate(status, wch)) return e;
    // With timeout 0 an untranslatable key ends the look. Otherwise the loop reads again with the
    // timeout started afresh.
    if (timeout_ms == 0) return std::nullopt;
  }
}

void NcursesBackend::discard_typeahead() {
  flushinp();
}

void NcursesBackend::enable_mouse(bool on) {
  impl_->mouse = on;
  // Only clicks are asked for, although translate also accepts press events.
  mousemask(on ? (BUTTON1_CLICKED | BUTTON1_DOUBLE_CLICKED | BUTTON3_CLICKED) : 0, nullptr);
}

void NcursesBackend::beep() {
  ::beep();
}

// The pitch and length are not used; a tone is a plain bell.
void NcursesBackend::tone(int, int) {
  ::beep();
}

void NcursesBackend::set_title(std::string_view cp852) {
  Impl& m = *impl_;
  const std::string title = utf8_of(cp852);
  // The terminfo status-line strings are used when both exist. Otherwise xterm-like terminals get
  // the xterm title sequence, and any other terminal gets no title.
  const char* tsl = tigetstr(const_cast<char*>("tsl"));
  const char* fsl = tigetstr(const_cast<char*>("fsl"));
  const bool has_tsl =
      tsl && tsl != reinterpret_cast<char*>(-1) && fsl && fsl != reinterpret_cast<char*>(-1);
  if (has_tsl) {
    m.raw_write(std::string(tsl) + title + fsl);
  } else if (m.xterm_like) {
    m.raw_write("\033]0;" + title + "\007");
  }
}

void NcursesBackend::set_clipboard(std::string_view cp852) {
  // The xterm clipboard sequence carries the text as base64 of UTF-8; other terminals are not sent
  // anything.
  if (impl_->xterm_like) impl_->raw_write("\033]52;c;" + base64(utf8_of(cp852)) + "\007");
}

void NcursesBackend::suspend() {
  // The program's terminal modes are saved before endwin so that resume() can bring them back.
  def_prog_mode();
  endwin();
}

void NcursesBackend::resume() {
  reset_prog_mode();
  // clearok makes the next refresh repaint the whole terminal, and check_size draws every stored
  // cell again.
  clearok(curscr, TRUE);
  impl_->check_size();
}

std::unique_ptr<Backend> make_system_backend() {
  return std::make_unique<NcursesBackend>();
}

}  // namespace dz::term
