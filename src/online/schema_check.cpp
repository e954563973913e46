#include "online/schema_check.h"

#include <libxml/parser.h>
#include <libxml/uri.h>
#include <libxml/xmlschemas.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <stdexcept>

#include "core/cp852.h"
#include "core/text.h"
#include "core/utf8_path.h"
#include "online/invoice_document.h"
#include "report/xml_messages.h"

namespace dz::online {

namespace {

namespace fs = std::filesystem;

constexpr std::pair<const char*, const char*> kSchemaFiles[] = {
    {kCommonNamespace, "common.xsd"},
    {kBaseNamespace, "invoiceBase.xsd"},
    {kDataNamespace, "invoiceData.xsd"},
    {kApiNamespace, "invoiceApi.xsd"},
};

// A schema of no namespace of its own that imports each namespace from its
// file; the files are found beside the driver's base address.
std::string driver_schema() {
  std::string text = R"(<?xml version="1.0" encoding="UTF-8"?>
<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema">
)";
  for (const auto& [space, file] : kSchemaFiles)
    text +=
        std::string("  <xs:import namespace=\"") + space + "\" schemaLocation=\"" + file + "\"/>\n";
  return text + "</xs:schema>\n";
}

std::string joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

// Throws with the path of every schema file missing from `dir`.
void require_files(const fs::path& dir) {
  std::string missing;
  for (const auto& [space, file] : kSchemaFiles) {
    std::error_code ec;
    if (!fs::is_regular_file(dir / file, ec))
      missing += path_utf8(dir / file) + ": " + std::strerror(ENOENT) + "\n";
  }
  if (!missing.empty()) throw std::runtime_error(missing);
}

std::vector<std::string> cp852_lines(std::string_view utf8) {
  std::vector<std::string> lines;
  while (!utf8.empty()) {
    const std::size_t end = utf8.find('\n');
    lines.push_back(utf8_to_cp852(utf8.substr(0, end), true));
    utf8.remove_prefix(end == std::string_view::npos ? utf8.size() : end + 1);
  }
  return lines;
}

}  // namespace

struct InvoiceSchemas::Handles {
  xmlSchemaPtr schema = nullptr;
  ~Handles() {
    if (schema != nullptr) xmlSchemaFree(schema);
  }
};

InvoiceSchemas::InvoiceSchemas(const fs::path& dir) : handles_(std::make_unique<Handles>()) {
  require_files(dir);
  report::XmlMessages messages;
  const std::string driver = driver_schema();
  // libxml2 takes file names in UTF-8 on every system.
  const std::string driver_file = path_utf8(dir / "driver.xsd");
  xmlChar* base = xmlPathToURI(BAD_CAST driver_file.c_str());
  xmlDocPtr doc = xmlReadMemory(driver.data(), static_cast<int>(driver.size()),
                                reinterpret_cast<const char*>(base), nullptr, XML_PARSE_NONET);
  xmlFree(base);
  if (doc == nullptr) throw std::runtime_error(joined(messages.lines()));
  xmlSchemaParserCtxtPtr parser = xmlSchemaNewDocParserCtxt(doc);
  handles_->schema = xmlSchemaParse(parser);
  xmlSchemaFreeParserCtxt(parser);
  xmlFreeDoc(doc);
  if (handles_->schema == nullptr) throw std::runtime_error(joined(messages.lines()));
}

InvoiceSchemas::~InvoiceSchemas() = default;

SchemaVerdict InvoiceSchemas::check(std::string_view document) const {
  report::XmlMessages messages;
  SchemaVerdict verdict;
  xmlDocPtr doc = xmlReadMemory(document.data(), static_cast<int>(document.size()), nullptr,
                                nullptr, XML_PARSE_NONET);
  if (doc != nullptr) {
    xmlSchemaValidCtxtPtr validation = xmlSchemaNewValidCtxt(handles_->schema);
    verdict.valid = xmlSchemaValidateDoc(validation, doc) == 0;
    xmlSchemaFreeValidCtxt(validation);
    xmlFreeDoc(doc);
  }
  for (const std::string& line : messages.lines())
    verdict.messages.push_back(utf8_to_cp852(line, true));
  return verdict;
}

SchemaVerdict check_with_schemas(const fs::path& dir, std::string_view document) {
  static std::map<fs::path, std::unique_ptr<InvoiceSchemas>> read;
  std::unique_ptr<InvoiceSchemas>& schemas = read[dir];
  if (!schemas) {
    try {
      schemas = std::make_unique<InvoiceSchemas>(dir);
    } catch (const std::runtime_error& e) {
      read.erase(dir);
      SchemaVerdict verdict;
      verdict.messages = cp852_lines(e.what());
      verdict.messages.insert(verdict.messages.begin(), std::string("A sémák nem olvashatók: "_cp) +
                                                            utf8_to_cp852(path_utf8(dir), true));
      return verdict;
    }
  }
  return schemas->check(document);
}

}  // namespace dz::online
