#include "report/pager_text.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <fstream>
#include <system_error>

#include "core/cp852.h"
#include "core/text.h"
#include "core/utf8_path.h"
#include "report/list_file.h"

namespace dz::report {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
// How much of a file the line search reads at once, and how much is kept
// for showing and searching lines.
constexpr std::size_t kChunk = std::size_t{1} << 20;
constexpr std::size_t kBlock = std::size_t{64} << 10;

// Whether bytes are well-formed UTF-8 holding characters beyond ASCII: then
// the file is not code page 852, whose accented letters and line characters
// almost never line up into valid sequences. Judged line by line: no
// sequence spans a line end.
struct Utf8Verdict {
  bool valid = true;
  bool multibyte = false;

  void judge(std::string_view bytes) {
    for (std::size_t i = 0; valid && i < bytes.size();) {
      const auto b = static_cast<unsigned char>(bytes[i]);
      if (b < 0x80) {
        ++i;
        continue;
      }
      int extra = 0;
      if (b >= 0xC2 && b <= 0xDF)
        extra = 1;
      else if (b >= 0xE0 && b <= 0xEF)
        extra = 2;
      else if (b >= 0xF0 && b <= 0xF4)
        extra = 3;
      else
        valid = false;
      if (!valid || i + static_cast<std::size_t>(extra) >= bytes.size()) {
        valid = false;
        break;
      }
      for (int k = 1; k <= extra; ++k)
        if ((static_cast<unsigned char>(bytes[i + k]) & 0xC0) != 0x80) valid = false;
      multibyte = true;
      i += static_cast<std::size_t>(extra) + 1;
    }
  }
  bool utf8() const { return valid && multibyte; }
};

// Puts text at `col` of `line` as a printer would: a blank struck over a
// character leaves the character.
void strike(std::string& line, int col, std::string_view text) {
  for (char c : text) {
    const auto at = static_cast<std::size_t>(col++);
    if (at >= line.size()) {
      line.resize(at, ' ');
      line.push_back(c);
    } else if (c != ' ') {
      line[at] = c;
    }
  }
}

// One line's bytes (its end left off) as printed.
std::string printed_line(std::string_view raw, bool utf8) {
  std::string converted;
  if (utf8) {
    try {
      converted = utf8_to_cp852(raw, true);
      raw = converted;
    } catch (const ConversionError&) {
    }
  }
  std::string line;
  int col = 0;
  PrinterCodeScanner scanner(raw);
  PrinterCode code;
  using Kind = PrinterCode::Kind;
  while (scanner.next(code)) {
    if (code.kind == Kind::kText) {
      strike(line, col, code.bytes);
      col += static_cast<int>(code.bytes.size());
    } else if (code.kind == Kind::kCarriageReturn) {
      col = 0;
    } else if (code.kind == Kind::kTab) {
      col = (col / escp::kTabWidth + 1) * escp::kTabWidth;
    }
  }
  return line;
}

bool blank(std::string_view raw) {
  return trim(printed_line(raw, false)).empty();
}

class ByteSource {
 public:
  virtual ~ByteSource() = default;
  virtual std::uint64_t size() const = 0;
  // `n` bytes from `offset`, valid until the next read.
  virtual std::string_view read(std::uint64_t offset, std::size_t n) const = 0;
};

class MemorySource : public ByteSource {
 public:
  explicit MemorySource(std::string_view bytes) : bytes_(bytes) {}
  std::uint64_t size() const override { return bytes_.size(); }
  std::string_view read(std::uint64_t offset, std::size_t n) const override {
    return bytes_.substr(static_cast<std::size_t>(offset), n);
  }

 private:
  std::string_view bytes_;
};

class FileSource : public ByteSource {
 public:
  explicit FileSource(const fs::path& file) : name_(path_utf8(file)), in_(file, std::ios::binary) {
    if (!in_) throw std::system_error(errno, std::generic_category(), name_);
    in_.seekg(0, std::ios::end);
    size_ = static_cast<std::uint64_t>(in_.tellg());
  }
  std::uint64_t size() const override { return size_; }
  std::string_view read(std::uint64_t offset, std::size_t n) const override {
    if (offset < at_ || offset + n > at_ + held_.size()) {
      const std::size_t want =
          static_cast<std::size_t>(std::min<std::uint64_t>(std::max(n, kBlock), size_ - offset));
      held_.resize(want);
      in_.clear();
      in_.seekg(static_cast<std::streamoff>(offset));
      in_.read(held_.data(), static_cast<std::streamsize>(want));
      if (static_cast<std::size_t>(in_.gcount()) != want)
        throw std::system_error(EIO, std::generic_category(), name_);
      at_ = offset;
    }
    return std::string_view(held_).substr(static_cast<std::size_t>(offset - at_), n);
  }

