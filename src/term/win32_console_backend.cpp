/*
 * Drives the Windows console directly. The program draws into its own screen buffer, made active
 * on construction and swapped back for the original on suspend() and in the destructor. put()
 * fills a CHAR_INFO array and widens a band of changed rows; present() writes just that band with
 * one WriteConsoleOutputW call and then places the cursor. read() takes input records one at a
 * time, turns key and mouse records into KeyEvents through the console_keys translators, and
 * queues the extra copies a key's repeat count asks for. When the user changes the buffer size, it
 * is set back and a flag is raised that needs_full_redraw() reports once.
 */
#include "term/win32_console_backend.h"

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <deque>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/wide_text_win32.h"
#include "term/console_keys.h"
#include "term/system_backend.h"

namespace dz::term {
namespace {

// Goes through UTF-8 with the same display_char() mapping as the cells, so titles and clipboard
// text show control bytes and box drawing as the screen does.
std::wstring wide_of_cp852(std::string_view cp852) {
  std::string utf8;
  for (char c : cp852) append_utf8(utf8, display_char(c));
  return wide_of_utf8(utf8);
}

// AltGr is reported only for right Alt together with left Ctrl when the key yields a character of
// code 32 or above. A Ctrl+Alt shortcut without a character therefore keeps only its ctrl and alt
// flags.
ConsoleKey console_key(const KEY_EVENT_RECORD& k) {
  const DWORD state = k.dwControlKeyState;
  ConsoleKey key;
  key.virtual_key = k.wVirtualKeyCode;
  key.ch = k.uChar.UnicodeChar;
  key.alt = (state & (LEFT_ALT_PRESSED | RIGHT_ALT_PRESSED)) != 0;
  key.ctrl = (state & (LEFT_CTRL_PRESSED | RIGHT_CTRL_PRESSED)) != 0;
  key.shift = (state & SHIFT_PRESSED) != 0;
  key.alt_gr = (state & RIGHT_ALT_PRESSED) != 0 && (state & LEFT_CTRL_PRESSED) != 0 && key.ch >= 32;
  return key;
}

}  // namespace

struct Win32ConsoleBackend::Impl {
  HANDLE in = INVALID_HANDLE_VALUE;
  HANDLE original = INVALID_HANDLE_VALUE;  // the screen buffer the program found
  HANDLE screen = INVALID_HANDLE_VALUE;    // the program's own
  DWORD original_in_mode = 0;
  int rows = 25, cols = 80;
  std::vector<CHAR_INFO> cells;
  int dirty_top = 0, dirty_bottom = -1;  // rows changed since the last present
  bool redraw = false;
  bool mouse = false;
  std::deque<KeyEvent> pending;  // the repeats of one record

  void set_input_mode() {
    // Keys as keys (Ctrl-C included), the mouse, no quick-edit selection.
    ::SetConsoleMode(in, ENABLE_WINDOW_INPUT | ENABLE_MOUSE_INPUT | ENABLE_EXTENDED_FLAGS);
  }

  // The buffer exactly the console's size, and the window showing all of it.
  void size_screen() {
    // The window is first shrunk to one cell because the console refuses a buffer smaller than its
    // current window. Only after the buffer is resized is the window widened to the whole buffer.
    SMALL_RECT tiny{0, 0, 0, 0};
    ::SetConsoleWindowInfo(screen, TRUE, &tiny);
    ::SetConsoleScreenBufferSize(screen, COORD{static_cast<SHORT>(cols), static_cast<SHORT>(rows)});
    SMALL_RECT window{0, 0, static_cast<SHORT>(cols - 1), static_cast<SHORT>(rows - 1)};
    ::SetConsoleWindowInfo(screen, TRUE, &window);
  }

  // An empty band (bottom below top) becomes the single row; otherwise the band grows to include
  // it. Rows 3 and 7 give the band 3..7, so the rows in between are rewritten too.
  void mark(int row) {
    if (dirty_bottom < dirty_top) {
      dirty_top = dirty_bottom = row;
      return;
    }
    dirty_top = std::min(dirty_top, row);
    dirty_bottom = std::max(dirty_bottom, row);
  }

  // cells holds the whole grid, so the source is position (0, top) inside a buffer of cols by
  // rows, and only rows top..bottom of the screen buffer are written.
  void write_rows(int top, int bottom) {
    if (bottom < top) return;
    SMALL_RECT area{0, static_cast<SHORT>(top), static_cast<SHORT>(cols - 1),
                    static_cast<SHORT>(bottom)};
    ::WriteConsoleOutputW(screen, cells.data(),
                          COORD{static_cast<SHORT>(cols), static_cast<SHORT>(rows)},
                          COORD{0, static_cast<SHORT>(top)}, &area);
  }

