/*
 * Runs the program once: an error handler and a session are built and tied together, modules and
 * F1 help are registered, then the start-up runs and, when it leaves the session ready, the main
 * menu.
 */
#include "app/error_handler.h"
#include "app/help.h"
#include "app/main_menu.h"
#include "app/modules.h"
#include "app/startup.h"
#include "session/session_error.h"

namespace dz::app {

using session::CallLevel;
using session::ProgramEnd;
using session::RuntimeError;

int run_program(term::Console& console, const std::vector<std::string>& args,
                const StartOptions& options,
                const std::vector<session::ModuleRegistration>& modules) {
  ErrorHandler::Options handler_options;
  handler_options.report_dir = options.working_dir;
  handler_options.error_output = options.error_output;
  handler_options.terminate = options.terminate;
  ErrorHandler handler(&console, handler_options);
  Session session(console);
  handler.attach(&session);
  register_modules(session.registry, modules);
  bind_help(session);
  // The outer try also catches a ProgramEnd thrown from within the inner catch blocks, turning it
  // into the returned exit code.
  try {
    try {
      CallLevel level("DIVAVO");
      switch (start_up(session, args, options)) {
        case StartResult::kEnded:
          return 0;
        case StartResult::kRefused:
          // A year held by another workstation ends with its own exit code rather than 0.
          return kYearInUseExit;
        case StartResult::kReady:
          break;
      }
      // Both menu outcomes end the run with 0 here.
      main_menu(session);
      return 0;
    } catch (const RuntimeError& e) {
      handler.fail(e.info(), e.levels());
    } catch (const std::exception& e) {
      handler.fail(ErrorHandler::describe(e), session::error_levels());
    }
  } catch (const ProgramEnd& end) {
    return end.exit_code;
  }
}

}  // namespace dz::app
