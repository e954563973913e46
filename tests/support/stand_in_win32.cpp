// The Windows stand-in of stand_in_programs.h: one program, copied to the
// name each test wants. Beside its copy, name.how says how it behaves (exit
// code, PDF or not, sheets told, message; one a line) and name.log receives
// how it was started, in the shell script's format. The arguments are the
// ones the C runtime split from the command line, as a real program sees
// them.
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::string utf8(const std::wstring& wide) {
  const int n = ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()),
                                      nullptr, 0, nullptr, nullptr);
  std::string text(static_cast<std::size_t>(n), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), text.data(), n,
                        nullptr, nullptr);
  return text;
}

struct Behaviour {
  int exit_code = 0;
  bool writes_pdf = true;
  int pages = 0;
  std::string message;
};

Behaviour read_behaviour(const fs::path& file) {
  Behaviour how;
  std::ifstream in(file);
  std::string pdf;
  in >> how.exit_code >> pdf >> how.pages;
  how.writes_pdf = pdf == "pdf";
  in.ignore(1);
  std::getline(in, how.message);
  return how;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  wchar_t self[MAX_PATH * 4];
  ::GetModuleFileNameW(nullptr, self, MAX_PATH * 4);
  const fs::path program(self);
  const fs::path dir = program.parent_path();
  const std::wstring name = program.stem().wstring();
  const Behaviour how = read_behaviour(dir / (name + L".how"));

  const wchar_t* lp = ::_wgetenv(L"DUREZEZI_LP");
  std::ofstream log(dir / (name + L".log"), std::ios::app | std::ios::binary);
  log << "cwd=" << utf8(fs::current_path().wstring()) << "\n";
  log << "lp=" << (lp ? utf8(lp) : "") << "\n";
  bool pdf = false;
  std::wstring last;
  for (int i = 1; i < argc; ++i) {
    log << "arg=" << utf8(argv[i]) << "\n";
    pdf = pdf || std::wcscmp(argv[i], L"/PDF") == 0;
    last = argv[i];
  }
  log << "--\n";
  log.close();

  const wchar_t* pages = ::_wgetenv(L"DUREZEZI_PAGES");
  if (how.pages > 0 && pages && *pages)
    for (int i = 0; i <= how.pages; ++i) std::fprintf(stderr, "page %d of %d\n", i, how.pages);
  if (how.writes_pdf && pdf) {
    if (!last.empty() && last.front() == L'"') last.erase(0, 1);
    if (!last.empty() && last.back() == L'"') last.pop_back();
    std::error_code ec;
    fs::copy_file(last, last + L".pdf", fs::copy_options::overwrite_existing, ec);
    if (ec) return 9;
  }
  if (!how.message.empty()) std::fprintf(stderr, "%s\n", how.message.c_str());
  return how.exit_code;
}
