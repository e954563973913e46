// Compresses the streams of a PDF (FlateDecode) one after another, its
// state and output buffer kept between them.
#pragma once

#include <zlib.h>

#include <string>
#include <string_view>

namespace dz::kpw {

class Deflater {
 public:
  // `level` as zlib has it: the pages want the fastest, the font is
  // written once.
  explicit Deflater(int level);
  ~Deflater();
  Deflater(const Deflater&) = delete;
  Deflater& operator=(const Deflater&) = delete;

  // `data` compressed, valid until the next call; throws PdfError.
  std::string_view operator()(std::string_view data);

 private:
  z_stream zip_{};
  std::string packed_;
};

}  // namespace dz::kpw
