#include "report/routing.h"

#include <cerrno>
#include <cstring>
#include <system_error>

#include "core/cp852.h"
#include "core/text.h"
#include "core/utf8_path.h"

namespace dz::report {

namespace fs = std::filesystem;

namespace {

// The variable the print tool reads its print command from; passing it this
// way keeps the tool's command line exactly "kpw FILE".
constexpr const char* kPrintCommandVariable = "DUREZEZI_LP";

fs::path directory_of(const fs::path& file) {
  return file.has_parent_path() ? file.parent_path() : fs::path(".");
}

// A tool's message is UTF-8 (or plain bytes); the message row wants 852.
std::string cp852_of(std::string_view text) {
  try {
    return utf8_to_cp852(text, true);
  } catch (const ConversionError&) {
    std::string ascii;
    for (char c : text) ascii += static_cast<unsigned char>(c) < 0x80 ? c : '?';
    return ascii;
  }
}

std::string reason_of(int error) {
  switch (error) {
    case ENOENT:
      return std::string("nem található"_cp);
    case EACCES:
    case EPERM:
      return std::string("nincs jogosultság"_cp);
    default:
      return cp852_of(std::strerror(error));
  }
}

RouteResult failed(std::string message) {
  RouteResult r;
  r.ok = false;
  r.message = std::move(message);
  return r;
}

RouteResult run_checked(const ProcessOptions& options) {
  const ProcessResult result = run_process(options);
  if (result.ok()) return {};
  return failed(program_failure_message(options.program, result));
}

}  // namespace

bool is_printer_port(std::string_view lport) {
  return !lport.empty() && lport.back() >= '0' && lport.back() <= '9';
}

std::string pdf_base_name(std::string_view file_name) {
  return std::string(file_name.substr(0, file_name.size() > 4 ? file_name.size() - 4 : 0));
}

std::vector<std::string> pdf_tool_arguments(std::string_view file_name) {
  // A name read from the directory may be upper case (ATVETE.PRN).
  const bool receipt = lower(file_name.substr(0, 6)) == "atvete";
  std::vector<std::string> args;
  args.push_back(receipt ? "/F\"Liberation Mono\"" : "/F\"Courier New\"");
  args.push_back("/PDF");
  if (receipt) args.push_back("/CPI12");
  args.push_back("/FILE");
  args.push_back("\"" + pdf_base_name(file_name) + "\"");
  return args;
}

RouteResult print_with_tool(const OutputPrograms& programs, const fs::path& file) {
  ProcessOptions options;
  options.program = programs.print_tool;
  options.args = {path_utf8(file.filename())};
  options.working_dir = directory_of(file);
  if (!programs.print_command.empty())
    options.env.emplace_back(kPrintCommandVariable, programs.print_command);
  options.capture_output = true;
  const ProcessResult result = run_process(options);
  if (result.ok()) return {};
  RouteResult r = failed(program_failure_message(options.program, result));
  r.print_command_missing =
      result.status == ProcessResult::Status::kExited && result.code == kPrintCommandNotStarted;
  return r;
}

RouteResult make_pdf(const OutputPrograms& programs, const fs::path& file) {
  const std::string name = path_utf8(file.filename());
  const fs::path dir = directory_of(file);
  const fs::path base = dir / pdf_base_name(name);
  const fs::path pdf = fs::path(base).concat(".pdf");

  std::error_code ec;
  fs::copy_file(file, base, fs::copy_options::overwrite_existing, ec);
  if (ec) {
    fs::remove(base, ec);
    return failed(std::string("Nem másolható: "_cp) + cp852_of(name) + " (" +
                  reason_of(ec.value()) + ")");
  }
  // The copy is only the tool's input: it goes as soon as the tool is done,
  // so that nothing but the list file and its PDF stays in the directory.
  fs::remove(pdf, ec);
  ProcessOptions options;
  options.program = programs.print_tool;
  options.args = pdf_tool_arguments(name);
  options.working_dir = dir;
  options.capture_output = true;
  if (programs.on_page) {
    options.env.emplace_back(kPageProgressVariable, "1");
    options.take_line = [&programs](std::string_view line) {
      const std::optional<PageProgress> progress = parse_page_progress(line);
      if (progress) programs.on_page(*progress);
      return progress.has_value();
    };
  }
  RouteResult result = run_checked(options);
  fs::remove(base, ec);
  if (!result) return result;
  if (!fs::exists(pdf, ec))
    return failed(std::string("Nem készült el a PDF: "_cp) + cp852_of(path_utf8(pdf.filename())));
  result.pdf = pdf;
  return result;
}

RouteResult view_with_viewer(const OutputPrograms& programs, const fs::path& file) {
  ProcessOptions options;
  options.program = programs.viewer;
  options.args = {path_utf8(file.filename())};
  options.working_dir = directory_of(file);
  options.hand_over = programs.hand_over;
  options.take_back = programs.take_back;
  return run_checked(options);
}

std::string program_failure_message(const fs::path& program, const ProcessResult& result) {
  const std::string name = cp852_of(path_utf8(program.filename()));
  switch (result.status) {
    case ProcessResult::Status::kNotStarted:
      return std::string("Nem indítható: "_cp) + name + " (" + reason_of(result.code) + ")";
    case ProcessResult::Status::kRefused:
      return std::string("Nem indítható: "_cp) + name +
             std::string(" (tiltott jel a paraméterben)"_cp);
    case ProcessResult::Status::kSignalled:
      return "Hiba: " + name + std::string(" megszakadt ("_cp) + std::to_string(result.code) +
             std::string(". jelzés)"_cp);
    case ProcessResult::Status::kExited:
      break;
  }
  std::string message =
      "Hiba: " + name + std::string(" kilépési kód "_cp) + std::to_string(result.code);
  const std::string detail = result.last_output_line();
  if (!detail.empty()) message += ": " + cp852_of(detail);
  return message;
}

}  // namespace dz::report
