#include "report/xml_schema.h"

#include <libxml/parser.h>
#include <libxml/xmlschemas.h>

#include "core/cp852.h"
#include "core/text.h"
#include "core/utf8_path.h"
#include "report/xml_messages.h"

namespace dz::report {

namespace {

void add_lines(XmlVerdict& verdict, const std::vector<std::string>& utf8_lines) {
  for (const std::string& line : utf8_lines) verdict.messages.push_back(utf8_to_cp852(line, true));
}

xmlSchemaPtr read_schema(const std::filesystem::path& file) {
  // libxml2 takes file names in UTF-8 on every system.
  const std::string name = path_utf8(file);
  xmlSchemaParserCtxtPtr parser = xmlSchemaNewParserCtxt(name.c_str());
  if (parser == nullptr) return nullptr;
  xmlSchemaPtr schema = xmlSchemaParse(parser);
  xmlSchemaFreeParserCtxt(parser);
  return schema;
}

}  // namespace

XmlVerdict check_against(const std::filesystem::path& schema_file, std::string_view document) {
  XmlMessages messages;
  XmlVerdict verdict;
  xmlSchemaPtr schema = read_schema(schema_file);
  if (schema == nullptr) {
    verdict.messages.push_back(std::string("A séma nem olvasható: "_cp) +
                               utf8_to_cp852(path_utf8(schema_file), true));
    add_lines(verdict, messages.lines());
    return verdict;
  }
  xmlDocPtr doc = xmlReadMemory(document.data(), static_cast<int>(document.size()), nullptr,
                                nullptr, XML_PARSE_NONET);
  if (doc != nullptr) {
    xmlSchemaValidCtxtPtr validation = xmlSchemaNewValidCtxt(schema);
    verdict.valid = xmlSchemaValidateDoc(validation, doc) == 0;
    xmlSchemaFreeValidCtxt(validation);
    xmlFreeDoc(doc);
  }
  xmlSchemaFree(schema);
  add_lines(verdict, messages.lines());
  return verdict;
}

}  // namespace dz::report
