// The text the pager shows, line by line, as a printer would have printed
// the file: control strings dropped, a carriage return back to the line's
// start (an overprinted blank keeps what is under it), tabs to the
// printer's tab stops, a form feed a page separator line. A file in UTF-8
// (the XML files of the online reports) is shown in code page 852.
//
// A file is read once to find where its lines start and is kept on disk:
// a line is read again when it is shown or searched, so that a list of any
// length takes little memory.
#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace dz::report {

struct PagerLine {
  std::string text;         // code page 852, no control bytes
  bool page_break = false;  // the separator before page `page`
  int page = 0;
};

class PagerText {
 public:
  virtual ~PagerText() = default;
  virtual std::size_t size() const = 0;
  virtual PagerLine line(std::size_t index) const = 0;
  // The longest line's length.
  virtual int widest() const = 0;
};

// Lines already at hand (messages, a validator's output).
std::unique_ptr<PagerText> text_of_lines(std::vector<PagerLine> lines);

// The lines of `file`, found with one reading of it. Throws
// std::system_error when the file cannot be read.
std::unique_ptr<PagerText> text_of_file(const std::filesystem::path& file);

// The lines of a file's bytes as the pager shows them.
std::vector<PagerLine> pager_lines(std::string_view bytes);

}  // namespace dz::report
