// Renders a laid-out list file as an A4 PDF with real, embedded text.
#pragma once

#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>

#include "layout.h"

namespace dz::kpw {

class PdfError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Writes `doc` to `out` in the font family `font` (a monospaced one is
// expected; Liberation Mono stands in when it is missing). The file
// appears whole or not at all. `on_sheet`, when set, hears of the sheets
// done out of all: 0 before the first, then after each. Throws PdfError.
using SheetReport = std::function<void(int done, int total)>;
void write_pdf(const Document& doc, const std::string& font, const std::string& title,
               const std::filesystem::path& out, const SheetReport& on_sheet = {});

}  // namespace dz::kpw
