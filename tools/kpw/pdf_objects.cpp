/*
 * Serializes PDF objects to a C file through a buffer. put appends to pending_ and advances
 * written_, the byte count that begin records as each object's offset, and it hands the buffer to
 * fwrite once it reaches kBlock. Numbers come from reserve in rising order and may be written in
 * any order. Each reserved number must be written before finish, or its table entry keeps offset
 * 0. Write failures are only remembered in failed_errno_ and surface as PdfError in finish.
 */
#include "pdf_objects.h"

#include <cerrno>
#include <cstring>

#include "core/utf8_sequence.h"
#include "pdf.h"

namespace dz::kpw {

PdfObjects::PdfObjects(std::FILE* file) : file_(file) {
  // The binary comment tells transfer programs that the file is not text.
  put("%PDF-1.4\n%\xE2\xE3\xCF\xD3\n");
}

void PdfObjects::put(std::string_view bytes) {
  pending_ += bytes;
  written_ += bytes.size();
  if (pending_.size() >= kBlock) write_pending();
}

void PdfObjects::write_pending() {
  // Only the first failure is kept. errno may be unset after a short fwrite, so EIO is recorded
  // then.
  if (std::fwrite(pending_.data(), 1, pending_.size(), file_) != pending_.size() &&
      failed_errno_ == 0)
    failed_errno_ = errno != 0 ? errno : EIO;
  pending_.clear();
}

int PdfObjects::reserve() {
  offsets_.push_back(0);
  return static_cast<int>(offsets_.size() - 1);
}

void PdfObjects::begin(int number) {
  // at throws for a number that was never reserved.
  offsets_.at(static_cast<std::size_t>(number)) = written_;
  put(std::to_string(number));
  put(" 0 obj\n");
}

void PdfObjects::write(int number, std::string_view body) {
  begin(number);
  put(body);
  put("\nendobj\n");
}

void PdfObjects::write_stream(int number, std::string_view entries, std::string_view data) {
  begin(number);
  put("<< /Length ");
  put(std::to_string(data.size()));
  put(" ");
  put(entries);
  put(" >>\nstream\n");
  put(data);
  put("\nendstream\nendobj\n");
}

void PdfObjects::finish(int root, int info) {
  const std::uint64_t xref = written_;
  // Each entry is exactly 20 bytes, ending in CR LF; entry 0 heads the free list.
  put("xref\n0 " + std::to_string(offsets_.size()) + "\n0000000000 65535 f\r\n");
  std::string entries;
  char entry[24];
  for (std::size_t i = 1; i < offsets_.size(); ++i) {
    std::snprintf(entry, sizeof entry, "%010llu 00000 n\r\n",
                  static_cast<unsigned long long>(offsets_[i]));
    entries += entry;
  }
  put(entries);
  put("trailer\n<< /Size " + std::to_string(offsets_.size()) + " /Root " + std::to_string(root) +
      " 0 R /Info " + std::to_string(info) + " 0 R >>\nstartxref\n" + std::to_string(xref) +
      "\n%%EOF\n");
  write_pending();
  if (std::fflush(file_) != 0 && failed_errno_ == 0) failed_errno_ = errno;
  if (failed_errno_ != 0) throw PdfError(std::strerror(failed_errno_));
}

std::string pdf_text_string(std::string_view utf8) {
  bool ascii = true;
  // char may be signed, so the bytes of multi-byte UTF-8 are negative and fail this test too.
  for (char c : utf8) ascii = ascii && c >= ' ' && c < 0x7F;
  if (ascii) {
    std::string text = "(";
    for (char c : utf8) {
      if (c == '(' || c == ')' || c == '\\') text += '\\';
      text += c;
    }
    return text + ")";
  }
  std::string text = "<FEFF";
  char unit[8];
  auto put_unit = [&](unsigned value) {
    std::snprintf(unit, sizeof unit, "%04X", value);
    text += unit;
  };
  for (std::size_t at = 0; at < utf8.size();) {
    const std::size_t length = utf8_char_length(utf8.data() + at, utf8.size() - at);
    static constexpr unsigned kLeadMask[] = {0, 0x7F, 0x1F, 0x0F, 0x07};
    // The length from utf8_char_length picks the mask that keeps the lead byte's payload bits. For
    // example, é (C3 A9) has length 2, giving 0x03 << 6 | 0x29 = 0xE9.
    unsigned c = static_cast<unsigned char>(utf8[at]) & kLeadMask[length];
    for (std::size_t k = 1; k < length; ++k) c = c << 6 | (utf8[at + k] & 0x3F);
    at += length;
    if (c < 0x10000) {
      put_unit(c);
    } else {
      // Characters beyond the basic plane become a surrogate pair. U+1F600 gives 0xF600, then D83D
      // from its high ten bits and DE00 from its low ten.
      put_unit(0xD800 + ((c - 0x10000) >> 10));
      put_unit(0xDC00 + ((c - 0x10000) & 0x3FF));
    }
  }
  return text + ">";
}

}  // namespace dz::kpw
