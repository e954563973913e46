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

// Where libxml2's output buffer hands its bytes when writing into a stream.
struct StreamSink {
  std::ostream* out;
  bool crlf;
};

int write_to_stream(void* context, const char* bytes, int length) {
  const auto* sink = static_cast<StreamSink*>(context);
  std::ostream& out = *sink->out;
  if (!sink->crlf) {
    out.write(bytes, length);
  } else {
    // The writer ends its lines in LF alone; the CR goes in front of each.
    const char* from = bytes;
    const char* const end = bytes + length;
    for (const char* at = from; at != end; ++at) {
      if (*at != '\n') continue;
      out.write(from, at - from);
      out.write("\r\n", 2);
      from = at + 1;
    }
    out.write(from, end - from);
  }
  return out ? length : -1;
}

int flush_stream(void* context) {
  std::ostream& out = *static_cast<StreamSink*>(context)->out;
  out.flush();
  return out ? 0 : -1;
}

}  // namespace

struct XmlWriter::Handles {
  xmlBufferPtr buffer = nullptr;
  xmlTextWriterPtr writer = nullptr;
  StreamSink sink{};
  ~Handles() {
    if (writer != nullptr) xmlFreeTextWriter(writer);
    if (buffer != nullptr) xmlBufferFree(buffer);
  }
};

namespace {

void start_document(xmlTextWriterPtr writer) {
  check(xmlTextWriterSetIndent(writer, 1), "indenting");
  check(xmlTextWriterSetIndentString(writer, BAD_CAST "  "), "indenting");
  check(xmlTextWriterStartDocument(writer, "1.0", "UTF-8", nullptr), "the declaration");
}

}  // namespace

XmlWriter::XmlWriter() : handles_(std::make_unique<Handles>()) {
  handles_->buffer = xmlBufferCreate();
  if (handles_->buffer == nullptr) throw std::bad_alloc();
  handles_->writer = xmlNewTextWriterMemory(handles_->buffer, 0);
  if (handles_->writer == nullptr) throw std::bad_alloc();
  start_document(handles_->writer);
}

XmlWriter::XmlWriter(std::ostream& out, bool crlf) : handles_(std::make_unique<Handles>()) {
  handles_->sink = {&out, crlf};
  // The writer owns the output buffer from here on and frees it with itself.
  xmlOutputBufferPtr buffer =
      xmlOutputBufferCreateIO(&write_to_stream, &flush_stream, &handles_->sink, nullptr);
  if (buffer == nullptr) throw std::bad_alloc();
  handles_->writer = xmlNewTextWriter(buffer);
  if (handles_->writer == nullptr) {
    xmlOutputBufferClose(buffer);
    throw std::bad_alloc();
  }
  start_document(handles_->writer);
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
  if (handles_->buffer == nullptr) return {};
  return std::string(reinterpret_cast<const char*>(xmlBufferContent(handles_->buffer)),
                     static_cast<std::size_t>(xmlBufferLength(handles_->buffer)));
}

}  // namespace dz::report
