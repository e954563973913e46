// run_program.h with CreateProcessW: the words quoted as the child's C
// runtime splits them back, the outputs into inheritable file handles.
#pragma once

#include <windows.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "core/wide_text_win32.h"

namespace dz::testing {

inline void append_quoted_word(std::wstring& line, const std::wstring& word) {
  if (!word.empty() && word.find_first_of(L" \t\"") == std::wstring::npos) {
    line += word;
    return;
  }
  line += L'"';
  std::size_t backslashes = 0;
  for (wchar_t c : word) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    if (c == L'"') backslashes = backslashes * 2 + 1;
    line.append(backslashes, L'\\') += c;
    backslashes = 0;
  }
  line.append(backslashes * 2, L'\\') += L'"';
}

inline HANDLE inheritable_file(const std::filesystem::path& file) {
  SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  return ::CreateFileW(file.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                       CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
}

inline ProgramResult run_program(const std::vector<std::string>& argv,
                                 const std::filesystem::path& cwd, const Env& env = {}) {
  const std::filesystem::path out = cwd / ".stdout";
  const std::filesystem::path err = cwd / ".stderr";
  std::wstring line;
  for (const std::string& word : argv) {
    if (!line.empty()) line += L' ';
    append_quoted_word(line, dz::wide_of_utf8(word));
  }
  // The child takes the environment as it is when it starts.
  std::vector<std::pair<std::wstring, std::wstring>> saved;
  for (const auto& [name, value] : env) {
    const std::wstring wname = dz::wide_of_utf8(name);
    const wchar_t* before = ::_wgetenv(wname.c_str());
    saved.emplace_back(wname + L"=", before ? before : L"");
    ::_wputenv((wname + L"=" + dz::wide_of_utf8(value)).c_str());
  }
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = ::GetStdHandle(STD_INPUT_HANDLE);
  startup.hStdOutput = inheritable_file(out);
  startup.hStdError = inheritable_file(err);
  PROCESS_INFORMATION child{};
  ProgramResult result;
  if (::CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr, cwd.c_str(),
                       &startup, &child)) {
    DWORD code = 0;
    ::WaitForSingleObject(child.hProcess, INFINITE);
    if (::GetExitCodeProcess(child.hProcess, &code)) result.status = static_cast<int>(code);
    ::CloseHandle(child.hThread);
    ::CloseHandle(child.hProcess);
  }
  ::CloseHandle(startup.hStdOutput);
  ::CloseHandle(startup.hStdError);
  for (const auto& [assignment, value] : saved) ::_wputenv((assignment + value).c_str());
  take_outputs(result, out, err);
  return result;
}

}  // namespace dz::testing
