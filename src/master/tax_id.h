// The tax identification number of a private person: ten digits, the first
// "8", the tenth the sum of the first nine weighted by their places (1 to 9)
// modulo 11; a sum leaving 10 makes no valid number.
#pragma once

#include <string_view>

namespace dz::master {

bool tax_id_correct(std::string_view number);

}  // namespace dz::master
