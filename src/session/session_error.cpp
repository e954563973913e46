/*
 * Keeps, per thread, the stack of open calling levels and a trail of the levels an exception
 * closed, plus one process-wide error handler and the network-error flag. CallLevel pushes its
 * frame when built and pops it when destroyed; RuntimeError copies the open levels when thrown;
 * handle_error passes an error and the open levels to the handler, or throws when none is
 * installed. The first CallLevel after an exception clears the trail that error_levels reports.
 */
#include "session/session_error.h"

#include <exception>
#include <utility>

namespace dz::session {

namespace {

struct Levels {
  std::vector<CallFrame> open;   // outermost first
  std::vector<CallFrame> trail;  // closed by an exception, innermost first
};

Levels& levels() {
  static thread_local Levels l;
  return l;
}

ErrorHandlerFn& handler() {
  static ErrorHandlerFn h;
  return h;
}

bool& neterr() {
  static bool flag = false;
  return flag;
}

}  // namespace

std::string ERRORMESSAGE(const ErrorInfo& error) {
  std::string m = error.severity >= 2 ? "Error " : "Warning ";
  m += error.subsystem.empty() ? "???" : error.subsystem;
  m += error.subcode ? "/" + std::to_string(*error.subcode) : "/???";
  if (!error.description.empty()) m += "  " + error.description;
  if (!error.filename.empty())
    m += ": " + error.filename;
  else if (!error.operation.empty())
    m += ": " + error.operation;
  return m;
}

CallLevel::CallLevel(std::string_view name, std::source_location where)
    : uncaught_(std::uncaught_exceptions()) {
  Levels& l = levels();
  // Entering a procedure means the error that left the trail was dealt with.
  l.trail.clear();
  l.open.push_back(CallFrame{std::string(name), where.line()});
}

CallLevel::~CallLevel() {
  Levels& l = levels();
  if (l.open.empty()) return;
  // More uncaught exceptions now than when this level opened means unwinding is closing it, so its
  // frame goes to the trail; inner levels are destroyed first, which leaves the trail innermost
  // first.
  if (std::uncaught_exceptions() > uncaught_) l.trail.push_back(l.open.back());
  l.open.pop_back();
}

std::vector<CallFrame> call_levels() {
  const auto& open = levels().open;
  return {open.rbegin(), open.rend()};
}

std::vector<CallFrame> error_levels() {
  std::vector<CallFrame> all = levels().trail;
  for (auto& frame : call_levels()) all.push_back(std::move(frame));
  return all;
}

RuntimeError::RuntimeError(ErrorInfo info)
    : std::runtime_error(ERRORMESSAGE(info)), info_(std::move(info)), levels_(call_levels()) {}

ErrorHandlerFn install_error_handler(ErrorHandlerFn h) {
  return std::exchange(handler(), std::move(h));
}

ErrorAnswer handle_error(const ErrorInfo& error) {
  if (!handler()) throw RuntimeError(error);
  return handler()(error, call_levels());
}

bool NETERR() {
  return neterr();
}

void set_NETERR(bool value) {
  neterr() = value;
}

}  // namespace dz::session
