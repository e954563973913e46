// A file system for tests that keeps the names of open files as Windows
// does: a rename over a name that an open file holds is refused, and so is
// one over the name of a file removed while still open (the name stays taken
// until its last handle closes). Everything else passes to the platform's
// file system. A test plays another program that holds a file with hold().
#pragma once

#include <algorithm>
#include <filesystem>
#include <memory>
#include <vector>

#include "xbase/file_system.h"

namespace dz::xbase {

class OpenNamesFileSystem final : public FileSystem {
 public:
  std::unique_ptr<File> open(const std::filesystem::path& file, OpenMode mode) override {
    if (mode == OpenMode::kCreate) check_free(file, "created");
    auto opened = std::make_unique<NamedFile>(*this, under_.open(file, mode));
    names_.push_back(opened.get());
    return opened;
  }

  void rename(const std::filesystem::path& from, const std::filesystem::path& to) override {
    check_free(to, "replaced");
    under_.rename(from, to);
    for (NamedFile* f : names_)
      if (f->key == key_of(from)) f->key = key_of(to);
  }

  void remove(const std::filesystem::path& file) override {
    under_.remove(file);
    for (NamedFile* f : names_)
      if (f->key == key_of(file)) f->removed = true;
  }

  void sync_directory(const std::filesystem::path& directory) override {
    under_.sync_directory(directory);
  }

  // Another program opens `file` and keeps it open while the result lives.
  std::unique_ptr<File> hold(const std::filesystem::path& file) {
    return open(file, OpenMode::kRead);
  }

  // Renames refused so far.
  int refusals() const { return refusals_; }

 private:
  // Forwards everything; only its name is tracked.
  class NamedFile final : public File {
   public:
    NamedFile(OpenNamesFileSystem& owner, std::unique_ptr<File> under)
        : File(under->path(), under->writable()),
          key(key_of(under->path())),
          owner_(owner),
          under_(std::move(under)) {}
    ~NamedFile() override { std::erase(owner_.names_, this); }

    std::size_t read_at(std::uint64_t offset, char* out, std::size_t length) const override {
      return under_->read_at(offset, out, length);
    }
    void write_at(std::uint64_t offset, std::string_view bytes) override {
      under_->write_at(offset, bytes);
    }
    void sync() override { under_->sync(); }
    void truncate(std::uint64_t size) override { under_->truncate(size); }
    std::uint64_t size() const override { return under_->size(); }
    bool is_named(const std::filesystem::path& name) const override {
      return !removed && key == key_of(name);
    }
    bool try_lock(std::uint64_t start, std::uint64_t length, LockKind kind) override {
      return under_->try_lock(start, length, kind);
    }
    void wait_lock(std::uint64_t start, std::uint64_t length, LockKind kind) override {
      under_->wait_lock(start, length, kind);
    }
    void unlock(std::uint64_t start, std::uint64_t length) override {
      under_->unlock(start, length);
    }
    bool try_lock_whole(LockKind kind) override { return under_->try_lock_whole(kind); }

    std::filesystem::path key;
    bool removed = false;

   private:
    OpenNamesFileSystem& owner_;
    std::unique_ptr<File> under_;
  };

  static std::filesystem::path key_of(const std::filesystem::path& file) {
    return std::filesystem::absolute(file).lexically_normal();
  }

  void check_free(const std::filesystem::path& file, const char* what) {
    const bool taken = std::any_of(names_.begin(), names_.end(),
                                   [&](const NamedFile* f) { return f->key == key_of(file); });
    if (!taken) return;
    ++refusals_;
    throw FileAccessError(file, std::string("cannot be ") + what + ": Access is denied",
                          FileAccessError::Reason::kInUse);
  }

  FileSystem& under_ = default_file_system();
  std::vector<NamedFile*> names_;
  int refusals_ = 0;
};

}  // namespace dz::xbase
