#include "app/error_handler.h"
#include "app/main_menu.h"
#include "app/operations.h"
#include "app/session_error.h"
#include "app/startup.h"

namespace dz::app {

int run_program(term::Console& console, const std::vector<std::string>& args,
                const StartOptions& options) {
  ErrorHandler::Options handler_options;
  handler_options.report_dir = options.working_dir;
  handler_options.error_output = options.error_output;
  handler_options.terminate = options.terminate;
  ErrorHandler handler(&console, handler_options);
  Session session(console);
  handler.attach(&session);
  register_operations(session);
  try {
    try {
      CallLevel level("DIVAVO");
      if (start_up(session, args, options) == StartResult::kEnded) return 0;
      main_menu(session);
      return 0;
    } catch (const RuntimeError& e) {
      handler.fail(e.info(), e.levels());
    } catch (const std::exception& e) {
      handler.fail(ErrorHandler::describe(e), error_levels());
    }
  } catch (const ProgramEnd& end) {
    return end.exit_code;
  }
}

}  // namespace dz::app
