#include "report/xml_writer.h"

#include <libxml/xmlwriter.h>

#include <stdexcept>

#include "core/text.h"

namespace dz::report {

namespace {

// Plain ASCII is the same in both code pages: most values (numbers, dates,
// codes) need no conversion.
std::string utf8_of(std::string_view cp852) {
  for (char c : cp852)
    if (static_cast<unsigned char>(c) >= 0x80) return cp852_to_utf8(cp852);
  return std::string(cp852);
}

const xmlChar* xml(const std::string& text) {
  return reinterpret_cast<const xmlChar*>(text.c_str());
}

void check(int result, const char* what) {
  if (result < 0) throw std::runtime_error(std::string("XML writer: ") + what + " failed");
}

}  // namespace

struct XmlWriter::Handles {
  xmlBufferPtr buffer = nullptr;
  xmlTextWriterPtr writer = nullptr;
  ~Handles() {
    if (writer != nullptr) xmlFreeTextWriter(writer);
    if (buffer != nullptr) xmlBufferFree(buffer);
  }
};

XmlWriter::XmlWriter() : handles_(std::make_unique<Handles>()) {
  handles_->buffer = xmlBufferCreate();
  if (handles_->buffer == nullptr) throw std::bad_alloc();
  handles_->writer = xmlNewTextWriterMemory(handles_->buffer, 0);
  if (handles_->writer == nullptr) throw std::bad_alloc();
  check(xmlTextWriterSetIndent(handles_->writer, 1), "indenting");
  check(xmlTextWriterSetIndentString(handles_->writer, BAD_CAST "  "), "indenting");
  check(xmlTextWriterStartDocument(handles_->writer, "1.0", "UTF-8", nullptr), "the declaration");
}

XmlWriter::~XmlWriter() = default;

void XmlWriter::start(std::string_view name) {
  check(xmlTextWriterStartElement(handles_->writer, xml(std::string(name))), "an element");
}

void XmlWriter::end() {
  check(xmlTextWriterEndElement(handles_->writer), "an end tag");
}

void XmlWriter::attribute(std::string_view name, std::string_view value) {
  check(xmlTextWriterWriteAttribute(handles_->writer, xml(std::string(name)), xml(utf8_of(value))),
        "an attribute");
}

void XmlWriter::element(std::string_view name, std::string_view value) {
  check(xmlTextWriterWriteElement(handles_->writer, xml(std::string(name)), xml(utf8_of(value))),
        "an element");
}

void XmlWriter::text(std::string_view value) {
  check(xmlTextWriterWriteString(handles_->writer, xml(utf8_of(value))), "a text");
}

std::string XmlWriter::finish() {
  check(xmlTextWriterEndDocument(handles_->writer), "the end of the document");
  check(xmlTextWriterFlush(handles_->writer), "the output");
  return std::string(reinterpret_cast<const char*>(xmlBufferContent(handles_->buffer)),
                     static_cast<std::size_t>(xmlBufferLength(handles_->buffer)));
}

}  // namespace dz::report
