// An XML document written with libxml2's writer, indented by nesting, into
// memory or, for documents of any size, straight into a stream. Values are given in code page 852,
// as the program holds every text, and written in UTF-8 with whatever the document needs escaped,
// so a
// "<" or "&" in a name never breaks it.
#pragma once

#include <memory>
#include <ostream>
#include <string>
#include <string_view>

namespace dz::report {

class XmlWriter {
 public:
  // Starts the document with its declaration (version 1.0, UTF-8), written
  // into memory.
  XmlWriter();
  // The same, written into `out` as it grows; with `crlf` every line ends in
  // CR LF. Failing writes of `out` surface as std::runtime_error.
  XmlWriter(std::ostream& out, bool crlf);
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

  // Closes what is still open and flushes; the document's bytes (UTF-8)
  // when it was written into memory, nothing when into a stream.
  std::string finish();

 private:
  struct Handles;
  std::unique_ptr<Handles> handles_;
};

}  // namespace dz::report
