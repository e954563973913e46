// An XML document written into memory with libxml2's writer, indented by
// nesting. Values are given in code page 852, as the program holds every
// text, and written in UTF-8 with whatever the document needs escaped, so a
// "<" or "&" in a name never breaks it.
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace dz::report {

class XmlWriter {
 public:
  // Starts the document with its declaration (version 1.0, UTF-8).
  XmlWriter();
  ~XmlWriter();
  XmlWriter(const XmlWriter&) = delete;
  XmlWriter& operator=(const XmlWriter&) = delete;

  // Element and attribute names are ASCII and may carry a prefix
  // ("base:city"); the prefix's namespace is declared by the caller.
  void start(std::string_view name);
  void end();
  void attribute(std::string_view name, std::string_view value);
  // An element holding the text `value`.
  void element(std::string_view name, std::string_view value);
  // Text inside the element started last (after its attributes).
  void text(std::string_view value);

  // Closes what is still open; the document's bytes (UTF-8).
  std::string finish();

 private:
  struct Handles;
  std::unique_ptr<Handles> handles_;
};

}  // namespace dz::report
