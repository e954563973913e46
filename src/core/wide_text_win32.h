// UTF-8 and the UTF-16 that Windows' wide functions take, for the Windows
// files of the platform layer.
#pragma once

#include <string>
#include <string_view>

namespace dz {

// Invalid UTF-8 becomes U+FFFD; nothing throws.
std::wstring wide_of_utf8(std::string_view utf8);
std::string utf8_of_wide(std::wstring_view wide);

// The message Windows has for an error code (GetLastError), in UTF-8.
std::string windows_error_text(unsigned long code);

}  // namespace dz
