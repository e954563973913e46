// A certificate for the simulator of one test, where the build's simulator
// speaks TLS (test_certificate_posix.h); the Windows build's answers over
// plain HTTP only (test_certificate_win32.h).
#pragma once

#ifdef _WIN32
#include "test_certificate_win32.h"
#else
#include "test_certificate_posix.h"
#endif
