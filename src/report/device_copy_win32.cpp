// A list file copied to a printer port on Windows: a port (LPT1:), a
// printer share (\\server\printer) or a file standing in for it.
#include <windows.h>

#include <string>
#include <system_error>

#include "core/utf8_path.h"
#include "core/wide_text_win32.h"
#include "report/routing.h"

namespace dz::report {

namespace fs = std::filesystem;

namespace {

class Handle {
 public:
  explicit Handle(HANDLE h) : h_(h) {}
  ~Handle() {
    if (h_ != INVALID_HANDLE_VALUE) ::CloseHandle(h_);
  }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  HANDLE get() const { return h_; }
  bool valid() const { return h_ != INVALID_HANDLE_VALUE; }

 private:
  HANDLE h_;
};

[[noreturn]] void fail(const fs::path& name) {
  const DWORD error = ::GetLastError();
  throw std::system_error(static_cast<int>(error), std::system_category(),
                          path_utf8(name) + ": " + windows_error_text(error));
}

}  // namespace

void copy_to_device(const fs::path& file, const fs::path& device) {
  Handle in(::CreateFileW(file.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                          OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
  if (!in.valid()) fail(file);
  // Written at its end and never created, as a port is.
  Handle out(::CreateFileW(device.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE,
                           nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!out.valid()) fail(device);
  char buffer[8192];
  for (;;) {
    DWORD n = 0;
    if (!::ReadFile(in.get(), buffer, sizeof buffer, &n, nullptr)) fail(file);
    if (n == 0) break;
    for (DWORD done = 0; done < n;) {
      DWORD written = 0;
      if (!::WriteFile(out.get(), buffer + done, n - done, &written, nullptr) || written == 0)
        fail(device);
      done += written;
    }
  }
  if (!::FlushFileBuffers(out.get()) && ::GetLastError() != ERROR_INVALID_FUNCTION) fail(device);
}

std::array<fs::path, 3> default_printer_devices() {
  return {"LPT1:", "LPT2:", "LPT3:"};
}

}  // namespace dz::report
