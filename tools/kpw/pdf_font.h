// The one font of a list's PDF: a TrueType font embedded whole, whose
// one-byte codes are the list's own bytes in code page 852, so that a
// page's text is the list's text as it stands.
#pragma once

#include "pdf_objects.h"
#include "true_type_font.h"

namespace dz::kpw {

// The Unicode character of a list byte.
char32_t list_character(unsigned char byte);

// Writes `font` and what goes with it into `pdf`; the number of the font
// object the pages name.
int write_list_font(PdfObjects& pdf, const TrueTypeFont& font);

}  // namespace dz::kpw
