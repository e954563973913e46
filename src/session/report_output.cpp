#include "session/report_output.h"

#include <filesystem>
#include <stdexcept>
#include <system_error>

#include "core/cp852.h"
#include "core/process.h"
#include "core/text.h"
#include "core/utf8_path.h"
#include "report/pager.h"
#include "session/session_error.h"
#include "ui/progress.h"

namespace dz::session {

namespace fs = std::filesystem;

namespace {

std::string cp852_of(const fs::path& path) {
  try {
    return utf8_to_cp852(path_utf8(path), true);
  } catch (const ConversionError&) {
    return path_utf8(path);
  }
}

// A message with a path that may not fit the message row gives up its text
// before any of the path, which is what the user needs to find the file;
// only a path longer than the row loses its beginning, never the file's name.
std::string message_with_path(const Session& s, std::string_view text, const fs::path& path) {
  const std::string shown = cp852_of(path);
  const std::size_t room = static_cast<std::size_t>(s.screen().MXO + 1);
  if (text.size() + shown.size() <= room || text.size() + 3 >= room)
    return std::string(text) + shown;
  if (shown.size() <= room) return shown;
  return "..." + shown.substr(shown.size() - (room - 3));
}

// The file a list or document name means: in the year directory unless the
// name says otherwise, found whatever the case of its letters.
std::optional<fs::path> file_of(const Session& s, std::string_view file_name) {
  try {
    return map_path(s.paths, file_name);
  } catch (const std::invalid_argument&) {
    return std::nullopt;  // a name leading out of the installation
  }
}

// The file exists, or the user is told it does not.
std::optional<fs::path> existing_file(Session& s, std::string_view file_name) {
  const std::optional<fs::path> file = file_of(s, file_name);
  std::error_code ec;
  if (!file || !fs::is_regular_file(*file, ec)) {
    s.kit.ALU(std::string("Nem található: "_cp) + std::string(trim(file_name)));
    return std::nullopt;
  }
  return file;
}

fs::path find_program(const fs::path& root, const fs::path& setting) {
  fs::path file;
  try {
    file = Settings::program_file(root, setting);
  } catch (const std::invalid_argument&) {
    return {};
  }
  if (file.empty()) return file;
  file = executable_file(file);
  std::error_code ec;
  if (setting.is_absolute() || fs::exists(file, ec)) return file;
  // Not installed in the root: a program built with this one sits beside it.
  const fs::path own = own_program_directory();
  if (!own.empty()) {
    const fs::path beside = executable_file(own / setting);
    if (fs::exists(beside, ec)) return beside;
  }
  return file;
}

void send_to_port(Session& s, const fs::path& file) {
  const std::optional<fs::path> device = s.settings.printer_device(s.printer.LPORT);
  if (!device) {
    s.kit.ALU(std::string("Ismeretlen nyomtató: "_cp) + s.printer.LPORT);
    return;
  }
  for (;;) {
    try {
      report::copy_to_device(file, *device);
      return;
    } catch (const std::system_error& e) {
      ErrorInfo info;
      info.gencode = kErrorPrinter;
      info.subsystem = "TERM";
      info.description = std::string("Nyomtató hiba"_cp);
      info.filename = s.printer.LPORT;
      info.operation = "COPY";
      info.oscode = e.code().value();
      info.can_retry = true;
      if (handle_error(info) != ErrorAnswer::kRetry) return;
    }
  }
}

// A big list takes the print tool seconds: the user sees its sheets go by,
// and what they type meanwhile is not taken as the answer to what follows.
report::RouteResult make_pdf_showing_pages(Session& s, report::OutputPrograms programs,
                                           const fs::path& file) {
  ui::show_progress(s.kit, "PDF:", 0, 0, "oldal");
  programs.on_page = [&s](report::PageProgress p) {
    ui::show_progress(s.kit, "PDF:", p.done, p.total, "oldal");
  };
  report::RouteResult made = report::make_pdf(programs, file);
  ui::end_progress(s.kit);
  return made;
}

void send_to_pdf(Session& s, const fs::path& file) {
  const report::OutputPrograms programs = output_programs(s);
  const report::RouteResult made = make_pdf_showing_pages(s, programs, file);
  if (!made) {
    s.kit.ALU(made.message);
    return;
  }
  if (s.printer.VIEW) {
    const report::RouteResult shown = report::view_with_viewer(programs, made.pdf);
    if (!shown) s.kit.ALU(shown.message);
  }
  // The PDF is what the user takes elsewhere (mail, another printer): they
  // are told where it is, whether a viewer showed it or not.
  s.kit.ALU(message_with_path(s, "Elkészült: "_cp, made.pdf));
}

// The print command is named by the settings file; a user who meets a
// missing one is told which line to mend rather than what the tool said.
std::string print_command_message(const Session& s) {
  return std::string("A ") + std::string(kSettingsFileName) +
         std::string(" print_command parancsa nem indítható: "_cp) +
         std::string(trim(s.settings.print_command));
}

void print(Session& s, const fs::path& file) {
  if (report::is_printer_port(s.printer.LPORT)) {
    send_to_port(s, file);
    return;
  }
  const report::RouteResult printed = report::print_with_tool(output_programs(s), file);
  if (printed.print_command_missing)
    s.kit.ALU(print_command_message(s));
  else if (!printed)
    s.kit.ALU(printed.message);
}

// F1 is taken away while a file is shown and given back afterwards, also
// when the showing fails.
class F1Away {
 public:
  explicit F1Away(term::Console& console)
      : console_(console), saved_(console.bindings().remove(term::key::kF1)) {}
  ~F1Away() {
    if (saved_) console_.bindings().set(term::key::kF1, saved_);
  }
  F1Away(const F1Away&) = delete;
  F1Away& operator=(const F1Away&) = delete;

