// The names of the operations that read keys while a guarded read (READE,
// reade.h) may be running; KIKI leaves Esc to them (the memo editor gets
// Ctrl-W, which keeps its text). A header of their own, so the widgets that
// name themselves need not know the forms.
#pragma once

#include <string_view>

namespace dz::ui {

inline constexpr std::string_view kProcHelp = "HELP";
inline constexpr std::string_view kProcBrowse = "DBEDIT";
inline constexpr std::string_view kProcPickList = "ACHOICE";
inline constexpr std::string_view kProcKiki = "KIKI";
inline constexpr std::string_view kProcMemoEdit = "MEMOEDIT";

}  // namespace dz::ui
