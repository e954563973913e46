// Outside programs on Windows: CreateProcessW without a shell, the command
// line quoted so that the child's C runtime splits it back into the very
// same words; Ctrl-C and Ctrl-Break ignored here while the child runs.
// A batch file has no runtime of its own: the command interpreter runs it,
// each word in double quotes, and a word it would still expand or split
// inside them is refused before anything starts.
#include <windows.h>

#include <iterator>
#include <optional>
#include <string_view>
#include <utility>

#include "core/process_platform.h"
#include "core/utf8_path.h"
#include "core/wide_text_win32.h"

namespace dz {

namespace fs = std::filesystem;

namespace {

class Handle {
 public:
  Handle() = default;
  explicit Handle(HANDLE h) : h_(h) {}
  ~Handle() { reset(); }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  HANDLE get() const { return h_; }
  void reset(HANDLE h = nullptr) {
    if (h_ && h_ != INVALID_HANDLE_VALUE) ::CloseHandle(h_);
    h_ = h;
  }

 private:
  HANDLE h_ = nullptr;
};

class IgnoreConsoleBreaks {
 public:
  IgnoreConsoleBreaks() { ::SetConsoleCtrlHandler(nullptr, TRUE); }
  ~IgnoreConsoleBreaks() { ::SetConsoleCtrlHandler(nullptr, FALSE); }
  IgnoreConsoleBreaks(const IgnoreConsoleBreaks&) = delete;
  IgnoreConsoleBreaks& operator=(const IgnoreConsoleBreaks&) = delete;
};

// One word as the C runtime's command-line parser reads it back: quoted
// when it holds a blank or a quote or is empty, a quote escaped, and the
// backslashes before a quote (or before the closing quote) doubled.
void append_quoted(std::wstring& line, std::wstring_view word) {
  if (!word.empty() && word.find_first_of(L" \t\n\v\"") == std::wstring_view::npos) {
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
    line.append(backslashes, L'\\');
    backslashes = 0;
    line += c;
  }
  line.append(backslashes * 2, L'\\');
  line += L'"';
}

std::wstring command_line(const fs::path& program, const std::vector<std::string>& args) {
  std::wstring line;
  append_quoted(line, program.wstring());
  for (const std::string& arg : args) {
    line += L' ';
    append_quoted(line, wide_of_utf8(arg));
  }
  return line;
}

bool same_name(std::wstring_view a, std::wstring_view b) {
  return ::CompareStringOrdinal(a.data(), static_cast<int>(a.size()), b.data(),
                                static_cast<int>(b.size()), TRUE) == CSTR_EQUAL;
}

bool is_batch_file(const fs::path& program) {
  const std::wstring extension = program.extension().wstring();
  return same_name(extension, L".bat") || same_name(extension, L".cmd");
}

// Inside double quotes the command interpreter still expands %, and ! where
// the batch file turns delayed expansion on; ^ is doubled when the batch
// file passes the word on with CALL; a quote ends the quoting and a line end
// the command. No escape of these survives every way a batch file may use
// its arguments, so a word holding one is not passed at all.
bool batch_can_take(std::wstring_view word) {
  // The array's closing NUL counts too: it would end the line early.
  static constexpr wchar_t kUnsafe[] = L"\"%!^\r\n";
  return word.find_first_of(std::wstring_view(kUnsafe, std::size(kUnsafe))) ==
         std::wstring_view::npos;
}

// The command interpreter's line for a batch file: /d leaves out the
// interpreter's AutoRun commands, /v:off delayed expansion, and /s takes
// the quotes around the whole line away and nothing else.
std::optional<std::wstring> batch_command_line(const fs::path& batch,
                                               const std::vector<std::string>& args) {
  std::wstring line = L"cmd.exe /d /v:off /s /c \"";
  const auto append = [&line](std::wstring_view word) {
    if (!batch_can_take(word)) return false;
    line.append(L"\"").append(word).append(L"\"");
    return true;
  };
  if (!append(fs::path(batch).make_preferred().wstring())) return std::nullopt;
  for (const std::string& arg : args) {
    line += L' ';
    if (!append(wide_of_utf8(arg))) return std::nullopt;
  }
  line += L'"';
  return line;
}

fs::path command_interpreter() {
  wchar_t system[MAX_PATH];
  const UINT n = ::GetSystemDirectoryW(system, MAX_PATH);
  if (n == 0 || n >= MAX_PATH) return {};
  return fs::path(std::wstring(system, n)) / L"cmd.exe";
}

// The process's environment with the options' variables added or replaced,
// as the sorted block CreateProcessW takes.
std::wstring environment_block(const ProcessOptions& options) {
  std::wstring block;
  wchar_t* current = ::GetEnvironmentStringsW();
  for (const wchar_t* e = current; e && *e; e += std::wcslen(e) + 1) {
    const std::wstring_view entry(e);
    // Entries of the drive's current directories start with '='.
    const std::wstring_view name = entry.substr(0, entry.find(L'=', 1));
    bool replaced = false;
    for (const auto& [key, value] : options.env)
      replaced = replaced || same_name(name, wide_of_utf8(key));
    if (!replaced) block.append(entry).push_back(L'\0');
  }
  if (current) ::FreeEnvironmentStringsW(current);
  for (const auto& [key, value] : options.env)
    block.append(wide_of_utf8(key + "=" + value)).push_back(L'\0');
  block.push_back(L'\0');
  return block;
}

// A bare name is looked for as Windows does (the program's directory, the
// current one, the system's, PATH), ".exe" added when it has no extension.
fs::path program_path(const fs::path& program) {
  if (program.has_parent_path()) return fs::absolute(executable_file(program));
  wchar_t found[MAX_PATH * 4];
  const DWORD n = ::SearchPathW(nullptr, program.c_str(), L".exe", MAX_PATH * 4, found, nullptr);
  if (n == 0 || n >= MAX_PATH * 4) return {};
  return fs::path(found);
}

void read_all(HANDLE pipe, OutputCollector& out) {
  char buffer[4096];
  DWORD n = 0;
  while (::ReadFile(pipe, buffer, sizeof buffer, &n, nullptr) && n > 0) out.add(buffer, n);
  out.finish();
}

ProcessResult not_started(DWORD error) {
  ProcessResult result;
  result.status = ProcessResult::Status::kNotStarted;
  result.code = static_cast<int>(error);
  return result;
}

ProcessResult refused() {
  ProcessResult result;
  result.status = ProcessResult::Status::kRefused;
  return result;
}

}  // namespace

ProcessResult spawn_and_wait(const ProcessOptions& options, bool capture) {
  if (options.program.empty()) return not_started(ERROR_FILE_NOT_FOUND);
  fs::path program = program_path(options.program);
  if (program.empty()) return not_started(ERROR_FILE_NOT_FOUND);

  std::wstring line;
  if (is_batch_file(program)) {
    std::optional<std::wstring> batch_line = batch_command_line(program, options.args);
    if (!batch_line) return refused();
    line = std::move(*batch_line);
    program = command_interpreter();
    if (program.empty()) return not_started(::GetLastError());
  } else {
    line = command_line(options.program.filename(), options.args);
  }
  std::wstring env = environment_block(options);
  const std::wstring dir =
      options.working_dir.empty() ? std::wstring() : fs::absolute(options.working_dir).wstring();

  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  Handle read_end, write_end, nul;
  if (capture) {
    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE r = nullptr, w = nullptr;
    if (!::CreatePipe(&r, &w, &inherit, 0)) return not_started(::GetLastError());
    read_end.reset(r);
    write_end.reset(w);
    ::SetHandleInformation(r, HANDLE_FLAG_INHERIT, 0);
    nul.reset(::CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                            OPEN_EXISTING, 0, nullptr));
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = nul.get();
    startup.hStdOutput = w;
    startup.hStdError = w;
  }

