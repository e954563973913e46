// Every text the program shows, prints or stores is code page 852. A source
// file writes such a text in UTF-8 and the `_cp` suffix converts it while
// compiling; a literal without the suffix compiles all the same (a
// string_view takes any bytes) and reaches the screen, the list files and
// the tables as UTF-8, which code page 852 shows as two wrong characters a
// letter ("Kiad├ís"). This scan reads the program's sources and those of the
// set-up that fills its tables, and names every literal beyond ASCII that
// escaped the conversion.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

namespace dz {
namespace {

namespace fs = std::filesystem;

// The files whose literals go out as UTF-8 by design, and why.
constexpr struct {
  std::string_view file;
  std::string_view why;
} kUtf8Files[] = {
    {"src/term/small_window.cpp",
     "written by the terminal library itself while the window is too small for any cell"},
};

// The folders whose texts reach the user in code page 852.
constexpr std::string_view kScanned[] = {"src", "tools/setup"};

struct Finding {
  int line = 0;
  std::string text;  // the literal's bytes, pieces of a concatenation joined
};

struct Scan {
  std::vector<Finding> escaped;
  int converted = 0;  // literals beyond ASCII that carry the suffix
};

bool identifier_char(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

bool beyond_ascii(std::string_view text) {
  return std::any_of(text.begin(), text.end(),
                     [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
}

// A C++ source read token by token as far as literals need: comments
// skipped, adjacent string literals taken as the one literal they make
// (its suffix is that of any piece), raw strings and character literals
// taken whole, digit separators left in their numbers.
class LiteralScanner {
 public:
  explicit LiteralScanner(std::string_view source) : src_(source) {}

  Scan run() {
    while (pos_ < src_.size()) step();
    end_group();
    return scan_;
  }

 private:
  void step() {
    const char c = src_[pos_];
    if (src_.compare(pos_, 2, "//") == 0) return skip_to("\n", 0);
    if (src_.compare(pos_, 2, "/*") == 0) return skip_to("*/", 2);
    if (c == '\n') ++line_;
    if (std::isspace(static_cast<unsigned char>(c))) return void(++pos_);
    if (c == '"' || c == '\'') return quoted(c);
    if (std::isdigit(static_cast<unsigned char>(c))) return number();
    if (identifier_char(c)) return word();
    end_group();
    ++pos_;
  }

  void skip_to(std::string_view end, std::size_t extra) {
    const std::size_t at = src_.find(end, pos_ + extra);
    const std::size_t stop = at == std::string_view::npos ? src_.size() : at + end.size();
    count_lines(pos_, stop);
    pos_ = stop;
  }

  // pp-numbers take letters, dots and the digit separator.
  void number() {
    end_group();
    while (pos_ < src_.size() &&
           (identifier_char(src_[pos_]) || src_[pos_] == '.' || src_[pos_] == '\''))
      ++pos_;
  }

  // An identifier, or the prefix of the literal after it (u8"", R"()").
  void word() {
    const std::size_t start = pos_;
    while (pos_ < src_.size() && identifier_char(src_[pos_])) ++pos_;
    const std::string_view name = src_.substr(start, pos_ - start);
    const bool quote_follows = pos_ < src_.size() && (src_[pos_] == '"' || src_[pos_] == '\'');
    const bool raw_prefix =
        name == "R" || name == "u8R" || name == "uR" || name == "UR" || name == "LR";
    if (quote_follows && raw_prefix && src_[pos_] == '"') return raw();
    if (quote_follows && (name == "u8" || name == "u" || name == "U" || name == "L")) return;
    end_group();
  }

  void raw() {
    const std::size_t open = src_.find('(', pos_);
    const std::string close = ")" + std::string(src_.substr(pos_ + 1, open - pos_ - 1)) + "\"";
    const std::size_t end = src_.find(close, open);
    const int line = line_;
    count_lines(pos_, end);
    take(src_.substr(open + 1, end - open - 1), line, '"');
    pos_ = end + close.size();
    suffix();
  }

  void quoted(char quote) {
    std::size_t end = pos_ + 1;
    while (end < src_.size() && src_[end] != quote) end += src_[end] == '\\' ? 2 : 1;
    take(src_.substr(pos_ + 1, end - pos_ - 1), line_, quote);
    pos_ = end + 1;
    suffix();
  }

  void take(std::string_view bytes, int line, char quote) {
    if (quote == '\'') {
      end_group();
      if (beyond_ascii(bytes)) scan_.escaped.push_back({line, std::string(bytes)});
      return;
    }
    if (!in_group_) group_ = {line, {}};
    in_group_ = true;
    group_.text += bytes;
  }

  void suffix() {
    const std::size_t start = pos_;
    while (pos_ < src_.size() && identifier_char(src_[pos_])) ++pos_;
    if (src_.substr(start, pos_ - start) == "_cp") group_converted_ = true;
  }

  void end_group() {
    if (in_group_ && beyond_ascii(group_.text)) {
      if (group_converted_)
        ++scan_.converted;
      else
        scan_.escaped.push_back(group_);
    }
    in_group_ = group_converted_ = false;
  }

  void count_lines(std::size_t from, std::size_t to) {
    line_ += static_cast<int>(std::count(src_.begin() + static_cast<std::ptrdiff_t>(from),
                                         src_.begin() + static_cast<std::ptrdiff_t>(to), '\n'));
  }

  std::string_view src_;
  std::size_t pos_ = 0;
  int line_ = 1;
  bool in_group_ = false, group_converted_ = false;
  Finding group_;
  Scan scan_;
};

Scan scan(std::string_view source) {
  return LiteralScanner(source).run();
}

std::string read_text(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool utf8_by_design(const std::string& file) {
  return std::any_of(std::begin(kUtf8Files), std::end(kUtf8Files),
                     [&](const auto& f) { return f.file == file; });
}

TEST(Cp852Literals, NoTextOfTheProgramEscapesTheConversion) {
  const fs::path root = DUREZEZI_SOURCE_DIR;
  int files = 0, converted = 0;
  std::string escaped;
  for (const std::string_view folder : kScanned) {
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root / folder)) {
      const fs::path& path = entry.path();
      if (path.extension() != ".cpp" && path.extension() != ".h") continue;
      const std::string name = path.lexically_relative(root).generic_string();
      if (utf8_by_design(name)) continue;
      ++files;
      const Scan found = scan(read_text(path));
      converted += found.converted;
      for (const Finding& f : found.escaped)
        escaped += name + ":" + std::to_string(f.line) + ": \"" + f.text + "\"\n";
    }
  }
  EXPECT_EQ(escaped, "") << "texts left in UTF-8; give them the _cp suffix";
  // The scan read the sources, and their converted texts with them.
  EXPECT_GT(files, 300);
  EXPECT_GT(converted, 500);
}

// The shapes a text takes in a source, and whether the scan names it.
TEST(Cp852Literals, TheScanTellsAnEscapedTextFromAConvertedOne) {
  const struct {
    std::string_view source;
    std::vector<std::string> escaped;
    int converted;
  } cases[] = {
      {R"(write(19, 0, "Kiadás");)", {"Kiadás"}, 0},
      {R"(write(19, 0, "Kiadás"_cp);)", {}, 1},
      {"write(\"Kiadott  \"\n      \"hlf  Adó Ft\"_cp);", {}, 1},
      {"write(\"Kiadott  \" /* the tax */ \"hlf  Adó Ft\");", {"Kiadott  hlf  Adó Ft"}, 0},
      {"// \"Kiadás\" is the label\n/* \"Adó\" */ f(\"Adó\"_cp);", {}, 1},
      {R"(f("a\"á"); g("\\"); h("é"_cp);)", {"a\\\"á"}, 1},
      {"f(u8\"Adó\", R\"x(Adó \")\" )x\", 1'000'000);", {"Adó", "Adó \")\" "}, 0},
      {"char c = 'á'; int n = 0x1'F;", {"á"}, 0},
      {"f(\"ASCII only\", 'x');", {}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.source);
    const Scan found = scan(c.source);
    std::vector<std::string> escaped;
    for (const Finding& f : found.escaped) escaped.push_back(f.text);
    EXPECT_EQ(escaped, c.escaped);
    EXPECT_EQ(found.converted, c.converted);
  }
}

}  // namespace
}  // namespace dz
