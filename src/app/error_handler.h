// The program's one error handler.
//
// Installed before the start-up for the whole run, it answers every error
// handed to handle_error() (session_error.h) and every exception that reaches
// the top of the program:
//   - a printer that is not ready: "A nyomtató nem kész!" with "Ujra
//     próbálja" (retry) and "Kilépés" (close every table, delete gond.baj,
//     end);
//   - a division by zero: the result is 0, silently;
//   - an open refused because another process holds the file, and an append
//     lock that was not given, when a default is allowed: the network-error
//     flag is set and the operation fails without a message;
//   - anything else: an alert with the message (ERRORMESSAGE) and the
//     operating-system code, offering Quit, and Retry / Default where the
//     error allows them. Quit writes hiba.prn in the year directory (the
//     message and one "Called from" line per calling level), repeats it on
//     the error output, shows "hiba.prn" on the screen and ends the program
//     with exit code 1, leaving gond.baj in place.
#pragma once

#include <exception>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "session/session.h"
#include "session/session_error.h"
#include "term/console.h"

namespace dz::app {

using session::CallFrame;
using session::ErrorAnswer;
using session::ErrorHandlerFn;
using session::ErrorInfo;
using session::Session;

class ErrorHandler {
 public:
  struct Options {
    // Where hiba.prn is written: the working directory, the year's.
    std::filesystem::path report_dir = std::filesystem::current_path();
    // The report's text for the error output (UTF-8); empty: std::cerr.
    std::function<void(const std::string&)> error_output;
    // Ends the process after Quit; empty: throws ProgramEnd{1}.
    std::function<void(int exit_code)> terminate;
  };

  // Installs itself (and the division-by-zero hook); the destructor puts the
  // previous ones back. `console` null: no alert can be shown.
  ErrorHandler(term::Console* console, Options options);
  ~ErrorHandler();
  ErrorHandler(const ErrorHandler&) = delete;
  ErrorHandler& operator=(const ErrorHandler&) = delete;

  // The session whose tables the printer alert's "Kilépés" closes and whose
  // screen size the report line uses; may stay unset.
  void attach(Session* session) { session_ = session; }

  // The answer to one error (the installed handler).
  ErrorAnswer handle(const ErrorInfo& error, const std::vector<CallFrame>& levels);

  // An error the program cannot go on from: the alert with Quit only, then
  // the report. Never returns.
  [[noreturn]] void fail(ErrorInfo error, const std::vector<CallFrame>& levels);

  // The error fields of an exception that nobody handled.
  static ErrorInfo describe(const std::exception& e);

  // The report's lines: the message (with " (DOS Error n) " when there is an
  // operating-system code), then "Called from  NAME (LINE)" per level.
  static std::vector<std::string> report_lines(const ErrorInfo& error,
                                               const std::vector<CallFrame>& levels);

 private:
  int ask(const std::string& message, const std::vector<std::string>& choices);
  [[noreturn]] void quit(const ErrorInfo& error, const std::vector<CallFrame>& levels);
  int message_row() const;

  term::Console* console_;
  Options options_;
  Session* session_ = nullptr;
  ErrorHandlerFn previous_;
  Decimal::ZeroDivisionHook previous_zero_;
};

}  // namespace dz::app
