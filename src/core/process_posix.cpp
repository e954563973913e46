// Outside programs on POSIX systems: posix_spawn without a shell, the
// terminal's interrupt and quit keys ignored here while the child runs.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string_view>

#include "core/process_platform.h"
#include "core/utf8_path.h"

// The process's environment list, which POSIX leaves to the program to declare.
extern char** environ;

namespace dz {

namespace fs = std::filesystem;

namespace {

// Owns one file-actions object, destroyed on every return from spawn_and_wait, the early ones
// included.
class FileActions {
 public:
  FileActions() { posix_spawn_file_actions_init(&actions_); }
  ~FileActions() { posix_spawn_file_actions_destroy(&actions_); }
  FileActions(const FileActions&) = delete;
  FileActions& operator=(const FileActions&) = delete;
  posix_spawn_file_actions_t* get() { return &actions_; }

 private:
  posix_spawn_file_actions_t actions_;
};

class SpawnAttributes {
 public:
  SpawnAttributes() { posix_spawnattr_init(&attr_); }
  ~SpawnAttributes() { posix_spawnattr_destroy(&attr_); }
  SpawnAttributes(const SpawnAttributes&) = delete;
  SpawnAttributes& operator=(const SpawnAttributes&) = delete;
  posix_spawnattr_t* get() { return &attr_; }

 private:
  posix_spawnattr_t attr_;
};

// Interrupt and quit are ignored while the child runs and put back after.
class IgnoreTerminalSignals {
 public:
  // The old dispositions are saved so the destructor restores whatever was set before, handler or
  // default.
  IgnoreTerminalSignals() {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGINT, &ignore, &old_int_);
    sigaction(SIGQUIT, &ignore, &old_quit_);
  }
  ~IgnoreTerminalSignals() {
    sigaction(SIGINT, &old_int_, nullptr);
    sigaction(SIGQUIT, &old_quit_, nullptr);
  }
  IgnoreTerminalSignals(const IgnoreTerminalSignals&) = delete;
  IgnoreTerminalSignals& operator=(const IgnoreTerminalSignals&) = delete;

 private:
  struct sigaction old_int_ {};
  struct sigaction old_quit_ {};
};

// Owns one descriptor, -1 meaning none; reset() closes the held one before taking the new.
class Fd {
 public:
  Fd() = default;
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() { reset(); }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }
  void reset(int fd = -1) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = fd;
  }

 private:
  int fd_ = -1;
};

// Drops each inherited entry whose name equals an options.env key exactly, then appends the
// options' pairs in order: with LANG=C inherited and {LANG, pl_PL.UTF-8} given, only
// LANG=pl_PL.UTF-8 remains, at the end.
std::vector<std::string> environment(const ProcessOptions& options) {
  std::vector<std::string> env;
  for (char** e = environ; e != nullptr && *e != nullptr; ++e) {
    const std::string_view entry(*e);
    const std::string_view name = entry.substr(0, entry.find('='));
    bool replaced = false;
    for (const auto& [key, value] : options.env) replaced = replaced || key == name;
    if (!replaced) env.emplace_back(entry);
  }
  for (const auto& [key, value] : options.env) env.push_back(key + "=" + value);
  return env;
}

// finish() runs after end of file and after a failed read alike, so a last unended line is still
// offered.
void read_all(int fd, OutputCollector& out) {
  char buffer[4096];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      break;
    }
    out.add(buffer, static_cast<std::size_t>(n));
  }
  out.finish();
}

ProcessResult not_started(int error) {
  ProcessResult result;
  result.status = ProcessResult::Status::kNotStarted;
  result.code = error;
  return result;
}

}  // namespace

ProcessResult spawn_and_wait(const ProcessOptions& options, bool capture) {
  if (options.program.empty()) return not_started(ENOENT);
  // A relative path with a directory part is meant from here, not from the
  // child's working directory.
  std::string program = options.program.string();
  // Without a directory part posix_spawnp searches PATH.
  const bool search = !options.program.has_parent_path();
  if (!search && options.program.is_relative()) program = fs::absolute(options.program).string();

  std::vector<std::string> words;
  // argv[0] is the bare file name, whichever path found the program.
  words.push_back(options.program.filename().string());
  words.insert(words.end(), options.args.begin(), options.args.end());
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  std::vector<std::string> env = environment(options);
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);

  FileActions actions;
  Fd read_end, write_end;
  if (capture) {
    int fds[2];
    // O_CLOEXEC keeps both pipe ends out of the child except the dup2 copies at 1 and 2, which do
    // not carry the flag.
    if (::pipe2(fds, O_CLOEXEC) != 0) return not_started(errno);
    read_end.reset(fds[0]);
    write_end.reset(fds[1]);
    posix_spawn_file_actions_addopen(actions.get(), 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(actions.get(), write_end.get(), 1);
    posix_spawn_file_actions_adddup2(actions.get(), write_end.get(), 2);
  }
  if (!options.working_dir.empty())
    posix_spawn_file_actions_addchdir_np(actions.get(), options.working_dir.c_str());

  // Ignored signals stay ignored across exec, so the child gets SIGINT, SIGQUIT and SIGPIPE at
  // their defaults and no blocked signals, whatever this process has set.
  SpawnAttributes attr;
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGINT);
  sigaddset(&defaults, SIGQUIT);
  sigaddset(&defaults, SIGPIPE);
  posix_spawnattr_setsigdefault(attr.get(), &defaults);
  sigset_t no_mask;
  sigemptyset(&no_mask);
  posix_spawnattr_setsigmask(attr.get(), &no_mask);
  posix_spawnattr_setflags(attr.get(), POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

  // Lives until spawn_and_wait returns, after waitpid, so the keys end only the child for as long
  // as it runs.
  IgnoreTerminalSignals ignore;
  pid_t pid = 0;
  const int rc =
      search
          ? posix_spawnp(&pid, program.c_str(), actions.get(), attr.get(), argv.data(), envp.data())
          : posix_spawn(&pid, program.c_str(), actions.get(), attr.get(), argv.data(), envp.data());
  // posix_spawn returns the error number; errno is not set.
  if (rc != 0) return not_started(rc);

  ProcessResult result;
  if (capture) {
    write_end.reset();  // only the child writes; EOF comes when it ends
    OutputCollector collector(options, result.output);
    // Read to the end before waitpid: a child filling the pipe waits for this reader, so waiting
    // first would stall both.
    read_all(read_end.get(), collector);
  }
  int status = 0;
  // A wait cut short by a signal is retried; any other failure becomes kNotStarted with its errno.
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return not_started(errno);
  }
  // Without WUNTRACED only a signal or an exit ends the wait, so the else branch is an exit.
  if (WIFSIGNALED(status)) {
    result.status = ProcessResult::Status::kSignalled;
    result.code = WTERMSIG(status);
  } else {
    result.status = ProcessResult::Status::kExited;
    result.code = WEXITSTATUS(status);
  }
  return result;
}

std::string not_started_text(int code) {
  return std::strerror(code);
}

std::vector<fs::path> program_file_names(std::string_view stem) {
  return {utf8_path(stem)};
}

fs::path own_program_directory() {
  std::error_code ec;
  // /proc/self/exe links to the running executable; when it cannot be read the empty path is
  // returned. For /opt/app/bin/prog the result is /opt/app/bin.
  const fs::path self = fs::read_symlink("/proc/self/exe", ec);
  if (ec) return {};
  return self.parent_path();
}

}  // namespace dz
