// Renders a laid-out list file as an A4 PDF with real, embedded text.
#pragma once

#include <filesystem>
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
// appears whole or not at all. Throws PdfError.
void write_pdf(const Document& doc, const std::string& font, const std::string& title,
               const std::filesystem::path& out);

}  // namespace dz::kpw
