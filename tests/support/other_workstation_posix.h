// The other workstation of other_workstation.h as a child process.
#pragma once

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <optional>

namespace dz::testing {

class OtherWorkstation {
 public:
  // Starts `body`, which runs beside the caller until wait().
  explicit OtherWorkstation(const std::function<int()>& body) {
    pid_ = ::fork();
    if (pid_ != 0) return;
    int code = 254;
    try {
      code = body();
    } catch (...) {
      code = 253;
    }
    ::_exit(code);
  }
  ~OtherWorkstation() { wait(); }
  OtherWorkstation(const OtherWorkstation&) = delete;
  OtherWorkstation& operator=(const OtherWorkstation&) = delete;

  // Its result (0..255); -1 when it failed otherwise.
  int wait() {
    if (pid_ > 0) {
      int status = 0;
      const bool ended = ::waitpid(pid_, &status, 0) == pid_;
      result_ = ended && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      killed_ = ended && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
      pid_ = -1;
    }
    return result_;
  }

  // True when it was killed at once, with no chance to tidy up.
  bool killed() {
    wait();
    return killed_;
  }

 private:
  pid_t pid_ = -1;
  int result_ = -1;
  bool killed_ = false;
};

// A workstation dies at once: what it has written stays as it is.
inline constexpr bool kCanDieAtOnce = true;
[[noreturn]] inline void die_at_once() {
  ::raise(SIGKILL);
  ::_exit(255);
}

}  // namespace dz::testing
