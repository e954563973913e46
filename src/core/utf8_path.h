// File names as the program holds them (UTF-8 byte strings) and as the
// system takes them.
//
// A std::filesystem::path made from a narrow string reads it in the
// system's narrow encoding: UTF-8 on Linux, the ANSI code page on Windows,
// where "őrlő.prn" would become a garbled name. Every path the program
// builds from its own text goes through these two, which mean UTF-8 on
// every system.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace dz {

std::filesystem::path utf8_path(std::string_view utf8);

// The path's text in UTF-8, for messages, settings and tables.
std::string path_utf8(const std::filesystem::path& path);

}  // namespace dz
