// kpw: prints a list file, or turns it into a PDF.
//
//   kpw [--lp CMD] FILE
//       prints FILE: it is made into a PDF and handed to the print command
//       (CMD, else $DUREZEZI_LP), which gets "-o sides=..." when the list
//       asks for duplex on or off, then the PDF. Without a print command
//       the PDF goes to "lp" on Linux, while on Windows the list itself goes
//       through the spooler to the printer $DUREZEZI_PRINTER names, else to
//       the default printer.
//   kpw /F"font" /PDF [/CPI12] /FILE "base"
//       writes base.pdf from the list file "base" before it returns.
//
// With DUREZEZI_PAGES set, each sheet of the PDF done is told on standard
// error ("page 3 of 12"), so that the program can show how far it got.
//
// The program starts kpw with a Windows-style command line, so the switch
// values may come split at blanks and with their quotes still on.
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/c_file.h"
#include "core/command_line.h"
#include "core/large_buffer.h"
#include "core/process.h"
#include "core/unique_directory.h"
#include "core/utf8_path.h"
#include "layout.h"
#include "pdf.h"
#include "report/page_progress.h"
#include "spooler.h"

namespace fs = std::filesystem;

namespace dz::kpw {
namespace {

constexpr const char* kUsage =
    "usage: kpw [--lp COMMAND] FILE\n"
    "       kpw /F\"font\" /PDF [/CPI12] /FILE \"base\"\n"
    "exit status: 0 done, 1 the list could not be printed or written, 2 wrong use,\n"
    "             3 the print command could not be started\n";

// Exit statuses, the same as the table tool's.
constexpr int kDone = 0;
constexpr int kFailed = 1;
constexpr int kWrongUse = 2;
// Told apart from other failures so that the program can point the user at
// the setting that names the print command.
constexpr int kNoPrintCommand = 3;

class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class NoPrintCommand : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct Options {
  bool pdf = false;
  double cpi = 10;
  std::string font = "Courier New";
  std::string file;
  std::optional<std::string> lp;
  bool help = false;
};

std::string upper_ascii(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

bool starts_with(const std::string& s, const std::string& prefix) {
  return s.compare(0, prefix.size(), prefix) == 0;
}

// A switch starts with "/" and has no further "/", which keeps absolute
// paths such as /tmp/list.prn out of it.
bool is_switch(const std::string& arg) {
  return arg.size() > 1 && arg[0] == '/' && arg.find('/', 1) == std::string::npos;
}

std::string unquote(const std::string& value) {
  std::string out;
  for (char c : value)
    if (c != '"') out += c;
  const auto first = out.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  return out.substr(first, out.find_last_not_of(' ') - first + 1);
}

Options parse(const std::vector<std::string>& args) {
  Options options;
  struct Loose {
    std::string word;
    std::string* attached;  // the switch value it directly follows, if any
  };
  std::vector<Loose> loose;
  std::string* last_value = nullptr;  // open for continuation by loose words
  std::optional<std::string> file_switch;

  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    const std::string up = upper_ascii(arg);
    // "/F" and "/FILE" take their value attached or as the next argument.
    auto take_value = [&](std::string value) {
      if (unquote(value).empty() && i + 1 < args.size() && !is_switch(args[i + 1]))
        value = args[++i];
      return value;
    };
    if (arg == "--lp") {
      if (i + 1 >= args.size()) throw UsageError("--lp needs a command");
      options.lp = args[++i];
      last_value = nullptr;
    } else if (starts_with(arg, "--lp=")) {
      options.lp = arg.substr(5);
      last_value = nullptr;
    } else if (arg == "-h" || arg == "--help" || arg == "/?") {
      options.help = true;
    } else if (is_switch(arg) && up == "/PDF") {
      options.pdf = true;
      last_value = nullptr;
    } else if (is_switch(arg) && (up == "/CPI12" || up == "/CPI10")) {
      options.cpi = up == "/CPI12" ? 12 : 10;
      last_value = nullptr;
    } else if (is_switch(arg) && starts_with(up, "/FILE")) {
      file_switch = take_value(arg.substr(5));
      last_value = &*file_switch;
    } else if (is_switch(arg) && starts_with(up, "/F")) {
      options.font = take_value(arg.substr(2));
      last_value = &options.font;
    } else if (is_switch(arg)) {
      throw UsageError("unknown switch " + arg);
    } else if (starts_with(arg, "--")) {
      throw UsageError("unknown option " + arg);
    } else {
      loose.push_back({arg, last_value});
    }
  }

  // Words right after a switch value are the rest of it: a quoted name
  // with blanks that came apart, with or without its quotes. In print mode
  // the last loose word is the file.
  std::vector<std::string> positional;
  for (std::size_t k = 0; k < loose.size(); ++k) {
    const bool is_print_file = !options.pdf && !file_switch && k + 1 == loose.size();
    if (loose[k].attached != nullptr && !is_print_file)
      *loose[k].attached += " " + loose[k].word;
    else
      positional.push_back(loose[k].word);
  }
  options.font = unquote(options.font);
  if (options.font.empty()) options.font = "Courier New";
  if (file_switch) {
    options.file = unquote(*file_switch);
    if (!positional.empty()) throw UsageError("unexpected argument " + positional.front());
  } else if (positional.size() == 1) {
    options.file = unquote(positional.front());
  } else if (positional.size() > 1) {
    throw UsageError("unexpected argument " + positional[1]);
  }
  if (options.file.empty() && !options.help) throw UsageError("no list file given");
  return options;
}

// Finds `path` even when its name differs in letter case, as lists copied
// from other systems do.
fs::path locate(const fs::path& path) {
  std::error_code ec;
  if (fs::exists(path, ec)) return path;
  const fs::path dir = path.has_parent_path() ? path.parent_path() : ".";
  const std::string wanted = upper_ascii(path_utf8(path.filename()));
  for (const auto& entry : fs::directory_iterator(dir, ec))
    if (upper_ascii(path_utf8(entry.path().filename())) == wanted)
      return path.has_parent_path() ? entry.path() : entry.path().filename();
  return path;
}

// A list file's bytes, read in one go at the file's size: a long list grown
// piece by piece would be copied over and over. A list of many megabytes
// is held in large pages, each of the small ones costing a fault.
class ListBytes {
 public:
  explicit ListBytes(const fs::path& path);
  std::string_view view() const { return {data_.data(), size_}; }

