#include "report/xml_messages.h"

#include <libxml/xmlerror.h>
#include <libxml/xmlversion.h>

#include <filesystem>
#include <string_view>

#include "core/text.h"
#include "core/utf8_path.h"

namespace dz::report {

namespace {

#if LIBXML_VERSION >= 21200
using ErrorPtr = const xmlError*;
#else
using ErrorPtr = xmlErrorPtr;
#endif

std::string one_line(std::string_view message) {
  std::string line;
  for (std::size_t at = 0; at < message.size();) {
    const std::size_t close = message.find('}', at);
    if (message.substr(at, 5) == "{http" && close != std::string_view::npos) {
      at = close + 1;
      continue;
    }
    if (message[at] != '\n') line += message[at];
    ++at;
  }
  return std::string(trim(line));
}

void collect(void* self, ErrorPtr error) {
  if (error == nullptr || error->message == nullptr) return;
  std::string line;
  if (error->file != nullptr) line += path_utf8(utf8_path(error->file).filename()) + " ";
  if (error->line > 0) line += std::to_string(error->line) + ". sor: ";
  line += one_line(error->message);
  static_cast<XmlMessages*>(self)->add(std::move(line));
}

}  // namespace

XmlMessages::XmlMessages() {
  xmlSetStructuredErrorFunc(this, &collect);
}

XmlMessages::~XmlMessages() {
  xmlSetStructuredErrorFunc(nullptr, nullptr);
}

}  // namespace dz::report
