// An outside schema validator, for installations that name one in the
// settings instead of the program's own check.
#pragma once

#include <filesystem>
#include <string_view>

#include "online/schema_check.h"

namespace dz::online {

// Runs `program` as "program -xmlvalidate -xmlfile=NAME -xsdfile=invoiceData.xsd"
// in `dir`, where the schemas are. The document goes into a work file of its
// own there, so workstations checking at once never check each other's, and
// the file is removed afterwards. Valid when the program's output holds
// "XML OK"; the output is the verdict's messages.
SchemaVerdict check_with_program(const std::filesystem::path& program,
                                 const std::filesystem::path& dir, std::string_view document,
                                 std::string_view workstation);

}  // namespace dz::online
