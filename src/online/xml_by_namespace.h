// An XML text read the way its schemas define it: elements found by their
// namespace and local name, whatever prefixes the text binds. Parsing
// fetches nothing and expands no entity the text refers to.
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace dz::online {

class XmlByNamespace {
 public:
  explicit XmlByNamespace(std::string_view text);
  ~XmlByNamespace();
  XmlByNamespace(const XmlByNamespace&) = delete;
  XmlByNamespace& operator=(const XmlByNamespace&) = delete;

  // The text is well-formed XML.
  bool parsed() const;
  // Whether there is an element `local` of namespace `uri`, and the trimmed
  // text of the first one in document order (empty when there is none).
  bool has(const char* uri, std::string_view local) const;
  std::string value(const char* uri, std::string_view local) const;

 private:
  struct Document;
  std::unique_ptr<Document> document_;
};

// `text` with the content of every element `local` of namespace `uri` left
// out; `text` as it is when it is no XML or has no such element.
std::string without_content_of(std::string_view text, const char* uri, std::string_view local);

// The first heading (h1) of `text` read as an HTML page, trimmed; empty when
// there is none.
std::string html_heading(std::string_view text);

}  // namespace dz::online
