// file_identity.h on Windows: volume and file index.
#pragma once

#include <windows.h>

#include <cstdint>
#include <filesystem>
#include <utility>

namespace dz::testing {

using FileIdentity = std::pair<std::uint64_t, std::uint64_t>;

// {0, 0} when there is no such file.
inline FileIdentity file_identity(const std::filesystem::path& file) {
  const HANDLE h =
      ::CreateFileW(file.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, 0, nullptr);
  if (h == INVALID_HANDLE_VALUE) return {0, 0};
  BY_HANDLE_FILE_INFORMATION info{};
  const bool got = ::GetFileInformationByHandle(h, &info);
  ::CloseHandle(h);
  if (!got) return {0, 0};
  return {info.dwVolumeSerialNumber,
          (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
}

}  // namespace dz::testing
