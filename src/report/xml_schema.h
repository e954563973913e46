// A schema of one file, read with libxml2, and documents checked against it,
// in memory or as a stream read from a file: the check of a file made for the authority before the
// user is told it is ready.
#pragma once

#include <filesystem>
#include <functional>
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

// The same for the document in `document_file`, read and checked as a
// stream, so that a document of any size is checked in little memory. A file
// that cannot be read makes the verdict invalid.
//
// A check of a long document tells how far it got: `told` hears the number
// of the root's `counted` children read past so far, one by one.
struct XmlCheckProgress {
  std::string_view counted;
  std::function<void(long)> told;
};
XmlVerdict check_file_against(const std::filesystem::path& schema_file,
                              const std::filesystem::path& document_file,
                              const XmlCheckProgress& progress = {});

}  // namespace dz::report
