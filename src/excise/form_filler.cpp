#include "excise/form_filler.h"

#include <fstream>
#include <iterator>
#include <utility>
#include <vector>

#include "core/cp852.h"
#include "core/file_names.h"
#include "core/process.h"
#include "core/text.h"
#include "core/utf8_path.h"
#include "report/routing.h"
#include "session/session_error.h"

namespace dz::excise {

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kPathStart = 16;
constexpr std::size_t kPathLength = 100;
// Where the explanation names the file, and where what went wrong is told.
constexpr int kFileRow = 15;
constexpr int kTroubleRow = 19;
constexpr int kTextCol = 2;

// Each line at `row` and below, a line longer than the screen (a path) cut
// into screen-wide pieces.
void write_lines(session::Session& s, int row, const std::vector<std::string>& lines) {
  const ui::KitState& v = s.screen();
  const std::size_t width = static_cast<std::size_t>(v.MXO - kTextCol);
  const term::Attr attr = term::ColorSet::parse("w/n").standard();
  for (const std::string& line : lines)
    for (std::size_t at = 0; at == 0 || at < line.size(); at += width)
      s.kit.screen().write(row++, kTextCol, line.substr(at, width), attr);
}

std::string shown(const fs::path& path) {
  return utf8_to_cp852(path_utf8(path), true);
}

// Why the form filler cannot be started: the lines under the explanation,
// then `message`, which waits for a key.
void tell(session::Session& s, const std::vector<std::string>& lines, std::string_view message) {
  const ui::KitState& v = s.screen();
  s.kit.screen().clear(kTroubleRow, 0, v.MXS - 1, v.MXO);
  write_lines(s, kTroubleRow, lines);
  s.kit.ALU(message);
}

void explain(session::Session& s, const fs::path& file) {
  const ui::KitState& v = s.screen();
  term::Screen& screen = s.kit.screen();
  const term::Attr heading = screen.standard();
  const term::Attr line = term::ColorSet::parse("w/n").standard();
  screen.clear(2, 0, v.MXS - 1, v.MXO);
  screen.write(3, 2, "ÁNYK program indítás"_cp, heading);
  screen.write(6, 2, "Import", heading);
  screen.write(12, 2, "Kilépés"_cp, heading);
  static constexpr std::pair<int, std::string_view> kLines[] = {
      {7, " az XML beolvásása után a számított mezők automatikusan újraszámítódnak és"_cp},
      {8, " a nyomtatvány automatikusan mentésre kerül."_cp},
      {9, " (A felesleges nyomtatványok az ÁNYK - Szervíz - Fájlműveletek a mentés"_cp},
      {10, " könyvtárban - Másolás a mentés könyvtárból menüpontnál törölhetök.)"_cp},
      {13, " Kilépés ÁNYK indítása nélkül."_cp},
  };
  for (const auto& [row, text] : kLines) screen.write(row, 2, text, line);
  write_lines(s, kFileRow, {std::string(" Az importálandó fájl:"_cp), shown(fs::absolute(file))});
}

std::optional<std::string> read_file(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return std::nullopt;
  return bytes;
}

// The first of the system's names for the starter that `dir` holds; when
// there is none, the starter's bare name there, for telling where it was
// looked for.
fs::path starter_in(const fs::path& dir) {
  std::error_code ec;
  for (const fs::path& name : program_file_names(kStarterName)) {
    const fs::path file = resolve_file_name(dir / name);
    if (fs::is_regular_file(file, ec)) return file;
  }
  return dir / std::string(kStarterName);
}

// The starter as the path file names it; nullopt (the user told why) when
// it cannot be found that way.
std::optional<fs::path> starter_of_path_file(session::Session& s) {
  const fs::path file = session::map_path(s.paths, "\\velorin\\" + std::string(kPathFileName));
  std::error_code ec;
  if (!fs::is_regular_file(file, ec)) {
    tell(s,
         {std::string("Az abevjavapath.cfg fájlt ebbe a mappába kell másolni:"_cp),
          shown(fs::absolute(file.parent_path())),
          std::string("vagy az ÁNYK indítóját a durezezi.ini form_filler sorában megadni."_cp)},
         "A fájl fellelési helye: ÁNYK - Szervíz - Névjegy"_cp);
    return std::nullopt;
  }
  const std::optional<std::string> bytes = read_file(file);
  const std::optional<fs::path> dir = bytes ? form_filler_directory(*bytes) : std::nullopt;
  if (!dir) {
    tell(s, {shown(file)}, "Nem sikerült megnyitni!"_cp);
    return std::nullopt;
  }
  return starter_in(s.paths.root / *dir);
}

// The starter, found where the setting or the path file says; nullopt (the
// user told where it was looked for) when it is not there.
std::optional<fs::path> starter(session::Session& s) {
  const bool set = !s.settings.form_filler.empty();
  const std::optional<fs::path> program =
      set ? session::Settings::program_file(s.paths.root, s.settings.form_filler)
          : starter_of_path_file(s);
  if (!program) return std::nullopt;
  std::error_code ec;
  if (fs::is_regular_file(*program, ec)) return program;
  tell(s,
       {std::string("Az ÁNYK indítója nem található itt:"_cp), shown(fs::absolute(*program)),
        std::string(set ? "Ezt a durezezi.ini form_filler sora adja meg."_cp
                        : "Ezt az abevjavapath.cfg adja; a durezezi.ini form_filler sora "
                          "megadhat mást."_cp)},
       "Nem található az ÁNYK!"_cp);
  return std::nullopt;
}

void start_form_filler(session::Session& s, const fs::path& file) {
  const std::optional<fs::path> program = starter(s);
  if (!program) return;
  ProcessOptions options;
  options.program = *program;
  options.args = {import_argument(fs::absolute(file))};
  options.working_dir = program->parent_path();
  term::Console& console = s.kit.console();
  options.hand_over = [&console] { console.suspend(); };
  options.take_back = [&console] { console.resume(); };
  const ProcessResult result = run_process(options);
  if (!result.ok()) s.kit.ALU(report::program_failure_message(*program, result));
}

}  // namespace

std::optional<fs::path> form_filler_directory(std::string_view path_file) {
  if (path_file.size() <= kPathStart) return std::nullopt;
  std::string_view line = path_file.substr(kPathStart, kPathLength);
  line = line.substr(0, line.find_first_of("\r\n"));
  line = trim_right(line);
  if (line.size() >= 2 && line[1] == ':' && ((line[0] | 0x20) >= 'a' && (line[0] | 0x20) <= 'z'))
    line.remove_prefix(2);
  if (line.empty()) return std::nullopt;
  std::string dir(line);
  for (char& c : dir)
    if (c == '\\') c = '/';
  return fs::path(dir);
}

std::string import_argument(const fs::path& file) {
  return "cmd:file.import " + path_utf8(file);
}

void ANYK_IND(session::Session& s, const fs::path& file) {
  session::CallLevel level("ANYK_IND");
  ui::KitState& v = s.screen();
  term::Screen& screen = s.kit.screen();
  const term::ScreenArea saved = screen.save();
  explain(s, file);
  v.MFEL = 1;
  s.kit.ALKERD(0, "ÁNYK-ba:"_cp, {"Import", "Kilépés"_cp});
  if (v.MFEL == 1) start_form_filler(s, file);
  screen.restore(saved);
}

}  // namespace dz::excise
