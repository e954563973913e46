// A tmux server of a test's own, for running a program in a real terminal
// and reading its screen back. The session is always named "dz".
#pragma once

#include <stdio.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

namespace dz::testing {

// What a shell command writes to standard output.
inline std::string shell_output(const std::string& command) {
  std::string out;
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  if (!pipe) return out;
  std::array<char, 4096> buf;
  while (std::size_t n = std::fread(buf.data(), 1, buf.size(), pipe.get()))
    out.append(buf.data(), n);
  return out;
}

inline bool have_tmux() {
  return std::system("tmux -V >/dev/null 2>&1") == 0;
}

class Tmux {
 public:
  // The server's socket goes into `dir`, which must outlive the server.
  // `patience` is how long the waits wait.
  explicit Tmux(const std::filesystem::path& dir,
                std::chrono::milliseconds patience = std::chrono::seconds(10))
      : socket_((dir / "sock").string()), patience_(patience) {}
  ~Tmux() { tmux("kill-server"); }
  Tmux(const Tmux&) = delete;
  Tmux& operator=(const Tmux&) = delete;

  std::string tmux(const std::string& args) {
    return shell_output("tmux -u -f /dev/null -S '" + socket_ + "' " + args + " 2>&1");
  }
  std::string screen() { return tmux("capture-pane -p -t dz"); }
  void keys(const std::string& keys) { tmux("send-keys -t dz " + keys); }
  // Waits until `ready` holds (the program runs on its own).
  template <typename Ready>
  bool wait_until(Ready ready) {
    constexpr std::chrono::milliseconds kStep(50);
    for (auto waited = std::chrono::milliseconds(0); waited < patience_; waited += kStep) {
      if (ready()) return true;
      std::this_thread::sleep_for(kStep);
    }
    return false;
  }
  // Waits until the screen shows `text`.
  bool wait_for(const std::string& text) {
    return wait_until([&] { return screen().find(text) != std::string::npos; });
  }

 private:
  std::string socket_;
  std::chrono::milliseconds patience_;
};

}  // namespace dz::testing
