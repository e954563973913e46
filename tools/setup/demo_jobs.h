// A season of distilling jobs for the demo year, one in every state a job
// goes through, numbered as the program numbers them.
#pragma once

#include <filesystem>

namespace dz::setup {

// Writes the jobs into the year's register (which must exist, empty).
void write_demo_jobs(const std::filesystem::path& year_dir, int year);

}  // namespace dz::setup
