// The print queue's view of a year directory: the most recent list file of
// each kind the queue knows, as the queue screen lists them.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "core/date.h"

namespace dz::report {

// A list kind the queue offers: the name of its list file without ".prn"
// and the text the queue shows for it (code page 852).
struct ListKind {
  std::string_view name;
  std::string_view title;
};

// The nine kinds, in the order of the queue's table.
const std::array<ListKind, 9>& queued_list_kinds();

// The queue's title of a list file name ("FOZLIS.PRN" -> "Főzés lista"); empty
// for a name the queue does not offer. The whole name before ".prn" must be
// one of the nine, in any letter case: "kalkul.prn" or "fozlis2.prn" are not.
std::string_view queue_title(std::string_view file_name);

struct QueueEntry {
  std::filesystem::path file;  // the list file, as the directory spells it
  std::string text;            // the entry as the queue shows it
};

// One entry: its number, two blanks, the title padded or cut to 26, a blank,
// the date, two blanks, "hh:mm", a blank and the size in 7 positions.
std::string queue_entry_text(int number, std::string_view title, Date date, int hour, int minute,
                             std::uintmax_t size);

// The queue of `directory`: its known list files in directory order,
// numbered from 1, with their modification date and time (local time) and
// size. A directory that cannot be read gives an empty queue.
std::vector<QueueEntry> read_print_queue(const std::filesystem::path& directory);

// The queue's last entry.
std::string_view queue_back_entry();

}  // namespace dz::report
