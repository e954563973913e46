#include "online/xml_by_namespace.h"

#include <libxml/HTMLparser.h>
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <cstring>

#include "core/text.h"

namespace dz::online {

namespace {

struct DocFree {
  void operator()(xmlDoc* d) const { xmlFreeDoc(d); }
};
using DocPtr = std::unique_ptr<xmlDoc, DocFree>;

bool named(const xmlNode* node, const char* uri, std::string_view local) {
  return node->ns != nullptr && node->ns->href != nullptr &&
         std::strcmp(reinterpret_cast<const char*>(node->ns->href), uri) == 0 &&
         local == reinterpret_cast<const char*>(node->name);
}

// Each element below and with `node`, in document order, that `wanted`
// accepts, handed to `found` until it returns false.
template <typename Wanted, typename Found>
bool each_element(xmlNode* node, const Wanted& wanted, const Found& found) {
  for (; node != nullptr; node = node->next) {
    if (node->type != XML_ELEMENT_NODE) continue;
    if (wanted(node) && !found(node)) return false;
    if (!each_element(node->children, wanted, found)) return false;
  }
  return true;
}

template <typename Wanted>
xmlNode* first_element(xmlDoc* doc, const Wanted& wanted) {
  xmlNode* first = nullptr;
  if (doc != nullptr)
    each_element(xmlDocGetRootElement(doc), wanted, [&first](xmlNode* n) {
      first = n;
      return false;
    });
  return first;
}

DocPtr read_xml(std::string_view text) {
  if (text.empty()) return nullptr;
  return DocPtr(xmlReadMemory(text.data(), static_cast<int>(text.size()), nullptr, nullptr,
                              XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING));
}

std::string content_of(const xmlNode* node) {
  if (node == nullptr) return {};
  xmlChar* content = xmlNodeGetContent(node);
  std::string text = content != nullptr ? reinterpret_cast<const char*>(content) : "";
  xmlFree(content);
  return std::string(trim(text));
}

}  // namespace

struct XmlByNamespace::Document {
  DocPtr doc;
  xmlNode* find(const char* uri, std::string_view local) const {
    return first_element(doc.get(), [&](const xmlNode* n) { return named(n, uri, local); });
  }
};

XmlByNamespace::XmlByNamespace(std::string_view text)
    : document_(std::make_unique<Document>(read_xml(text))) {}

XmlByNamespace::~XmlByNamespace() = default;

bool XmlByNamespace::parsed() const {
  return document_->doc != nullptr;
}

bool XmlByNamespace::has(const char* uri, std::string_view local) const {
  return document_->find(uri, local) != nullptr;
}

std::string XmlByNamespace::value(const char* uri, std::string_view local) const {
  return content_of(document_->find(uri, local));
}

std::string without_content_of(std::string_view text, const char* uri, std::string_view local) {
  const DocPtr doc = read_xml(text);
  bool any = false;
  if (doc)
    each_element(
        xmlDocGetRootElement(doc.get()), [&](const xmlNode* n) { return named(n, uri, local); },
        [&any](xmlNode* n) {
          xmlNodeSetContent(n, nullptr);
          any = true;
          return true;
        });
  if (!any) return std::string(text);
  xmlChar* bytes = nullptr;
  int size = 0;
  xmlDocDumpMemoryEnc(doc.get(), &bytes, &size, "UTF-8");
  std::string kept(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(size));
  xmlFree(bytes);
  return kept;
}

std::string html_heading(std::string_view text) {
  if (trim(text).empty()) return {};
  const DocPtr page(htmlReadMemory(text.data(), static_cast<int>(text.size()), nullptr, nullptr,
                                   HTML_PARSE_NONET | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING));
  return content_of(first_element(page.get(), [](const xmlNode* n) {
    return xmlStrcasecmp(n->name, reinterpret_cast<const xmlChar*>("h1")) == 0;
  }));
}

}  // namespace dz::online
