/*
 * Sends a list's raw bytes to a Windows printer through the print spooler. printer_name picks the
 * printer from an environment variable, else the system default. Printer holds the open handle for
 * its lifetime, and print wraps the bytes in one RAW document, written in chunks. Each failure
 * becomes a runtime_error carrying the Windows error text.
 */
#include <windows.h>
// After windows.h, which it needs.
#include <winspool.h>

#include <algorithm>
#include <stdexcept>

#include "core/wide_text_win32.h"
#include "spooler.h"

namespace dz::kpw::platform {
namespace {

std::runtime_error failure(const std::string& what) {
  return std::runtime_error(what + ": " + windows_error_text(::GetLastError()));
}

std::wstring printer_name() {
  // Called without a buffer, this returns the size needed, counting the closing zero. More than 1
  // means the variable holds text.
  const DWORD size = ::GetEnvironmentVariableW(L"DUREZEZI_PRINTER", nullptr, 0);
  if (size > 1) {
    std::wstring name(size, L'\0');
    // The second call returns the characters copied without the zero, so resize drops the extra
    // slot.
    name.resize(::GetEnvironmentVariableW(L"DUREZEZI_PRINTER", name.data(), size));
    if (!name.empty()) return name;
  }
  DWORD length = 0;
  ::GetDefaultPrinterW(nullptr, &length);
  if (length == 0) throw failure("no default printer");
  std::wstring name(length, L'\0');
  if (!::GetDefaultPrinterW(name.data(), &length)) throw failure("no default printer");
  name.resize(length > 0 ? length - 1 : 0);  // the length counted the closing zero
  return name;
}

class Printer {
 public:
  explicit Printer(std::wstring name) : name_(std::move(name)) {
    if (!::OpenPrinterW(name_.data(), &handle_, nullptr))
      throw failure("cannot open the printer " + utf8_of_wide(name_));
  }
  ~Printer() { ::ClosePrinter(handle_); }
  Printer(const Printer&) = delete;
  Printer& operator=(const Printer&) = delete;

  void print(const std::string& document, std::string_view bytes) {
    std::wstring title = wide_of_utf8(document);
    wchar_t raw[] = L"RAW";
    // The RAW data type has the spooler pass the bytes to the printer unchanged, control codes
    // included.
    DOC_INFO_1W info{title.data(), nullptr, raw};
    if (::StartDocPrinterW(handle_, 1, reinterpret_cast<LPBYTE>(&info)) == 0)
      throw failure("the printer " + utf8_of_wide(name_) + " takes no document");
    bool written = true;
    while (written && !bytes.empty()) {
      DWORD done = 0;
      // Chunks of at most 1 MiB keep each count within a DWORD.
      const auto chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 20));
      // A call that reports zero bytes done counts as a failure, so the loop cannot spin without
      // progress.
      written = ::WritePrinter(handle_, const_cast<char*>(bytes.data()), chunk, &done) && done > 0;
      bytes.remove_prefix(done);
    }
    if (!written) {
      // The error is built before EndDocPrinter, whose call could replace the last error code.
      const std::runtime_error error = failure("cannot send the list to " + utf8_of_wide(name_));
      ::EndDocPrinter(handle_);
      throw error;
    }
    if (!::EndDocPrinter(handle_)) throw failure("cannot send the list to " + utf8_of_wide(name_));
  }

 private:
  std::wstring name_;
  HANDLE handle_ = nullptr;
};

}  // namespace

std::optional<std::string> default_print_command() {
  return std::nullopt;
}

void spool_raw(const std::string& name, std::string_view bytes) {
  Printer(printer_name()).print(name, bytes);
}

}  // namespace dz::kpw::platform
