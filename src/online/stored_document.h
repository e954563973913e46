// Where the invoice data documents that passed their check are kept: one per
// invoice in the folder OSAXML of the year directory, where the sender picks
// them up.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "session/paths.h"

namespace dz::online {

// The folder of the stored documents (XMLKNYV), whether it exists yet or not.
std::filesystem::path XMLKNYV(const session::Paths& paths);

// The stored document of invoice `SZAMSZAM` (six characters, blanks
// included) relative to the year directory, as the sender is told it:
// "OSAXML\sz" + number + ".xml" (TAROLXML). Code page 852.
std::string TAROLXML(std::string_view SZAMSZAM);

// The stored document of invoice `SZAMSZAM` in `folder`, its name looked
// up ignoring case, whether it exists or not.
std::filesystem::path stored_document_file(const std::filesystem::path& folder,
                                           std::string_view SZAMSZAM);

// Stores `document` as the document of invoice `SZAMSZAM` in `folder`, made
// when missing. It is written beside its place and renamed there, so nobody
// ever finds half a document, and a failure keeps the one stored before.
// Returns its path. Throws std::system_error (std::filesystem::filesystem_error).
std::filesystem::path store_document(const std::filesystem::path& folder, std::string_view SZAMSZAM,
                                     std::string_view document);

}  // namespace dz::online
