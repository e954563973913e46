/*
 * Compresses one buffer at a time into FlateDecode data through a single zlib stream that is set
 * up once and reset before each call. Each call compresses all of its input with one Z_FINISH into
 * a member buffer, so the view it returns points into that buffer.
 */
#include "deflater.h"

#include "pdf.h"

namespace dz::kpw {

Deflater::Deflater(int level) {
  if (deflateInit(&zip_, level) != Z_OK) throw PdfError("cannot compress: out of memory");
}

Deflater::~Deflater() {
  deflateEnd(&zip_);
}

std::string_view Deflater::operator()(std::string_view data) {
  if (deflateReset(&zip_) != Z_OK) throw PdfError("cannot compress");
  // deflateBound gives room for the whole output, so one Z_FINISH call can end the stream; any
  // other result throws.
  packed_.resize(deflateBound(&zip_, static_cast<uLong>(data.size())));
  zip_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  zip_.avail_in = static_cast<uInt>(data.size());
  zip_.next_out = reinterpret_cast<Bytef*>(packed_.data());
  zip_.avail_out = static_cast<uInt>(packed_.size());
  if (deflate(&zip_, Z_FINISH) != Z_STREAM_END) throw PdfError("cannot compress");
  // total_out counts from the reset, so it is this call's output size.
  return std::string_view(packed_).substr(0, zip_.total_out);
}

}  // namespace dz::kpw