  PROCESS_INFORMATION info{};
  if (!::CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, capture ? TRUE : FALSE,
                        CREATE_UNICODE_ENVIRONMENT, env.data(), dir.empty() ? nullptr : dir.c_str(),
                        &startup, &info))
    return not_started(::GetLastError());
  // Ignored only now: the child must not inherit the setting.
  IgnoreConsoleBreaks ignore;
  Handle process(info.hProcess);
  Handle thread(info.hThread);

  ProcessResult result;
  if (capture) {
    write_end.reset();  // only the child writes; the pipe ends when it does
    OutputCollector collector(options, result.output);
    read_all(read_end.get(), collector);
  }
  ::WaitForSingleObject(process.get(), INFINITE);
  DWORD code = 0;
  if (!::GetExitCodeProcess(process.get(), &code)) return not_started(::GetLastError());
  result.status = ProcessResult::Status::kExited;
  result.code = static_cast<int>(code);
  return result;
}

std::string not_started_text(int code) {
  return windows_error_text(static_cast<unsigned long>(code));
}

std::vector<fs::path> program_file_names(std::string_view stem) {
  std::vector<fs::path> names;
  for (const wchar_t* extension : {L".exe", L".bat", L".cmd"})
    names.push_back(utf8_path(stem).concat(extension));
  return names;
}

fs::path own_program_directory() {
  std::wstring name(MAX_PATH, L'\0');
  for (;;) {
    const DWORD n = ::GetModuleFileNameW(nullptr, name.data(), static_cast<DWORD>(name.size()));
    if (n == 0) return {};
    if (n < name.size()) {
      name.resize(n);
      return fs::path(name).parent_path();
    }
    name.resize(name.size() * 2);
  }
}

}  // namespace dz
