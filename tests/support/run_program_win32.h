// run_program.h with CreateProcessW: the words quoted as the child's C
// runtime splits them back, the outputs into inheritable file handles.
#pragma once

#include <windows.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "support/file_bytes.h"

namespace dz::testing {

inline std::wstring wide_word(const std::string& utf8) {
  const int n =
      ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(n), L'\0');
  ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), n);
  return wide;
}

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
    append_quoted_word(line, wide_word(word));
  }
  // The child takes the environment as it is when it starts.
  std::vector<std::pair<std::wstring, std::wstring>> saved;
  for (const auto& [name, value] : env) {
    const std::wstring wname = wide_word(name);
    const wchar_t* before = ::_wgetenv(wname.c_str());
    saved.emplace_back(wname + L"=", before ? before : L"");
    ::_wputenv((wname + L"=" + wide_word(value)).c_str());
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
  result.out = read_bytes(out);
  result.err = read_bytes(err);
  std::filesystem::remove(out);
  std::filesystem::remove(err);
  return result;
}

}  // namespace dz::testing
