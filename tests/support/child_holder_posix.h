// The holder of child_holder.h as a child process.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "xbase/table.h"

namespace dz::testing {

class ChildHolder {
 public:
  // `hold` runs in the child on the opened table; false makes the child fail.
  ChildHolder(const std::filesystem::path& dbf, xbase::Access access,
              std::function<bool(xbase::Table&)> hold = {}) {
    int ready[2], release[2];
    if (::pipe(ready) != 0 || ::pipe(release) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::close(ready[0]);
      ::close(release[1]);
      auto opened = xbase::Table::open(dbf, access);
      const bool ok = opened.table && (!hold || hold(*opened.table));
      char c = ok ? 'y' : 'n';
      if (::write(ready[1], &c, 1) != 1) ::_exit(3);
      if (::read(release[0], &c, 1) < 0) ::_exit(4);
      ::_exit(ok ? 0 : 2);
    }
    ::close(ready[1]);
    ::close(release[0]);
    release_fd_ = release[1];
    char c = 'n';
    if (::read(ready[0], &c, 1) == 1) holding_ = c == 'y';
    ::close(ready[0]);
  }
  ~ChildHolder() { let_go(); }
  ChildHolder(const ChildHolder&) = delete;
  ChildHolder& operator=(const ChildHolder&) = delete;

  bool holding() const { return holding_; }

  // Ends the child, and with it everything it held.
  void let_go() {
    if (pid_ <= 0) return;
    const char c = 'x';
    if (::write(release_fd_, &c, 1) != 1) ADD_FAILURE() << "cannot signal the child";
    ::close(release_fd_);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
  }

 private:
  pid_t pid_ = -1;
  int release_fd_ = -1;
  bool holding_ = false;
};

}  // namespace dz::testing
