// An in-memory terminal that keeps what the screen showed each time the
// program waited for a key, so a test can look at what the user saw then,
// and every text the message row showed, so a test sees the pop-up messages
// that are gone once their key is read.
#pragma once

#include <algorithm>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/text.h"
#include "term/memory_backend.h"

namespace dz::testing {

class RecordingTerminal : public term::MemoryBackend {
 public:
  using MemoryBackend::MemoryBackend;
  struct Shown {
    std::vector<std::string> rows;       // code page 852
    std::vector<std::string> utf8_rows;  // as a real terminal shows them
    std::vector<std::vector<term::Attr>> attrs;
    bool waiting = false;  // the program waited for the key without a time limit
    std::string text(int row, int col, int len) const { return rows.at(row).substr(col, len); }
    const std::string& utf8(int row) const { return utf8_rows.at(row); }
    term::Attr attr(int row, int col) const { return attrs.at(row).at(col); }
    bool has(std::string_view text) const {
      for (const std::string& r : rows)
        if (r.find(text) != std::string::npos) return true;
      return false;
    }
  };
  // The screen at every read of a key.
  std::vector<Shown> shown;
  // Each new text of the message row (the last), trimmed, as presented.
  std::vector<std::string> messages;
  // How often the terminal was handed over to an outside program.
  int suspended = 0;

  // The screens of the reads that waited without a time limit.
  std::vector<Shown> waited() const {
    std::vector<Shown> screens;
    std::copy_if(shown.begin(), shown.end(), std::back_inserter(screens),
                 [](const Shown& s) { return s.waiting; });
    return screens;
  }
  int waits() const { return static_cast<int>(waited().size()); }
  // The message row showed `text` at some time.
  bool showed(std::string_view text) const {
    return std::any_of(messages.begin(), messages.end(),
                       [text](const std::string& m) { return m.find(text) != std::string::npos; });
  }

  std::optional<term::KeyEvent> read(int timeout_ms) override {
    Shown s;
    s.waiting = timeout_ms < 0;
    for (int r = 0; r < rows(); ++r) {
      s.rows.push_back(row_text(r));
      s.utf8_rows.push_back(row_utf8(r));
      s.attrs.emplace_back();
      for (int c = 0; c < cols(); ++c) s.attrs.back().push_back(attr(r, c));
    }
    shown.push_back(std::move(s));
    return MemoryBackend::read(timeout_ms);
  }
  void present(int cursor_row, int cursor_col, term::CursorShape shape) override {
    MemoryBackend::present(cursor_row, cursor_col, shape);
    const std::string row(trim(row_text(rows() - 1)));
    if (!row.empty() && (messages.empty() || messages.back() != row)) messages.push_back(row);
  }
  void suspend() override { ++suspended; }
};

}  // namespace dz::testing
