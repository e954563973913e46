/*
 * Runs child programs and gathers what they print. OutputCollector splits output into lines, lets
 * a take_line_ callback claim some of them, and keeps the rest up to the last kMaxProcessOutput
 * bytes. add may be called many times; finish must come last, to hand over a last line without an
 * end and cut the output to its bound. run_process puts the platform's spawn between the hand_over
 * and take_back hooks.
 */
#include "core/process.h"

#include "core/process_platform.h"
#include "core/utf8_path.h"

namespace dz {

// Walks the lines from the end, trimming blanks and a trailing \r, and returns the first line that
// is not blank. Empty output, or output of blank lines only, gives an empty string: "done\n \n"
// gives "done".
std::string ProcessResult::last_output_line() const {
  std::size_t end = output.size();
  while (end > 0) {
    std::size_t begin = output.rfind('\n', end - 1);
    begin = begin == std::string::npos ? 0 : begin + 1;
    std::string_view line(output.data() + begin, end - begin);
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t'))
      line.remove_suffix(1);
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
    if (!line.empty()) return std::string(line);
    if (begin == 0) break;
    end = begin - 1;
  }
  return {};
}

std::string ProcessResult::describe() const {
  switch (status) {
    case Status::kExited:
      return "exit status " + std::to_string(code);
    case Status::kSignalled:
      return "signal " + std::to_string(code);
    case Status::kNotStarted:
      return not_started_text(code);
    case Status::kRefused:
      return "refused: a word holds \", %, !, ^ or a line end, which a batch file cannot take";
  }
  return {};
}

void OutputCollector::keep(std::string_view bytes) {
  output_.append(bytes);
  // Trimming only once the text is twice the bound keeps erases rare; afterwards it holds the last
  // kMaxProcessOutput bytes.
  if (output_.size() > 2 * kMaxProcessOutput) output_.erase(0, output_.size() - kMaxProcessOutput);
}

void OutputCollector::add(const char* data, std::size_t size) {
  if (!take_line_) {
    keep({data, size});
    return;
  }
  pending_.append(data, size);
  std::size_t begin = 0;
  for (std::size_t end; (end = pending_.find('\n', begin)) != std::string::npos; begin = end + 1) {
    std::string_view line(pending_.data() + begin, end - begin);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // A line the callback refuses is kept with its line end, so the kept output keeps its lines.
    if (!take_line_(line)) keep({pending_.data() + begin, end + 1 - begin});
  }
  // The unfinished tail waits in pending_ for the next call.
  pending_.erase(0, begin);
  // A line without end is no line of progress: it is kept as output rather
  // than let fill the memory.
  if (pending_.size() > kMaxProcessOutput) {
    keep(pending_);
    pending_.clear();
  }
}

void OutputCollector::finish() {
  if (!pending_.empty() && !take_line_(pending_)) keep(pending_);
  pending_.clear();
  if (output_.size() > kMaxProcessOutput) output_.erase(0, output_.size() - kMaxProcessOutput);
}

ProcessResult run_process(const ProcessOptions& options) {
  const bool interactive =
      static_cast<bool>(options.hand_over) || static_cast<bool>(options.take_back);
  if (options.hand_over) options.hand_over();
  ProcessResult result;
  try {
    // Output is captured only when neither hook is set.
    result = spawn_and_wait(options, options.capture_output && !interactive);
  } catch (...) {
    // take_back runs whether the spawn returns or throws.
    if (options.take_back) options.take_back();
    throw;
  }
  if (options.take_back) options.take_back();
  return result;
}

std::filesystem::path executable_file(const std::filesystem::path& file) {
  std::error_code ec;
  // A name that has an extension or exists is returned as given. Otherwise each name
  // program_file_names gives is tried in the same folder, and the first that exists wins; with
  // none, the name comes back unchanged.
  if (file.empty() || file.has_extension() || std::filesystem::exists(file, ec)) return file;
  for (const std::filesystem::path& name : program_file_names(path_utf8(file.filename()))) {
    const std::filesystem::path candidate = file.parent_path() / name;
    if (std::filesystem::exists(candidate, ec)) return candidate;
  }
  return file;
}

}  // namespace dz
