// A schema of one file, read with libxml2, and documents checked against it
// in memory: the check of a file made for the authority before the user is
// told it is ready.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace dz::report {

// What a check found: valid or not, and the validator's messages, one per
// line, in code page 852 ("12. sor: Element 'nev': ...").
struct XmlVerdict {
  bool valid = false;
  std::vector<std::string> messages;
};

// Checks `document` (its bytes) against the schema in `schema_file`. A
// schema that cannot be read makes the verdict invalid, with the file's name
// and the library's reasons among the messages.
XmlVerdict check_against(const std::filesystem::path& schema_file, std::string_view document);

}  // namespace dz::report
