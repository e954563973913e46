// Text conversion on Windows: the system's code pages, through UTF-16.
#include <windows.h>

#include "core/encoding_name.h"
#include "core/text.h"
#include "core/utf8_sequence.h"

namespace dz {
namespace {

UINT code_page(Encoding e) {
  switch (e) {
    case Encoding::kCp852:
      return 852;
    case Encoding::kUtf8:
      return CP_UTF8;
    case Encoding::kCp1250:
      return 1250;
  }
  return CP_UTF8;
}

[[noreturn]] void refuse(Encoding from, Encoding to) {
  throw ConversionError(std::string("text cannot be converted from ") + encoding_name(from) +
                        " to " + encoding_name(to));
}

// Appends the UTF-16 of `text`; false when a byte sequence is not a
// character of the code page.
bool append_wide(std::wstring& out, std::string_view text, UINT cp) {
  if (text.empty()) return true;
  const int size = static_cast<int>(text.size());
  const int n = ::MultiByteToWideChar(cp, MB_ERR_INVALID_CHARS, text.data(), size, nullptr, 0);
  if (n <= 0) return false;
  const std::size_t at = out.size();
  out.resize(at + static_cast<std::size_t>(n));
  ::MultiByteToWideChar(cp, MB_ERR_INVALID_CHARS, text.data(), size, out.data() + at, n);
  return true;
}

std::wstring to_wide(std::string_view text, Encoding from, Encoding to, bool lossy) {
  const UINT cp = code_page(from);
  std::wstring wide;
  if (append_wide(wide, text, cp)) return wide;
  if (!lossy) refuse(from, to);
  // Character by character, each one that is not a character becoming '?'.
  wide.clear();
  while (!text.empty()) {
    const std::size_t n = from == Encoding::kUtf8 ? utf8_char_length(text.data(), text.size()) : 1;
    if (!append_wide(wide, text.substr(0, n), cp)) wide.push_back(L'?');
    text.remove_prefix(n);
  }
  return wide;
}

std::string from_wide(const std::wstring& wide, Encoding from, Encoding to, bool lossy) {
  if (wide.empty()) return {};
  const UINT cp = code_page(to);
  const int size = static_cast<int>(wide.size());
  // UTF-8 holds every character; a code page counts the ones it lacks.
  const DWORD flags = to == Encoding::kUtf8 ? 0 : WC_NO_BEST_FIT_CHARS;
  BOOL lacking = FALSE;
  BOOL* lacking_out = to == Encoding::kUtf8 ? nullptr : &lacking;
  const char* fill = to == Encoding::kUtf8 ? nullptr : "?";
  const int n = ::WideCharToMultiByte(cp, flags, wide.data(), size, nullptr, 0, fill, lacking_out);
  if (n <= 0) refuse(from, to);
  if (lacking && !lossy) refuse(from, to);
  std::string out(static_cast<std::size_t>(n), '\0');
  ::WideCharToMultiByte(cp, flags, wide.data(), size, out.data(), n, fill, nullptr);
  return out;
}

}  // namespace

std::string convert(std::string_view text, Encoding from, Encoding to, bool lossy) {
  if (from == to) return std::string(text);
  return from_wide(to_wide(text, from, to, lossy), from, to, lossy);
}

}  // namespace dz
