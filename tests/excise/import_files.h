// The import files of the form filler in the tests: read back as XML (every
// field code with its value, in order) and compared with a reviewed file of
// golden/ (DUREZEZI_UPDATE_GOLDEN writes it anew). The reviewed file keeps
// LF line ends; the import file must end every line with CR LF.
#pragma once

#include <gtest/gtest.h>
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "excise/form_import.h"
#include "support/file_bytes.h"

namespace dz::testing {

struct ParsedImport {
  bool parsed = false;
  std::string root, ns, form;
  std::vector<std::pair<std::string, std::string>> fields;  // eazon, value (UTF-8)

  std::string value(std::string_view eazon) const {
    for (const auto& [code, v] : fields)
      if (code == eazon) return v;
    return "<none>";
  }
  bool has(std::string_view eazon) const { return value(eazon) != "<none>"; }
};

namespace import_detail {

inline std::string text_of(xmlNode* node) {
  xmlChar* content = xmlNodeGetContent(node);
  std::string text = content ? reinterpret_cast<const char*>(content) : "";
  xmlFree(content);
  return text;
}

inline std::string name_of(const xmlNode* node) {
  return reinterpret_cast<const char*>(node->name);
}

inline void walk(xmlNode* node, ParsedImport& out) {
  for (xmlNode* n = node; n; n = n->next) {
    if (n->type != XML_ELEMENT_NODE) continue;
    if (name_of(n) == "nyomtatvanyazonosito") out.form = text_of(n);
    if (name_of(n) == "mezo") {
      xmlChar* eazon = xmlGetProp(n, reinterpret_cast<const xmlChar*>("eazon"));
      out.fields.emplace_back(eazon ? reinterpret_cast<const char*>(eazon) : "", text_of(n));
      xmlFree(eazon);
    }
    walk(n->children, out);
  }
}

}  // namespace import_detail

inline ParsedImport parse_import(const std::string& bytes) {
  ParsedImport out;
  xmlDoc* doc = xmlReadMemory(bytes.data(), static_cast<int>(bytes.size()), nullptr, nullptr,
                              XML_PARSE_NONET);
  if (!doc) return out;
  xmlNode* root = xmlDocGetRootElement(doc);
  out.parsed = root != nullptr;
  if (root) {
    out.root = import_detail::name_of(root);
    if (root->ns) out.ns = reinterpret_cast<const char*>(root->ns->href);
    import_detail::walk(root->children, out);
  }
  xmlFreeDoc(doc);
  return out;
}

// The file parses as the form filler's import file of `form`; its fields.
inline ParsedImport expect_import_file(const std::filesystem::path& file, std::string_view form) {
  const ParsedImport parsed = parse_import(read_bytes(file));
  EXPECT_TRUE(parsed.parsed) << file;
  EXPECT_EQ(parsed.root, "nyomtatvanyok");
  EXPECT_EQ(parsed.ns, excise::kImportNamespace);
  EXPECT_EQ(parsed.form, form);
  return parsed;
}

inline void expect_import_golden(const std::filesystem::path& file, const std::string& golden) {
  const std::string bytes = read_bytes(file);
  std::string lf;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\n') {
      EXPECT_TRUE(i > 0 && bytes[i - 1] == '\r') << "a bare LF at " << i;
    }
    if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') continue;
    lf += bytes[i];
  }
  const std::filesystem::path reviewed = std::filesystem::path(DUREZEZI_GOLDEN_DIR) / golden;
  if (std::getenv("DUREZEZI_UPDATE_GOLDEN")) {
    write_bytes(reviewed, lf);
    return;
  }
  ASSERT_TRUE(std::filesystem::exists(reviewed)) << reviewed;
  EXPECT_EQ(lf, read_bytes(reviewed)) << golden;
}

}  // namespace dz::testing
