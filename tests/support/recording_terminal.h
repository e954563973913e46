// An in-memory terminal that keeps what the screen showed each time the
// program waited for a key, so a test can look at what the user saw then.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "term/memory_backend.h"

namespace dz::testing {

class RecordingTerminal : public term::MemoryBackend {
 public:
  using MemoryBackend::MemoryBackend;
  struct Shown {
    std::vector<std::string> rows;  // code page 852
    std::vector<std::string> utf8;  // the same rows as a real terminal shows them
    std::vector<std::vector<term::Attr>> attrs;
    std::string text(int row, int col, int len) const { return rows.at(row).substr(col, len); }
    term::Attr attr(int row, int col) const { return attrs.at(row).at(col); }
    bool has(std::string_view text) const {
      for (const std::string& r : rows)
        if (r.find(text) != std::string::npos) return true;
      return false;
    }
  };
  std::vector<Shown> shown;

  std::optional<term::KeyEvent> read(int timeout_ms) override {
    Shown s;
    for (int r = 0; r < rows(); ++r) {
      s.rows.push_back(row_text(r));
      s.utf8.push_back(row_utf8(r));
      s.attrs.emplace_back();
      for (int c = 0; c < cols(); ++c) s.attrs.back().push_back(attr(r, c));
    }
    shown.push_back(std::move(s));
    return MemoryBackend::read(timeout_ms);
  }
};

}  // namespace dz::testing
