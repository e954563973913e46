// Writes a PDF file as its objects are made: each object goes to the file
// at once and only its place is kept, for the cross-reference table that
// ends the file. An object may take its number before it is written, so
// that others can refer to it (the page tree, written last).
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace dz::kpw {

class PdfObjects {
 public:
  // Writes the header to `file`, which stays the caller's.
  explicit PdfObjects(std::FILE* file);

  // A number for an object written later.
  int reserve();
  // Writes object `number` whose whole body (a dictionary, an array...) is
  // `body`.
  void write(int number, std::string_view body);
  // Writes object `number` as a stream: `entries` go into its dictionary
  // beside its length.
  void write_stream(int number, std::string_view entries, std::string_view data);
  // Ends the file: the cross-reference table and the trailer naming the
  // catalog `root` and the document information `info`. Throws PdfError
  // when any write failed.
  void finish(int root, int info);

 private:
  // The file is written a block at a time: a long list's PDF is megabytes,
  // its objects small.
  static constexpr std::size_t kBlock = std::size_t{1} << 20;
  void put(std::string_view bytes);
  void write_pending();
  void begin(int number);

  std::FILE* file_;
  std::string pending_;
  std::uint64_t written_ = 0;
  std::vector<std::uint64_t> offsets_{0};  // by object number; object 0 is the free list's head
  int failed_errno_ = 0;
};

// `text` as a PDF string: literal where it is printable ASCII, else UTF-16
// with its byte order mark, as a reader takes text of other characters.
std::string pdf_text_string(std::string_view utf8);

}  // namespace dz::kpw