 private:
  std::string name_;
  mutable std::ifstream in_;
  std::uint64_t size_ = 0;
  mutable std::string held_;
  mutable std::uint64_t at_ = 0;
};

// Where each shown line's bytes lie, or the page it separates.
struct Entry {
  std::uint64_t offset = 0;
  std::uint32_t length = 0;
  std::int32_t page = 0;  // above 0: the separator before that page
};

struct LineIndex {
  std::vector<Entry> entries;
  bool utf8 = false;
  int widest = 0;
};

class Indexer {
 public:
  explicit Indexer(const ByteSource& source) : source_(source) {}

  LineIndex run() {
    const std::uint64_t size = source_.size();
    std::uint64_t pos = source_.read(0, kByteOrderMark.size()) == kByteOrderMark ? 3 : 0;
    std::size_t chunk = kChunk;
    while (pos < size) {
      const auto n = static_cast<std::size_t>(std::min<std::uint64_t>(chunk, size - pos));
      const bool last = pos + n == size;
      const std::string_view view = source_.read(pos, n);
      const std::size_t done = lines_in(view, pos);
      if (last) {
        const std::string_view rest = view.substr(done);
        utf8_.judge(rest);
        if (!blank(rest)) add_text(pos + done, rest);
        break;
      }
      // A line longer than a chunk is read whole with a bigger one.
      chunk = done == 0 ? chunk * 2 : kChunk;
      pos += done;
    }
    drop_trailing();
    index_.utf8 = utf8_.utf8();
    index_.widest = index_.utf8 ? widest_utf8_ : widest_raw_;
    return std::move(index_);
  }

 private:
  // The lines ended in `view` (at `pos` of the source); how far they reach.
  std::size_t lines_in(std::string_view view, std::uint64_t pos) {
    PrinterCodeScanner scanner(view);
    PrinterCode code;
    using Kind = PrinterCode::Kind;
    std::size_t start = 0;
    while (scanner.next(code)) {
      if (code.kind != Kind::kLineFeed && code.kind != Kind::kFormFeed) continue;
      const auto at = static_cast<std::size_t>(code.bytes.data() - view.data());
      const std::string_view raw = view.substr(start, at - start);
      utf8_.judge(raw);
      // What follows the last line end of a page is no printed line.
      if (code.kind == Kind::kLineFeed || !blank(raw)) add_text(pos + start, raw);
      if (code.kind == Kind::kFormFeed) index_.entries.push_back({0, 0, ++page_});
      start = at + code.bytes.size();
    }
    return start;
  }

  void add_text(std::uint64_t offset, std::string_view raw) {
    index_.entries.push_back({offset, static_cast<std::uint32_t>(raw.size()), 0});
    const std::string shown = printed_line(raw, false);
    const auto continuation = std::count_if(shown.begin(), shown.end(), [](char c) {
      return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
    });
    widest_raw_ = std::max(widest_raw_, static_cast<int>(shown.size()));
    widest_utf8_ = std::max(widest_utf8_, static_cast<int>(shown.size() - continuation));
  }

  // The eject of the last page, and blank rows before it, lead nowhere.
  void drop_trailing() {
    std::vector<Entry>& e = index_.entries;
    while (!e.empty() &&
           (e.back().page > 0 || blank(source_.read(e.back().offset, e.back().length))))
      e.pop_back();
  }

  const ByteSource& source_;
  LineIndex index_;
  Utf8Verdict utf8_;
  int page_ = 1;
  int widest_raw_ = 0;
  int widest_utf8_ = 0;
};

PagerLine line_at(const ByteSource& source, const LineIndex& index, std::size_t i) {
  const Entry& e = index.entries[i];
  if (e.page > 0) return {"", true, e.page};
  return {printed_line(source.read(e.offset, e.length), index.utf8)};
}

class LinesText : public PagerText {
 public:
  explicit LinesText(std::vector<PagerLine> lines) : lines_(std::move(lines)) {
    for (const PagerLine& line : lines_)
      widest_ = std::max(widest_, static_cast<int>(line.text.size()));
  }
  std::size_t size() const override { return lines_.size(); }
  PagerLine line(std::size_t index) const override { return lines_[index]; }
  int widest() const override { return widest_; }

 private:
  std::vector<PagerLine> lines_;
  int widest_ = 0;
};

class FileText : public PagerText {
 public:
  explicit FileText(const fs::path& file) : source_(file), index_(Indexer(source_).run()) {}
  std::size_t size() const override { return index_.entries.size(); }
  PagerLine line(std::size_t index) const override { return line_at(source_, index_, index); }
  int widest() const override { return index_.widest; }

 private:
  FileSource source_;
  LineIndex index_;
};

}  // namespace

std::unique_ptr<PagerText> text_of_lines(std::vector<PagerLine> lines) {
  return std::make_unique<LinesText>(std::move(lines));
}

std::unique_ptr<PagerText> text_of_file(const fs::path& file) {
  return std::make_unique<FileText>(file);
}

std::vector<PagerLine> pager_lines(std::string_view bytes) {
  const MemorySource source(bytes);
  const LineIndex index = Indexer(source).run();
  std::vector<PagerLine> lines;
  lines.reserve(index.entries.size());
  for (std::size_t i = 0; i < index.entries.size(); ++i) lines.push_back(line_at(source, index, i));
  return lines;
}

}  // namespace dz::report
