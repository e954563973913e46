#include "session/report_queue.h"

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "core/cp852.h"
#include "core/text.h"
#include "core/utf8_path.h"
#include "report/print_queue.h"
#include "session/report_output.h"
#include "session/session_error.h"
#include "ui/kit.h"
#include "ui/pick_list.h"

namespace dz::session {

namespace fs = std::filesystem;

namespace {

// Inner width of the queue's frame: one column wider than an entry.
constexpr int kFrameWidth = 56;

}  // namespace

void NYOMI(Session& s) {
  CallLevel level("NYOMI");
  const std::vector<report::QueueEntry> queue = report::read_print_queue(s.paths.year);
  std::vector<ui::PickEntry> entries;
  for (const report::QueueEntry& e : queue) entries.push_back({e.text});
  entries.push_back({std::string(report::queue_back_entry())});
  const int count = static_cast<int>(entries.size());

  // Only the frame of the table menu is wanted: a blank first entry, and no
  // entry that could be chosen, so the table menu draws and returns.
  ui::KitState& v = s.screen();
  v.MP = (count + 1) / 2;
  v.MTOMB.assign(static_cast<std::size_t>(v.MP), ui::TableMenuEntry{"", false, ""});
  v.MTOMB[0].text = std::string(kFrameWidth, ' ');
  int frame_choice = 1;
  s.kit.TMENUZ(3, frame_choice, 'N', 'N');

  ui::PickListOptions options;
  options.top = v.MS;
  options.left = v.MO + 1;
  options.bottom = v.MS + 2 * v.MP - 1;
  options.right = v.MO + v.MSH;
  options.start = 1;
  options.mouse = true;
  const int choice = ui::pick_list(s.kit.console(), entries, options);
  if (choice <= 0 || choice >= count) return;

  const report::QueueEntry& chosen = queue[static_cast<std::size_t>(choice - 1)];
  s.kit.screen().write(options.top + choice - 1, options.left,
                       pad_right(chosen.text, static_cast<std::size_t>(v.MSH)),
                       term::parse_attr("bg+/gr"));

  // A PDF is offered whether or not a viewer is set: the file is worth
  // having even where nothing here can show it.
  const std::vector<std::string> answers = {std::string("Nyomtatóra"_cp),
                                            std::string("Képernyöre"_cp), std::string("Törlés"_cp),
                                            std::string("Pdf-be"_cp)};
  v.MFEL = 2;
  s.kit.ALKERD(0, "", answers);
  const int answer = v.MFEL;
  if (answer == 0) return;

  std::string name;
  try {
    name = utf8_to_cp852(path_utf8(chosen.file.filename()), true);
  } catch (const ConversionError&) {
    name = path_utf8(chosen.file.filename());
  }
  if (answer == 3) {
    // Törlés sits beside Képernyöre, where the highlight starts: one key too
    // far must not cost the list.
    v.MFEL = 2;
    s.kit.ALKERD(0, "Biztosan törölni akarja:"_cp, {"Igen", "Nem"});
    if (v.MFEL != 1) return;
    std::error_code ec;
    if (!fs::remove(chosen.file, ec) || ec) s.kit.ALU(std::string("Nem törölhető: "_cp) + name);
    return;
  }
  static constexpr Destination kDestinations[] = {Destination::kNowhere, Destination::kPrinter,
                                                  Destination::kScreen, Destination::kNowhere,
                                                  Destination::kPdf};
  KINYOM(s, name, kDestinations[answer]);
}

}  // namespace dz::session
