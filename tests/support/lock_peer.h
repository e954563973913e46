// Another xBase program on the same files, played by the test program
// lock_peer (lock_peer_posix.cpp): it takes flock() and fcntl() locks as
// other programs do and holds them until it is let go.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "support/program_dir.h"

namespace dz::testing {

class LockPeer {
 public:
  // Runs lock_peer with `steps` (see lock_peer_posix.cpp) and returns once
  // it holds them all or was refused one.
  explicit LockPeer(const std::vector<std::string>& steps) {
    int input[2], output[2];
    if (::pipe(input) != 0 || ::pipe(output) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::dup2(input[0], 0);
      ::dup2(output[1], 1);
      ::close(input[1]);
      ::close(output[0]);
      const std::string program = (program_dir() / "lock_peer").string();
      std::vector<char*> argv{const_cast<char*>(program.c_str())};
      for (const std::string& s : steps) argv.push_back(const_cast<char*>(s.c_str()));
      argv.push_back(nullptr);
      ::execv(argv[0], argv.data());
      ::_exit(127);
    }
    ::close(input[0]);
    ::close(output[1]);
    input_ = input[1];
    char c;
    while (::read(output[0], &c, 1) == 1 && c != '\n') answer_ += c;
    ::close(output[0]);
  }
  ~LockPeer() { let_go(); }
  LockPeer(const LockPeer&) = delete;
  LockPeer& operator=(const LockPeer&) = delete;

  // Every step granted, and held.
  bool granted() const { return answer_ == "granted"; }
  // "granted", "refused N" (N counts the steps from 1), or empty after a fault.
  const std::string& answer() const { return answer_; }

  // Ends the peer, and with it every lock it held.
  void let_go() {
    if (pid_ <= 0) return;
    ::close(input_);
    ::waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }

  // The steps, by what they take.
  static std::vector<std::string> flock(const std::filesystem::path& file, bool exclusive) {
    return {exclusive ? "flock-ex" : "flock-sh", file.string()};
  }
  static std::vector<std::string> fcntl(const std::filesystem::path& file, bool write,
                                        std::uint64_t start, std::uint64_t length = 1) {
    return {write ? "fcntl-wr" : "fcntl-rd", file.string(), std::to_string(start),
            std::to_string(length)};
  }
  static std::vector<std::string> append(const std::filesystem::path& file,
                                         const std::string& text) {
    return {"append", file.string(), text};
  }

 private:
  pid_t pid_ = -1;
  int input_ = -1;
  std::string answer_;
};

}  // namespace dz::testing
