// The program's command-line arguments in UTF-8.
//
// On Windows the narrow argv holds the arguments in the ANSI code page,
// where an accented name loses its accents ("ő" arrives as "o"); the wide
// command line holds them whole and is converted here.
#pragma once

#include <string>
#include <vector>

namespace dz {

// The arguments after the program's name.
std::vector<std::string> utf8_arguments(int argc, char** argv);

}  // namespace dz
