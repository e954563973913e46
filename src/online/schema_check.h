// The schema check built into the program: the authority's schemas of the
// online invoice service, read with libxml2 through a driver schema that
// imports their four namespaces from the files (the schemas' own imports
// name no file), and documents validated against them.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace dz::online {

// What a check found: valid or not, and the messages, one per line, in code
// page 852 ("12. sor: Element 'lineNetAmount': ..."), worded as the
// validator words them.
struct SchemaVerdict {
  bool valid = false;
  std::vector<std::string> messages;
};

class InvoiceSchemas {
 public:
  // Reads common.xsd, invoiceBase.xsd, invoiceData.xsd and invoiceApi.xsd of
  // `dir`. Throws std::runtime_error, with the library's messages (UTF-8),
  // when they cannot be read.
  explicit InvoiceSchemas(const std::filesystem::path& dir);
  ~InvoiceSchemas();
  InvoiceSchemas(const InvoiceSchemas&) = delete;
  InvoiceSchemas& operator=(const InvoiceSchemas&) = delete;

  // Checks a document (its bytes) against the schemas.
  SchemaVerdict check(std::string_view document) const;

 private:
  struct Handles;
  std::unique_ptr<Handles> handles_;
};

// Checks `document` against the schemas of `dir`, read once per run and kept
// for the next document. Schemas that cannot be read make the verdict
// invalid, with the reason among the messages, and are tried again next time.
SchemaVerdict check_with_schemas(const std::filesystem::path& dir, std::string_view document);

}  // namespace dz::online