  // Only key-down records produce events. With a repeat count of 3, one event is returned and two
  // are queued, and read() hands those out before reading the console again. Mouse records are
  // dropped while the mouse is off or when they fall outside the grid.
  std::optional<KeyEvent> translate(const INPUT_RECORD& record) {
    switch (record.EventType) {
      case KEY_EVENT: {
        const KEY_EVENT_RECORD& k = record.Event.KeyEvent;
        if (!k.bKeyDown) return std::nullopt;
        const auto event = translate_console_key(console_key(k));
        if (!event) return std::nullopt;
        for (WORD i = 1; i < k.wRepeatCount; ++i) pending.push_back(*event);
        return event;
      }
      case MOUSE_EVENT: {
        if (!mouse) return std::nullopt;
        const MOUSE_EVENT_RECORD& m = record.Event.MouseEvent;
        ConsoleMouse click{m.dwButtonState, m.dwEventFlags, m.dwMousePosition.Y,
                           m.dwMousePosition.X};
        if (click.row >= rows || click.col >= cols) return std::nullopt;
        return translate_console_mouse(click);
      }
      case WINDOW_BUFFER_SIZE_EVENT:
        // The user changed the window: the console's size is put back.
        size_screen();
        redraw = true;
        return std::nullopt;
      default:
        return std::nullopt;
    }
  }
};

// GetConsoleMode fails on a handle that is not a console, so it serves as the console check. The
// first resize() sizes the new buffer and marks every row dirty, so the first present() paints the
// whole screen.
Win32ConsoleBackend::Win32ConsoleBackend() : impl_(std::make_unique<Impl>()) {
  Impl& m = *impl_;
  m.in = ::GetStdHandle(STD_INPUT_HANDLE);
  m.original = ::GetStdHandle(STD_OUTPUT_HANDLE);
  if (m.in == INVALID_HANDLE_VALUE || m.in == nullptr ||
      !::GetConsoleMode(m.in, &m.original_in_mode))
    throw std::runtime_error("the program needs a console window");
  m.screen =
      ::CreateConsoleScreenBuffer(GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                  nullptr, CONSOLE_TEXTMODE_BUFFER, nullptr);
  if (m.screen == INVALID_HANDLE_VALUE)
    throw std::runtime_error("the console cannot be used for the screen");
  ::SetConsoleActiveScreenBuffer(m.screen);
  m.set_input_mode();
  resize(m.rows, m.cols);
}

// Input mode and the original buffer are restored before the program's own buffer is closed, so
// the console shows again what it showed before.
Win32ConsoleBackend::~Win32ConsoleBackend() {
  Impl& m = *impl_;
  ::SetConsoleMode(m.in, m.original_in_mode);
  if (m.original != INVALID_HANDLE_VALUE) ::SetConsoleActiveScreenBuffer(m.original);
  ::CloseHandle(m.screen);
}

// Blank cells take kDefaultAttr directly as the console attribute. The whole grid is marked dirty,
// so the next present() rewrites it all.
void Win32ConsoleBackend::resize(int rows, int cols) {
  Impl& m = *impl_;
  m.rows = rows;
  m.cols = cols;
  CHAR_INFO blank{};
  blank.Char.UnicodeChar = L' ';
  blank.Attributes = kDefaultAttr;
  m.cells.assign(static_cast<std::size_t>(rows) * cols, blank);
  m.size_screen();
  m.dirty_top = 0;
  m.dirty_bottom = rows - 1;
}

void Win32ConsoleBackend::put(int row, int col, const Cell& cell) {
  Impl& m = *impl_;
  if (row < 0 || row >= m.rows || col < 0 || col >= m.cols) return;
  CHAR_INFO& c = m.cells[static_cast<std::size_t>(row) * m.cols + col];
  c.Char.UnicodeChar = static_cast<WCHAR>(display_char(cell.ch));
  c.Attributes = cell.attr;  // the PC attribute is the console's
  m.mark(row);
}

// The dirty band is written and emptied before the cursor is set. A cursor outside the grid is
// hidden whatever the shape; the insert shape fills 50 percent of the cell, the others 15.
void Win32ConsoleBackend::present(int cursor_row, int cursor_col, CursorShape shape) {
  Impl& m = *impl_;
  m.write_rows(m.dirty_top, m.dirty_bottom);
  m.dirty_top = 0;
  m.dirty_bottom = -1;
  const bool inside =
      cursor_row >= 0 && cursor_row < m.rows && cursor_col >= 0 && cursor_col < m.cols;
  CONSOLE_CURSOR_INFO cursor{};
  cursor.bVisible = shape != CursorShape::kHidden && inside;
  cursor.dwSize = shape == CursorShape::kInsert ? 50 : 15;
  ::SetConsoleCursorInfo(m.screen, &cursor);
  if (cursor.bVisible)
    ::SetConsoleCursorPosition(
        m.screen, COORD{static_cast<SHORT>(cursor_col), static_cast<SHORT>(cursor_row)});
}

// Reading the flag clears it, so each size change or resume() leads to one full redraw.
bool Win32ConsoleBackend::needs_full_redraw() {
  const bool redraw = impl_->redraw;
  impl_->redraw = false;
  return redraw;
}

// A negative timeout waits without limit and zero polls. A positive timeout sets one deadline for
// every record read, so records that produce no event do not restart the wait: with 100 ms and an
// ignored mouse record after 40 ms, the next wait is about 60 ms.
std::optional<KeyEvent> Win32ConsoleBackend::read(int timeout_ms) {
  Impl& m = *impl_;
  const ULONGLONG deadline = ::GetTickCount64() + static_cast<ULONGLONG>(std::max(timeout_ms, 0));
  for (;;) {
    if (!m.pending.empty()) {
      const KeyEvent e = m.pending.front();
      m.pending.pop_front();
      return e;
    }
    DWORD wait = INFINITE;
    if (timeout_ms >= 0) {
      const ULONGLONG now = ::GetTickCount64();
      wait = now >= deadline ? 0 : static_cast<DWORD>(deadline - now);
    }
    if (::WaitForSingleObject(m.in, wait) != WAIT_OBJECT_0) return std::nullopt;
    INPUT_RECORD record;
    DWORD n = 0;
    if (!::ReadConsoleInputW(m.in, &record, 1, &n) || n == 0) return std::nullopt;
    if (auto e = m.translate(record)) return e;
    // When polling, the loop goes on only while records remain unread, so a poll returns as soon
    // as the input is empty.
    if (timeout_ms == 0 && m.pending.empty()) {
      DWORD waiting = 0;
      if (!::GetNumberOfConsoleInputEvents(m.in, &waiting) || waiting == 0) return std::nullopt;
    }
  }
}

// Drops both the queued key repeats and the console's unread records.
void Win32ConsoleBackend::discard_typeahead() {
  impl_->pending.clear();
  ::FlushConsoleInputBuffer(impl_->in);
}

void Win32ConsoleBackend::enable_mouse(bool on) {
  impl_->mouse = on;
}

void Win32ConsoleBackend::beep() {
  ::MessageBeep(MB_OK);
}

// Ticks become milliseconds at 18.2 per second: 18 ticks give 18000 / 18.2, about 989 ms.
void Win32ConsoleBackend::tone(int hz, int ticks) {
  // The tone of a PC speaker: 37 to 32767 Hz, ticks of the 18.2 Hz clock.
  if (hz < 37 || hz > 32767) return beep();
  ::Beep(static_cast<DWORD>(hz), static_cast<DWORD>(ticks * 1000 / 18.2));
}

void Win32ConsoleBackend::set_title(std::string_view cp852) {
  ::SetConsoleTitleW(wide_of_cp852(cp852).c_str());
}

// The copy includes the terminating null. Once SetClipboardData accepts the memory the system owns
// it, so the memory is freed here only when that call or the lock fails.
void Win32ConsoleBackend::set_clipboard(std::string_view cp852) {
  const std::wstring text = wide_of_cp852(cp852);
  if (!::OpenClipboard(nullptr)) return;
  ::EmptyClipboard();
  const std::size_t bytes = (text.size() + 1) * sizeof(wchar_t);
  if (HGLOBAL memory = ::GlobalAlloc(GMEM_MOVEABLE, bytes)) {
    if (void* p = ::GlobalLock(memory)) {
      std::memcpy(p, text.c_str(), bytes);
      ::GlobalUnlock(memory);
      if (!::SetClipboardData(CF_UNICODETEXT, memory)) ::GlobalFree(memory);
    } else {
      ::GlobalFree(memory);
    }
  }
  ::CloseClipboard();
}

// Hands the console back in the state the program found it but keeps the program's buffer open, so
// resume() can make it active again.
void Win32ConsoleBackend::suspend() {
  Impl& m = *impl_;
  ::SetConsoleMode(m.in, m.original_in_mode);
  ::SetConsoleActiveScreenBuffer(m.original);
}

// The window may have changed in the meantime, so the buffer is sized again, stale key repeats are
// dropped, and a full redraw is requested.
void Win32ConsoleBackend::resume() {
  Impl& m = *impl_;
  ::SetConsoleActiveScreenBuffer(m.screen);
  m.set_input_mode();
  m.size_screen();
  m.pending.clear();
  m.redraw = true;
}

// On Windows builds the system back end is this console one, and constructing it throws when the
// process has no console.
std::unique_ptr<Backend> make_system_backend() {
  return std::make_unique<Win32ConsoleBackend>();
}

}  // namespace dz::term