 private:
  term::Console& console_;
  term::KeyAction saved_;
};

}  // namespace

report::OutputPrograms output_programs(Session& s) {
  report::OutputPrograms programs;
  programs.print_tool = find_program(s.paths.root, s.settings.print_tool);
  if (s.printer.VIEW) programs.viewer = find_program(s.paths.root, s.settings.viewer);
  programs.print_command = s.settings.print_command;
  term::Console& console = s.kit.console();
  programs.hand_over = [&console] { console.suspend(); };
  programs.take_back = [&console] { console.resume(); };
  return programs;
}

Destination ANYOMKER(ui::Kit& kit) {
  static constexpr Destination kAnswers[] = {Destination::kNowhere, Destination::kPrinter,
                                             Destination::kScreen, Destination::kPdf};
  ui::KitState& v = kit.state();
  v.MFEL = 2;
  kit.ALKERD(0, "", {"Nyomtatóra"_cp, "Képernyöre"_cp, "PDF-be"_cp});
  return v.MFEL >= 1 && v.MFEL <= 3 ? kAnswers[v.MFEL] : Destination::kNowhere;
}

void KINYOM(Session& s, std::string_view file_name, Destination destination) {
  CallLevel level("KINYOM");
  switch (destination) {
    case Destination::kPrinter:
      if (const std::optional<fs::path> file = existing_file(s, file_name)) print(s, *file);
      break;
    case Destination::kScreen:
      OLVAS(s, file_name);
      break;
    case Destination::kPdf:
      if (const std::optional<fs::path> file = existing_file(s, file_name)) send_to_pdf(s, *file);
      break;
    case Destination::kNowhere:
      break;
  }
}

void OLVAS(Session& s, std::string_view file_name) {
  if (trim(file_name).empty()) return;
  CallLevel level("OLVAS");
  term::Console& console = s.kit.console();
  term::Screen& screen = console.screen();
  std::string failure;
  {
    const term::ScreenArea saved = screen.save();
    F1Away f1(console);
    const std::optional<fs::path> file = file_of(s, file_name);
    std::error_code ec;
    if (!file || !fs::is_regular_file(*file, ec)) {
      failure = std::string("Nem található: "_cp) + std::string(trim(file_name));
    } else if (s.printer.VIEW) {
      const report::RouteResult shown = report::view_with_viewer(output_programs(s), *file);
      if (!shown) failure = shown.message;
    } else if (lower(path_utf8(file->extension())) == ".pdf") {
      // The pager shows text; a PDF needs a viewer, so say where it is.
      failure = message_with_path(s, "PDF: "_cp, *file);
    } else {
      try {
        report::page_file(console, *file);
      } catch (const std::system_error& e) {
        failure = std::string("Nem olvasható: "_cp) + std::string(trim(file_name));
      }
    }
    screen.restore(saved);
  }
  if (!failure.empty()) s.kit.ALU(failure);
}

void FEJ0(Session& s, report::ListPage& page, std::string_view title) {
  const std::string_view program =
      s.identity.PROGNEV.empty() ? std::string_view("Durezezi") : s.identity.PROGNEV;
  report::write_page_heading(page, {s.company.CEGN, program, s.KDATE()}, title);
}

void FEJ(Session& s, report::ListPage& page) {
  FEJ0(s, page, s.menu.AKTALL == "vevo" ? "Bérfőzető, vevő lista"_cp : "Cefre/párlat lista"_cp);
  page.out.say(page.out.row() + 3, 0, VONAL(page));
}

std::string VONAL(const report::ListPage& page) {
  return report::rule_line(page.SH);
}

void PLDKI(report::ListPage& page, int row, int I) {
  report::write_copy_designation(page.out, row, I);
}

void open_list(Session& s, report::ListPage& page, std::string_view name, int SH) {
  page.out.open(s.paths.year, cp852_to_utf8(name));
  page.SH = SH;
  page.LAP = 0;
}

std::string close_list(report::ListPage& page) {
  page.out.eject();
  page.out.close();
  return cp852_of(page.out.path().filename());
}

}  // namespace dz::session
