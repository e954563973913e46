// What the online tests share: the authority's schemas of the shared folder,
// and an invoice data document read back with XPath.
#pragma once

#include <gtest/gtest.h>
#include <libxml/parser.h>
#include <libxml/xpath.h>
#include <libxml/xpathInternals.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "online/invoice_document.h"
#include "online/schema_check.h"

namespace dz::online::testing {

inline std::filesystem::path shared_schemas() {
  const char* shared = std::getenv("DUREZEZI_SHARED");
  if (shared == nullptr) throw std::runtime_error("DUREZEZI_SHARED is not set");
  return std::filesystem::path(shared) / "schemas" / "osa";
}

// The shared schemas, read once for the whole test binary.
inline const InvoiceSchemas& schemas() {
  static const InvoiceSchemas read(shared_schemas());
  return read;
}

// A document's elements by XPath, with the prefixes "d" (the data
// namespace) and "base". Values are UTF-8.
class Document {
 public:
  explicit Document(std::string_view bytes)
      : doc_(xmlReadMemory(bytes.data(), static_cast<int>(bytes.size()), nullptr, nullptr, 0),
             xmlFreeDoc) {
    if (!doc_) throw std::runtime_error("not a well-formed document");
  }

  // The text of the one element `xpath` selects; nullopt when it selects none.
  std::optional<std::string> text(const std::string& xpath) const {
    std::optional<std::string> value;
    select(xpath, [&](xmlNodeSetPtr nodes) {
      if (nodes == nullptr || nodes->nodeNr == 0) return;
      xmlChar* content = xmlNodeGetContent(nodes->nodeTab[0]);
      value = reinterpret_cast<const char*>(content);
      xmlFree(content);
    });
    return value;
  }
  int count(const std::string& xpath) const {
    int n = 0;
    select(xpath, [&](xmlNodeSetPtr nodes) { n = nodes == nullptr ? 0 : nodes->nodeNr; });
    return n;
  }

 private:
  template <typename Visit>
  void select(const std::string& xpath, Visit visit) const {
    std::unique_ptr<xmlXPathContext, decltype(&xmlXPathFreeContext)> context(
        xmlXPathNewContext(doc_.get()), xmlXPathFreeContext);
    xmlXPathRegisterNs(context.get(), BAD_CAST "d", BAD_CAST kDataNamespace);
    xmlXPathRegisterNs(context.get(), BAD_CAST "base", BAD_CAST kBaseNamespace);
    std::unique_ptr<xmlXPathObject, decltype(&xmlXPathFreeObject)> result(
        xmlXPathEvalExpression(BAD_CAST xpath.c_str(), context.get()), xmlXPathFreeObject);
    if (!result) throw std::runtime_error("bad XPath " + xpath);
    visit(result->nodesetval);
  }

  std::unique_ptr<xmlDoc, decltype(&xmlFreeDoc)> doc_;
};

// Fails the test, with the validator's messages, unless `document` is valid.
inline void expect_valid(std::string_view document) {
  const SchemaVerdict verdict = schemas().check(document);
  std::string messages;
  for (const std::string& m : verdict.messages) messages += m + "\n";
  EXPECT_TRUE(verdict.valid) << messages << document;
}

}  // namespace dz::online::testing
