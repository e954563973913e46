// The name of an encoding as iconv knows it and the conversion errors say
// it, for the system's conversion files (text_conversion_*.cpp).
#pragma once

#include "core/text.h"

namespace dz {

// "CP852", "UTF-8", "CP1250".
const char* encoding_name(Encoding e);

}  // namespace dz
