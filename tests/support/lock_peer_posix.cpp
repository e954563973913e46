// lock_peer: another xBase program on the same files, for the tests. It
// knows nothing of our engine: it locks as such programs do on Linux, with
// flock() on the whole file and classic per-process fcntl() byte locks, and
// appends a record by their convention.
//
//   lock_peer STEP...
//     flock-sh FILE | flock-ex FILE        flock(), shared or exclusive, not waiting
//     fcntl-rd FILE START LENGTH           F_SETLK, a read lock
//     fcntl-wr FILE START LENGTH           F_SETLK, a write lock
//     append FILE TEXT                     the append lock (byte 1000000000), the
//                                          record count read afresh, the new
//                                          record's lock (1000000000 + its
//                                          number), the record (TEXT after the
//                                          deleted flag, blank padded) and the
//                                          count written, the append lock let go
//
// The steps run in order. When every one is granted it prints "granted" and
// holds everything it took until its standard input ends (then status 0);
// at the first refused one it prints "refused N" (N counts the steps from 1)
// and ends with status 1. A fault is status 2, with the reason on stderr.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr std::uint64_t kAppendLock = 1000000000;

[[noreturn]] void fault(const std::string& what) {
  std::fprintf(stderr, "lock_peer: %s: %s\n", what.c_str(), std::strerror(errno));
  std::exit(2);
}

// One descriptor per file for the whole run: closing any descriptor of a
// file would drop every fcntl lock the process holds on it.
int descriptor(const std::string& file) {
  static std::map<std::string, int> open_files;
  auto it = open_files.find(file);
  if (it != open_files.end()) return it->second;
  const int fd = ::open(file.c_str(), O_RDWR);
  if (fd < 0) fault(file);
  open_files[file] = fd;
  return fd;
}

bool fcntl_lock(int fd, short type, std::uint64_t start, std::uint64_t length) {
  struct flock lock = {};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  lock.l_start = static_cast<off_t>(start);
  lock.l_len = static_cast<off_t>(length);
  if (::fcntl(fd, F_SETLK, &lock) == 0) return true;
  if (errno == EACCES || errno == EAGAIN) return false;
  fault("fcntl");
}

std::uint32_t u32_at(int fd, off_t at, int bytes) {
  unsigned char b[4] = {};
  if (::pread(fd, b, static_cast<std::size_t>(bytes), at) != bytes) fault("header");
  std::uint32_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = v << 8 | b[i];
  return v;
}

void write_at(int fd, const std::string& bytes, off_t at) {
  if (::pwrite(fd, bytes.data(), bytes.size(), at) != static_cast<ssize_t>(bytes.size()))
    fault("write");
}

bool append(int fd, const std::string& text) {
  if (!fcntl_lock(fd, F_WRLCK, kAppendLock, 1)) return false;
  const std::uint32_t count = u32_at(fd, 4, 4);
  const std::uint32_t header = u32_at(fd, 8, 2);
  const std::uint32_t length = u32_at(fd, 10, 2);
  const std::uint32_t recno = count + 1;
  bool granted = fcntl_lock(fd, F_WRLCK, kAppendLock + recno, 1);
  if (granted) {
    std::string record = " " + text;
    record.resize(length, ' ');
    write_at(fd, record + '\x1A', static_cast<off_t>(header + std::uint64_t{count} * length));
    std::string bytes(4, '\0');
    for (int i = 0; i < 4; ++i) bytes[i] = static_cast<char>(recno >> (8 * i));
    write_at(fd, bytes, 4);
  }
  fcntl_lock(fd, F_UNLCK, kAppendLock, 1);
  return granted;
}

std::uint64_t number(const char* text) {
  return std::strtoull(text, nullptr, 0);
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  int step = 0;
  for (std::size_t i = 0; i < args.size();) {
    ++step;
    const std::string& what = args[i];
    const auto operand = [&](std::size_t k) -> const std::string& {
      if (i + k >= args.size()) {
        errno = EINVAL;
        fault(what + " needs more operands");
      }
      return args[i + k];
    };
    bool granted = false;
    if (what == "flock-sh" || what == "flock-ex") {
      const int operation = (what == "flock-sh" ? LOCK_SH : LOCK_EX) | LOCK_NB;
      granted = ::flock(descriptor(operand(1)), operation) == 0;
      if (!granted && errno != EWOULDBLOCK) fault("flock");
      i += 2;
    } else if (what == "fcntl-rd" || what == "fcntl-wr") {
      granted = fcntl_lock(descriptor(operand(1)), what == "fcntl-rd" ? F_RDLCK : F_WRLCK,
                           number(operand(2).c_str()), number(operand(3).c_str()));
      i += 4;
    } else if (what == "append") {
      granted = append(descriptor(operand(1)), operand(2));
      i += 3;
    } else {
      errno = EINVAL;
      fault("unknown step " + what);
    }
    if (!granted) {
      std::printf("refused %d\n", step);
      return 1;
    }
  }
  std::printf("granted\n");
  std::fflush(stdout);
  char c;
  while (::read(0, &c, 1) > 0) {
  }
  return 0;
}
