// What run_process (process.cpp) asks of the system: one file per system,
// process_posix.cpp and process_win32.cpp.
#pragma once

#include <cstddef>
#include <string>

#include "core/process.h"

namespace dz {

// A talkative program must not fill the memory: the end of its output is
// where the reason of a failure is.
inline constexpr std::size_t kMaxProcessOutput = 64 * 1024;

// Collects a captured program's output as the pipe delivers it: lines
// offered to the options' `take_line` first, the rest kept up to its limit.
class OutputCollector {
 public:
  OutputCollector(const ProcessOptions& options, std::string& output)
      : take_line_(options.take_line), output_(output) {}
  void add(const char* data, std::size_t size);
  // The pipe has ended: a last line without its line end is offered too.
  void finish();

 private:
  void keep(std::string_view bytes);

  const std::function<bool(std::string_view)>& take_line_;
  std::string& output_;
  std::string pending_;  // the start of a line not yet ended
};

// Starts the program and waits for it; with `capture` its standard input is
// empty and its output lands in the result.
ProcessResult spawn_and_wait(const ProcessOptions& options, bool capture);

// The system's words for the error that kept a program from starting.
std::string not_started_text(int code);

}  // namespace dz
