/*
 * Answers the errors raised during the run. The constructor installs handle() as the session's
 * error handler, plus a division-by-zero hook that goes through the same path; the destructor puts
 * both previous ones back. handle() picks an answer by error kind: a printer retry loop, a silent
 * default for zero division, the network-error flag for refused opens and append locks, or else an
 * alert. Quitting goes through quit(), which writes hiba.prn, echoes it to the error output and
 * ends the program. describe() turns an uncaught exception into ErrorInfo fields in CP852.
 */
#include "app/error_handler.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <system_error>

#include "core/cp852.h"
#include "core/text.h"
#include "core/utf8_path.h"
#include "data/struk.h"
#include "ui/alert.h"
#include "xbase/error.h"

namespace dz::app {

namespace fs = std::filesystem;
using session::ERRORMESSAGE;
using session::handle_error;
using session::install_error_handler;
using session::kErrorAppendLock;
using session::kErrorOpen;
using session::kErrorPrinter;
using session::kErrorZeroDivision;
using session::kOsSharingViolation;
using session::ProgramEnd;
using session::set_NETERR;

namespace {

// When the conversion throws, the UTF-8 bytes are returned unchanged, so building an error
// description never fails here.
std::string to_cp852(std::string_view utf8) {
  try {
    return utf8_to_cp852(utf8, true);
  } catch (const std::exception&) {
    return std::string(utf8);
  }
}

}  // namespace

ErrorHandler::ErrorHandler(term::Console* console, Options options)
    : console_(console), options_(std::move(options)) {
  previous_ =
      install_error_handler([this](const ErrorInfo& error, const std::vector<CallFrame>& levels) {
        return handle(error, levels);
      });
  // The hook reports the division like any other error and ignores the answer; handle() gives
  // kZeroDivision kDefault, so no alert appears.
  previous_zero_ = Decimal::set_zero_division_hook([] {
    ErrorInfo error;
    error.gencode = kErrorZeroDivision;
    error.subsystem = "BASE";
    error.subcode = 1340;
    error.description = "Zero divisor";
    error.operation = "/";
    error.can_default = true;
    handle_error(error);
  });
}

ErrorHandler::~ErrorHandler() {
  install_error_handler(std::move(previous_));
  Decimal::set_zero_division_hook(std::move(previous_zero_));
}

// Uses the session's MXS when attached, else the console's last row, else 24.
int ErrorHandler::message_row() const {
  if (session_) return session_->kit.state().MXS;
  return console_ ? console_->screen().max_row() : 24;
}

// Returns -1 when there is no console or the alert throws, and callers treat that as Quit;
// otherwise the alert's answer, read as a 1-based index into `choices`.
int ErrorHandler::ask(const std::string& message, const std::vector<std::string>& choices) {
  if (!console_) return -1;
  try {
    return ui::alert(*console_, message, choices);
  } catch (const std::exception&) {
    return -1;  // the alert cannot be shown
  }
}

ErrorAnswer ErrorHandler::handle(const ErrorInfo& error, const std::vector<CallFrame>& levels) {
  if (error.gencode == kErrorPrinter) {
    // Choice 1 retries and 2 ends with code 0; any other non-negative answer asks again. A
    // negative answer reaches quit(), which never returns, so the loop ends only by return or
    // throw.
    for (;;) {
      const int choice = ask(std::string("A nyomtató nem kész!"_cp),
                             {std::string("Ujra próbálja"_cp), std::string("Kilépés"_cp)});
      if (choice == 1) return ErrorAnswer::kRetry;
      if (choice == 2) {
        if (session_) {
          session_->data.areas.close_all();
          session_->marker.remove();
        }
        if (options_.terminate) options_.terminate(0);
        throw ProgramEnd{0};
      }
      if (choice < 0) quit(error, levels);
    }
  }
  if (error.gencode == kErrorZeroDivision) return ErrorAnswer::kDefault;
  // These cases are defaulted only when the error allows a default; otherwise they fall through to
  // the alert.
  if (error.can_default && ((error.gencode == kErrorOpen && error.oscode == kOsSharingViolation) ||
                            error.gencode == kErrorAppendLock)) {
    set_NETERR(true);
    return ErrorAnswer::kDefault;
  }

  // Quit is always first. For example, with can_retry false and can_default true the list is
  // {"Quit","Default"}, and answer 2 yields kDefault.
  std::vector<std::string> choices = {"Quit"};
  if (error.can_retry) choices.push_back("Retry");
  if (error.can_default) choices.push_back("Default");
  std::string message = ERRORMESSAGE(error);
  if (error.oscode != 0) message += ";(DOS Error " + std::to_string(error.oscode) + ")";
  for (;;) {
    const int choice = ask(message, choices);
    if (choice == 0) continue;  // dismissed without a choice: asked again
    // Labels are compared rather than indexes, because Retry and Default shift position with the
    // flags.
    if (choice < 0 || choices[choice - 1] == "Quit") quit(error, levels);
    return choices[choice - 1] == "Retry" ? ErrorAnswer::kRetry : ErrorAnswer::kDefault;
  }
}

void ErrorHandler::fail(ErrorInfo error, const std::vector<CallFrame>& levels) {
  error.can_retry = false;
  error.can_default = false;
  // Only Quit is offered, so the handler does not come back.
  handle(error, levels);
  // Reached only if handle() returns, which keeps the [[noreturn]] promise.
  quit(error, levels);
}

ErrorInfo ErrorHandler::describe(const std::exception& e) {
  ErrorInfo error;
  error.severity = 2;
  // Every kind gets severity 2. filesystem_error is tested before system_error, its base, so its
  // path is kept as the file name.
  if (const auto* x = dynamic_cast<const xbase::XbaseError*>(&e)) {
    error.subsystem = "DBFNTX";
    error.description = to_cp852(x->fault());
    error.filename = to_cp852(path_utf8(x->file()));
    return error;
  }
  if (const auto* c = dynamic_cast<const data::ConversionError*>(&e)) {
    error.subsystem = "DBFNTX";
    error.description = to_cp852(c->what());
    return error;
  }
  if (const auto* f = dynamic_cast<const fs::filesystem_error*>(&e)) {
    error.subsystem = "DOS";
    error.oscode = f->code().value();
    error.description = to_cp852(f->code().message());
    error.filename = to_cp852(path_utf8(f->path1()));
    return error;
  }
  if (const auto* s = dynamic_cast<const std::system_error*>(&e)) {
    error.subsystem = "DOS";
    error.oscode = s->code().value();
    error.description = to_cp852(s->what());
    return error;
  }
  error.subsystem = "BASE";
  error.description = to_cp852(e.what());
  return error;
}

std::vector<std::string> ErrorHandler::report_lines(const ErrorInfo& error,
                                                    const std::vector<CallFrame>& levels) {
  std::string message = ERRORMESSAGE(error);
  // The alert's text uses ";(DOS Error n)"; the report's line uses spaces instead.
  if (error.oscode != 0) message += " (DOS Error " + std::to_string(error.oscode) + ") ";
  std::vector<std::string> lines = {message};
  for (const CallFrame& frame : levels)
    lines.push_back("Called from  " + frame.name + " (" + std::to_string(frame.line) + ")");
  return lines;
}

void ErrorHandler::quit(const ErrorInfo& error, const std::vector<CallFrame>& levels) {
  const std::vector<std::string> lines = report_lines(error, levels);
  {
    // The inner scope closes the file before anything else runs, so the report is on disk even if
    // terminate ends the process at once.
    std::ofstream report(xbase::resolve_file_name(options_.report_dir / "hiba.prn"),
                         std::ios::binary | std::ios::trunc);
    for (const std::string& line : lines) report << line << "\r\n";
  }
  std::string text;
  for (std::size_t i = 0; i < lines.size(); ++i) text += (i ? "\n" : "") + lines[i];
  text += "\n";
  // The lines are joined with "\n" and converted from CP852, because the error output takes UTF-8.
  text = cp852_to_utf8(text);
  if (options_.error_output)
    options_.error_output(text);
  else
    std::cerr << text << std::flush;

  if (console_) {
    try {
      // Writes one row above the message row, clamped to row 0.
      console_->screen().write(std::max(0, message_row() - 1), 0, "hiba.prn");
      console_->refresh();
    } catch (const std::exception&) {
      // The report is written; the screen is only a courtesy.
    }
  }
  // If terminate returns, or is empty, ProgramEnd{1} carries exit code 1 instead.
  if (options_.terminate) options_.terminate(1);
  throw ProgramEnd{1};
}

}  // namespace dz::app
