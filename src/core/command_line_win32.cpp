/*
 * Ignores argc and argv and splits the wide command line instead. It skips entry 0, the program's
 * name, converts the rest to UTF-8 and frees the array; a failed split yields no arguments.
 */
#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

#include "core/command_line.h"
#include "core/wide_text_win32.h"

namespace dz {

std::vector<std::string> utf8_arguments(int, char**) {
  int count = 0;
  wchar_t** wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
  std::vector<std::string> args;
  for (int i = 1; wide && i < count; ++i) args.push_back(utf8_of_wide(wide[i]));
  if (wide) ::LocalFree(wide);
  return args;
}

}  // namespace dz
