// Running an outside program: the print tool, the viewer, the sender, the
// schema validator, the form filler.
//
// A program is started without a shell, from an argument list, so that no
// file name or font name is ever split or interpreted on the way. The caller
// waits for it to end, as the program runs every outside program to its end
// before it goes on. While it runs, the interrupt and quit keys of the
// terminal (Ctrl-C and Ctrl-Break in a Windows console) reach only the
// child: the program itself ignores them, as system(3) does, so a Ctrl-C in
// a viewer never ends a session with open tables.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace dz {

struct ProcessOptions {
  // The program: a path with a directory part is run as it is; a bare name
  // is looked up in PATH.
  std::filesystem::path program;
  // The arguments after the program's name, each passed as one word.
  std::vector<std::string> args;
  // Where the program runs; empty: the current directory.
  std::filesystem::path working_dir;
  // Variables added to (or replacing in) the program's environment.
  std::vector<std::pair<std::string, std::string>> env;
  // Interactive programs get the terminal: `hand_over` runs just before the
  // start and `take_back` once the program has ended (or failed to start).
  std::function<void()> hand_over;
  std::function<void()> take_back;
  // Quiet programs do not: their standard input is empty and what they write
  // to standard output and error is kept in ProcessResult::output instead of
  // landing on the screen. Ignored while the terminal is handed over.
  bool capture_output = false;
  // A program that says how far it got (captured output only): each line is
  // shown to `take_line` as it arrives, without its line end, and a line it
  // takes (returns true for) is left out of ProcessResult::output, so that
  // the reason of a failure stays the last line there.
  std::function<bool(std::string_view line)> take_line;
};

struct ProcessResult {
  enum class Status {
    kExited,      // ran to its end; `code` is its exit status
    kSignalled,   // killed by a signal (POSIX); `code` is the signal
    kNotStarted,  // could not be started; `code` is the system's error code
    // Not started because a word of it cannot reach a batch file whole
    // (Windows: one the command interpreter would expand or split).
    kRefused,
  };
  Status status = Status::kNotStarted;
  int code = 0;
  // Standard output and error, interleaved (capture_output only).
  std::string output;

  bool ok() const { return status == Status::kExited && code == 0; }
  // The last non-blank line of `output`, the usual place of an error message.
  std::string last_output_line() const;
  // What happened, in English, for logs ("exit status 2", "signal 9",
  // "No such file or directory").
  std::string describe() const;
};

// Runs the program and waits for it. Never throws for the program's own
// failures: they are in the result.
ProcessResult run_process(const ProcessOptions& options);

// The names under which this system starts a program called `stem`, in the
// order they are tried: on POSIX systems the name itself, on Windows `.exe`,
// `.bat` and `.cmd` added.
std::vector<std::filesystem::path> program_file_names(std::string_view stem);

// The directory of the running program's executable (where the build puts
// the installation's other programs too); empty when it cannot be told.
std::filesystem::path own_program_directory();

// The file the system starts for `file`: a name without an extension that
// is no file stands for the first of its program file names that is one
// (on Windows "kpw" is "kpw.exe", as programs are installed there under
// their system's names); otherwise the name itself.
std::filesystem::path executable_file(const std::filesystem::path& file);

}  // namespace dz
