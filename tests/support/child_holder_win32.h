// The holder of child_holder.h as a thread.
#pragma once

#include <filesystem>
#include <functional>
#include <future>
#include <thread>

#include "xbase/table.h"

namespace dz::testing {

class ChildHolder {
 public:
  // `hold` runs in the thread on the opened table; false makes it fail.
  ChildHolder(const std::filesystem::path& dbf, xbase::Access access,
              std::function<bool(xbase::Table&)> hold = {}) {
    std::promise<bool> ready;
    std::future<bool> opened = ready.get_future();
    std::shared_future<void> release = release_.get_future().share();
    thread_ = std::thread([dbf, access, hold, release, ready = std::move(ready)]() mutable {
      auto table = xbase::Table::open(dbf, access);
      ready.set_value(table.table && (!hold || hold(*table.table)));
      release.wait();
    });
    holding_ = opened.get();
  }
  ~ChildHolder() { let_go(); }
  ChildHolder(const ChildHolder&) = delete;
  ChildHolder& operator=(const ChildHolder&) = delete;

  bool holding() const { return holding_; }

  // Ends the thread, and with it everything it held.
  void let_go() {
    if (!thread_.joinable()) return;
    release_.set_value();
    thread_.join();
  }

 private:
  std::promise<void> release_;
  std::thread thread_;
  bool holding_ = false;
};

}  // namespace dz::testing
