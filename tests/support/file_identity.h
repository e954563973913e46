// Which file a name stands for: two names with the same identity are one
// file, and a name whose identity changed names a new file (one renamed
// into its place).
#pragma once

#ifdef _WIN32
#include "support/file_identity_win32.h"
#else
#include "support/file_identity_posix.h"
#endif
