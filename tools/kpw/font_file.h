// Where the TrueType file of a font family is: in the folder "fonts" beside
// the print tool (the Windows package brings its fonts there), then in the
// system's font folders.
#pragma once

#include <filesystem>
#include <string>

namespace dz::kpw {

// The family every list can fall back on: its metrics are Courier's, and
// it has every character of the lists' code page, box drawing included.
inline constexpr const char* kFallbackFamily = "Liberation Mono";

// The regular face of `family`, found by its file name ("Liberation Mono"
// is LiberationMono-Regular.ttf or LiberationMono.ttf, in any letter case),
// else that of the fallback family; empty when neither is there.
std::filesystem::path find_font_file(const std::string& family);

}  // namespace dz::kpw
