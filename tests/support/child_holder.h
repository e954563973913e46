// Another workstation that holds a table or a lock until it is told to let
// go: a child process on POSIX systems, a thread on Windows (see
// other_workstation.h for why a thread serves there).
#pragma once

#ifdef _WIN32
#include "support/child_holder_win32.h"
#else
#include "support/child_holder_posix.h"
#endif