 private:
  LargeVector<char> data_;
  std::size_t size_ = 0;
};

ListBytes::ListBytes(const fs::path& path) {
  auto fail = [&](int error) {
    return std::runtime_error("cannot read " + path_utf8(path) + ": " + std::strerror(error));
  };
  std::FILE* file = open_c_file(path, "rb");
  if (file == nullptr) throw fail(errno);
  std::error_code ec;
  const std::uintmax_t size = fs::file_size(path, ec);
  data_.resize(ec ? 65536 : static_cast<std::size_t>(size) + 1);
  // A file that grew since its size was taken is read to its end.
  for (std::size_t n; (n = std::fread(data_.data() + size_, 1, data_.size() - size_, file)) > 0;) {
    size_ += n;
    if (size_ == data_.size()) data_.resize(2 * data_.size());
  }
  const int error = std::ferror(file) ? errno : 0;
  std::fclose(file);
  if (error != 0) throw fail(error);
}

// Splits a command at blanks; double quotes keep blanks inside a word.
std::vector<std::string> split_command(const std::string& command) {
  std::vector<std::string> words;
  std::string word;
  bool quoted = false;
  bool in_word = false;
  for (char c : command) {
    if (c == '"') {
      quoted = !quoted;
      in_word = true;
    } else if ((c == ' ' || c == '\t') && !quoted) {
      if (in_word) words.push_back(word);
      word.clear();
      in_word = false;
    } else {
      word += c;
      in_word = true;
    }
  }
  if (in_word) words.push_back(word);
  return words;
}

// Runs the print command without a shell and waits for it.
void run_print_command(const std::string& command, Duplex duplex, const fs::path& pdf) {
  std::vector<std::string> words = split_command(command);
  if (words.empty()) throw NoPrintCommand("the print command is empty");
  if (duplex != Duplex::kUnset) {
    words.push_back("-o");
    words.push_back(duplex == Duplex::kOn ? "sides=two-sided-long-edge" : "sides=one-sided");
  }
  words.push_back(path_utf8(pdf));
  ProcessOptions options;
  options.program = words[0];
  options.args.assign(words.begin() + 1, words.end());
  const ProcessResult result = run_process(options);
  switch (result.status) {
    case ProcessResult::Status::kNotStarted:
      throw NoPrintCommand("cannot run " + words[0] + ": " + std::strerror(result.code));
    case ProcessResult::Status::kRefused:
      throw NoPrintCommand("cannot run " + words[0] + ": " + result.describe());
    case ProcessResult::Status::kSignalled:
      throw std::runtime_error(words[0] + " was killed by signal " + std::to_string(result.code));
    case ProcessResult::Status::kExited:
      if (result.code != 0)
        throw std::runtime_error(words[0] + " failed with exit status " +
                                 std::to_string(result.code));
      break;
  }
}

class TempDir {
 public:
  TempDir() { path_ = make_unique_directory(fs::temp_directory_path(), "kpw"); }
  ~TempDir() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

// Tells the sheets done when the one who started us asked for it.
SheetReport sheet_report() {
  const char* asked = std::getenv(report::kPageProgressVariable);
  if (asked == nullptr || *asked == '\0') return {};
  return [](int done, int total) {
    // One write a sheet: standard error is unbuffered, each piece put to it
    // would be a write of its own.
    std::cerr << report::page_progress_line({done, total}) + '\n' << std::flush;
  };
}

int run(const std::vector<std::string>& args) {
  const Options options = parse(args);
  if (options.help) {
    std::cout << kUsage;
    return kDone;
  }
  const fs::path file = locate(utf8_path(options.file));
  const ListBytes bytes(file);
  const std::string_view list = bytes.view();
  const std::string title = path_utf8(file.filename());
  std::optional<std::string> command = options.lp;
  if (const char* env = std::getenv("DUREZEZI_LP"); !command && env != nullptr && *env != '\0')
    command = env;
  if (!options.pdf && !command) command = platform::default_print_command();
  if (!options.pdf && !command) {
    platform::spool_raw(title, list);
    return kDone;
  }
  const Document doc = lay_out(list, options.cpi);
  if (options.pdf) {
    write_pdf(doc, options.font, title, utf8_path(options.file + ".pdf"), sheet_report());
    return kDone;
  }
  TempDir temp;
  const fs::path pdf = temp.path() / utf8_path(path_utf8(file.stem()) + ".pdf");
  write_pdf(doc, options.font, title, pdf, sheet_report());
  run_print_command(*command, doc.duplex, pdf);
  return kDone;
}

}  // namespace
}  // namespace dz::kpw

int main(int argc, char** argv) {
  try {
    return dz::kpw::run(dz::utf8_arguments(argc, argv));
  } catch (const dz::kpw::UsageError& e) {
    std::cerr << "kpw: " << e.what() << "\n" << dz::kpw::kUsage;
    return dz::kpw::kWrongUse;
  } catch (const dz::kpw::NoPrintCommand& e) {
    std::cerr << "kpw: " << e.what() << "\n";
    return dz::kpw::kNoPrintCommand;
  } catch (const std::exception& e) {
    std::cerr << "kpw: " << e.what() << "\n";
  }
  return dz::kpw::kFailed;
}
