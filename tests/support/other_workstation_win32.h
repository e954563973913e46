// The other workstation of other_workstation.h as a thread.
#pragma once

#include <functional>
#include <thread>

namespace dz::testing {

class OtherWorkstation {
 public:
  // Starts `body`, which runs beside the caller until wait().
  explicit OtherWorkstation(const std::function<int()>& body)
      : thread_([this, body] {
          try {
            result_ = body();
          } catch (...) {
            result_ = 253;
          }
        }) {}
  ~OtherWorkstation() { wait(); }
  OtherWorkstation(const OtherWorkstation&) = delete;
  OtherWorkstation& operator=(const OtherWorkstation&) = delete;

  // Its result (0..255); -1 when it failed otherwise.
  int wait() {
    if (thread_.joinable()) thread_.join();
    return result_;
  }

  // A thread cannot die alone (see kCanDieAtOnce).
  bool killed() { return false; }

 private:
  int result_ = -1;
  std::thread thread_;
};

// A thread cannot die and leave its process running: the tests of a
// workstation killed halfway need a process of their own.
inline constexpr bool kCanDieAtOnce = false;
[[noreturn]] inline void die_at_once() {
  std::terminate();
}

}  // namespace dz::testing
