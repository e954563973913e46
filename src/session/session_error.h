// Run-time errors, the calling levels that the error report lists, and the
// way to end the program from anywhere.
//
// How later code uses it:
//
//   * Every entry point of the program's own procedures opens with a calling
//     level named as the procedure is known (`BIZONY`, `FOZNBE` ...):
//
//         void BIZONY(Session& s) {
//           app::CallLevel level("BIZONY");
//           ...
//
//     The level records the procedure's name and the source line; it is
//     popped when the procedure returns. The error report lists the levels
//     that were open when an error arose, innermost first.
//
//   * An operation that fails in a way the user may retry or skip describes
//     the failure and asks the handler what to do:
//
//         for (;;) {
//           try { copy_to_port(list); break; }
//           catch (const std::system_error& e) {
//             ErrorInfo info;
//             info.gencode = kErrorPrinter;
//             info.subsystem = "TERM";
//             info.filename = "lpt1";
//             info.oscode = e.code().value();
//             info.can_retry = info.can_default = true;
//             if (handle_error(info) == ErrorAnswer::kDefault) return false;
//           }
//         }
//
//     handle_error returns kRetry or kDefault, or does not return at all when
//     the user quits (it throws ProgramEnd).
//
//   * Anything else simply throws: a RuntimeError carrying the error fields,
//     or any std::exception. It travels up to the program's top level, which
//     hands it to the same handler with Quit as the only choice.
//
//   * To end the program (a number range used up, a fatal start-up message),
//     throw ProgramEnd. It is not a std::exception, so no `catch (const
//     std::exception&)` on the way swallows it; main() returns its code. Do not
//     catch (...) without rethrowing.
//
//   * A division by zero of dz::Decimal gives 0 and goes no further; the
//     handler only takes note of it.
#pragma once

#include <functional>
#include <optional>
#include <source_location>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace dz::session {

// General class codes the handler treats specially.
enum ErrorClass : int {
  kErrorZeroDivision = 5,
  kErrorOpen = 21,
  kErrorPrinter = 25,
  kErrorAppendLock = 40,
};

// The operating-system code of a file held by another process.
inline constexpr int kOsSharingViolation = 32;

// The fields of one run-time error.
struct ErrorInfo {
  int gencode = 0;             // general class code (0: none)
  std::string subsystem;       // "DBFNTX", "TERM" ...; empty when none
  std::optional<int> subcode;  // the subsystem's own code
  std::string description;     // Hungarian text, code page 852
  std::string filename;        // the file concerned, empty when none
  std::string operation;       // the operation that failed, empty when none
  int oscode = 0;              // operating-system error code, 0 when none
  int severity = 2;            // 0..3; 2 and above are errors
  bool can_retry = false;
  bool can_default = false;
};

// The message of an error, as the screen and the report show it
// (ERRORMESSAGE).
std::string ERRORMESSAGE(const ErrorInfo& error);

// One calling level: a procedure's name and the line it is at.
struct CallFrame {
  std::string name;
  unsigned line = 0;
};

// Opens a calling level for the lifetime of the object. Not copyable; keep it
// a local variable at the top of the procedure.
class CallLevel {
 public:
  explicit CallLevel(std::string_view name,
                     std::source_location where = std::source_location::current());
  ~CallLevel();
  CallLevel(const CallLevel&) = delete;
  CallLevel& operator=(const CallLevel&) = delete;

 private:
  int uncaught_;
};

// The open calling levels, innermost first.
std::vector<CallFrame> call_levels();

// The calling levels an error passed through: those that an exception closed
// while it travelled up, innermost first, followed by the levels still open.
// The trail of closed levels starts afresh when the next level opens.
std::vector<CallFrame> error_levels();

// An error carrying the handler's fields. It takes a copy of the calling
// levels open where it is thrown.
class RuntimeError : public std::runtime_error {
 public:
  explicit RuntimeError(ErrorInfo info);
  const ErrorInfo& info() const { return info_; }
  const std::vector<CallFrame>& levels() const { return levels_; }

 private:
  ErrorInfo info_;
  std::vector<CallFrame> levels_;
};

// Ends the program with `exit_code` once it reaches main(). Thrown by the
// handler's quit, by the printer alert's "Kilépés" and by anything else that
// ends the run.
struct ProgramEnd {
  int exit_code = 0;
};

// The handler's answer to an error that it lets the program survive.
enum class ErrorAnswer { kRetry, kDefault };

// The handler, installed once for the run (error_handler.h). It gets the
// error and the calling levels it arose in (innermost first) and returns the
// answer or throws ProgramEnd. Returns the previous handler.
using ErrorHandlerFn =
    std::function<ErrorAnswer(const ErrorInfo&, const std::vector<CallFrame>& levels)>;
ErrorHandlerFn install_error_handler(ErrorHandlerFn handler);

// Hands an error to the installed handler, with the calling levels open now.
// Without a handler it throws a RuntimeError of it.
ErrorAnswer handle_error(const ErrorInfo& error);

// The network-error flag: set by the handler when it quietly turns an open
// held by another process, or a failed append lock, into a default.
bool NETERR();
void set_NETERR(bool value);

}  // namespace dz::session
