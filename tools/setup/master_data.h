// The records a new installation starts with. Every text is code page 852.
#pragma once

#include <filesystem>
#include <string_view>

namespace dz::setup {

// Root tables.
void write_param(const std::filesystem::path& root, int year);
void write_program_table(const std::filesystem::path& root, std::string_view right_code);
void write_vat_codes(const std::filesystem::path& root);
void write_place_tables(const std::filesystem::path& root);  // irszam, kozterj

// Program directory.
void write_company(const std::filesystem::path& program, std::string_view name,
                   std::string_view dir_name);
void write_program_templates(const std::filesystem::path& program);  // osalog, mentes

// The first year, its tables already created empty.
void write_items(const std::filesystem::path& year_dir, bool demo);
void write_constants(const std::filesystem::path& year_dir, int year);
void write_tax_opening(const std::filesystem::path& year_dir, int year);
void write_customers(const std::filesystem::path& year_dir);
void write_mash_kinds(const std::filesystem::path& year_dir);

// The demo distillery's name.
std::string_view demo_company_name();

}  // namespace dz::setup
