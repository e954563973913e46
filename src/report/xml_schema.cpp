#include "report/xml_schema.h"

#include <libxml/parser.h>
#include <libxml/xmlreader.h>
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

bool schema_unreadable(XmlVerdict& verdict, const XmlMessages& messages, xmlSchemaPtr schema,
                       const std::filesystem::path& schema_file) {
  if (schema != nullptr) return false;
  verdict.messages.push_back(std::string("A séma nem olvasható: "_cp) +
                             utf8_to_cp852(path_utf8(schema_file), true));
  add_lines(verdict, messages.lines());
  return true;
}

// Reads the whole document through the validating reader; false at the
// first error of reading or of the schema.
bool read_through(xmlTextReaderPtr reader, xmlSchemaPtr schema, const XmlCheckProgress& progress) {
  if (xmlTextReaderSetSchema(reader, schema) != 0) return false;
  long done = 0;
  int step;
  while ((step = xmlTextReaderRead(reader)) == 1) {
    if (!progress.told || xmlTextReaderDepth(reader) != 1 ||
        xmlTextReaderNodeType(reader) != XML_READER_TYPE_END_ELEMENT)
      continue;
    const xmlChar* name = xmlTextReaderConstLocalName(reader);
    if (name != nullptr && reinterpret_cast<const char*>(name) == progress.counted)
      progress.told(++done);
  }
  return step == 0 && xmlTextReaderIsValid(reader) == 1;
}

}  // namespace

XmlVerdict check_against(const std::filesystem::path& schema_file, std::string_view document) {
  XmlMessages messages;
  XmlVerdict verdict;
  xmlSchemaPtr schema = read_schema(schema_file);
  if (schema_unreadable(verdict, messages, schema, schema_file)) return verdict;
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

XmlVerdict check_file_against(const std::filesystem::path& schema_file,
                              const std::filesystem::path& document_file,
                              const XmlCheckProgress& progress) {
  XmlMessages messages;
  XmlVerdict verdict;
  xmlSchemaPtr schema = read_schema(schema_file);
  if (schema_unreadable(verdict, messages, schema, schema_file)) return verdict;
  xmlTextReaderPtr reader =
      xmlReaderForFile(path_utf8(document_file).c_str(), nullptr, XML_PARSE_NONET | XML_PARSE_HUGE);
  if (reader != nullptr) {
    verdict.valid = read_through(reader, schema, progress);
    xmlFreeTextReader(reader);
  } else {
    verdict.messages.push_back(std::string("A fájl nem olvasható: "_cp) +
                               utf8_to_cp852(path_utf8(document_file), true));
  }
  xmlSchemaFree(schema);
  add_lines(verdict, messages.lines());
  return verdict;
}

}  // namespace dz::report
