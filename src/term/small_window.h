// What the terminal shows while its window is smaller than the program's
// screen: the message, broken into lines that fit the window.
#pragma once

#include <string>
#include <vector>

namespace dz::term {

// The lines (UTF-8) telling that the window must have at least
// `need_cols` × `need_rows` cells and has `window_cols` × `window_rows`, each at most
// `window_cols` characters, broken between words where a word allows.
std::vector<std::string> small_window_message(int need_cols, int need_rows, int window_cols,
                                              int window_rows);

}  // namespace dz::term
