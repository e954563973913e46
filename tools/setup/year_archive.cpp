#include "setup/year_archive.h"

#include <archive.h>
#include <archive_entry.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <map>
#include <memory>
#include <system_error>
#include <vector>

#include "core/crypto.h"
#include "core/disk_sync.h"
#include "core/file_names.h"
#include "core/local_time.h"
#include "core/text.h"
#include "core/utf8_path.h"
#include "data/access.h"
#include "session/crash_marker.h"
#include "session/paths.h"
#include "setup/archive_file.h"
#include "setup/archive_manifest.h"
#include "setup/workstations.h"
#include "xbase/table.h"

namespace dz::setup {

namespace fs = std::filesystem;

namespace {

std::function<void(std::string_view)>& step_hook() {
  static std::function<void(std::string_view)> hook;
  return hook;
}

void step(std::string_view name) {
  if (step_hook()) step_hook()(name);
}

void tell(const Progress& progress, const std::string& text) {
  if (progress) progress(text);
}

// ------------------------------------------------------------------ places

bool four_digits(std::string_view text) {
  return text.size() == 4 &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The year directory, found as the program finds it (names ignoring case),
// and never outside the program directory; it need not exist.
fs::path year_path(const YearPlace& place) {
  if (!four_digits(place.year)) throw SetupError("the year has four digits");
  if (place.company.empty() || place.company.find_first_of("/\\") != std::string::npos ||
      place.company == "." || place.company == "..")
    throw SetupError("the company is the name of its directory under DIVAVO");
  const fs::path program = session::find_path(place.root, session::kProgramDirName);
  return session::find_path(program, place.company + "/" + place.year);
}

fs::path existing(const fs::path& dir) {
  std::error_code ec;
  if (!fs::is_directory(fs::symlink_status(dir, ec)))
    throw SetupError(path_utf8(dir) + ": no such year directory");
  return dir;
}

// The company directory's name as it stands on the disk.
std::string company_name(const fs::path& year) {
  return path_utf8(year.parent_path().filename());
}

// Holds the year's crash marker, so that no session starts while the year
// is saved or replaced; a running session holds it already.
struct YearHold {
  session::CrashMarker marker;
  session::CrashMarker::Found found;
  explicit YearHold(const fs::path& year) : found(marker.take(year)) {
    if (found == session::CrashMarker::Found::kHeldByAnother)
      throw SetupError(path_utf8(year) +
                       ": a session has the year open: close the program on every "
                       "workstation first");
  }
  // The held directory went aside with its marker: the marker in the place
  // of the year now is the restored one's, which stays.
  void moved_aside() { found = session::CrashMarker::Found::kCrash; }
  ~YearHold() {
    // A marker that a crash left stays: the next start rebuilds the indexes.
    if (found == session::CrashMarker::Found::kNothing)
      marker.remove();
    else
      marker.release();
  }
};

// ------------------------------------------------------------------ time

struct Moment {
  Date date;
  std::string time;   // hh:mm:ss
  std::string stamp;  // yyyymmdd-hhmmss
};

Moment now() {
  const std::time_t t = std::time(nullptr);
  const std::tm local = local_time(t);
  char time[9], stamp[16];
  std::strftime(time, sizeof time, "%H:%M:%S", &local);
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  return {*Date::from_ymd(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday), time, stamp};
}

// ------------------------------------------------------------------ checksums

// A file's SHA-256 as the manifest writes it, in lower-case hexadecimal.
class Checksum {
 public:
  void add(const char* data, std::size_t size) { sum_.add(std::string_view(data, size)); }
  std::string hex() { return lower(crypto::hex_upper(sum_.finish())); }

 private:
  crypto::Sha256 sum_;
};

// ------------------------------------------------------------------ save

using ArchivePtr = std::unique_ptr<archive, int (*)(archive*)>;

void check(archive* a, int status, const std::string& what) {
  if (status < ARCHIVE_WARN)
    throw SetupError(what + ": " + (archive_error_string(a) ? archive_error_string(a) : "failed"));
}

// The regular files of the year, named in UTF-8 with "/" between folders,
// in name order; links and the marker this save holds are left out.
std::vector<std::string> year_files(const fs::path& year, bool with_marker) {
  std::vector<std::string> names;
  for (auto it = fs::recursive_directory_iterator(year); it != fs::recursive_directory_iterator();
       ++it) {
    if (it->is_symlink() || !it->is_regular_file()) continue;
    const std::u8string utf8 = fs::relative(it->path(), year).generic_u8string();
    const std::string name(utf8.begin(), utf8.end());
    if (!with_marker && lower(name) == session::CrashMarker::kFileName) continue;
    names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

void write_header(archive* a, const std::string& name, std::uint64_t size) {
  std::unique_ptr<archive_entry, void (*)(archive_entry*)> entry(archive_entry_new(),
                                                                 archive_entry_free);
  archive_entry_set_pathname_utf8(entry.get(), name.c_str());
  archive_entry_set_size(entry.get(), static_cast<la_int64_t>(size));
  archive_entry_set_filetype(entry.get(), AE_IFREG);
  archive_entry_set_perm(entry.get(), 0644);
  archive_entry_set_mtime(entry.get(), std::time(nullptr), 0);
  check(a, archive_write_header(a, entry.get()), name);
}

void write_data(archive* a, const std::string& name, const char* data, std::size_t size) {
  if (size != 0 && archive_write_data(a, data, size) != static_cast<la_ssize_t>(size))
    check(a, ARCHIVE_FATAL, name);
}

// A file of the year, read in pieces: tables can be large.
ArchivedFile archive_file(archive* a, const fs::path& year, const std::string& name) {
  const fs::path file = year / utf8_path(name);
  std::ifstream in(file, std::ios::binary);
  std::error_code ec;
  const std::uint64_t size = fs::file_size(file, ec);
  if (!in || ec) throw SetupError(path_utf8(file) + ": cannot be read");
  write_header(a, name, size);
  Checksum sum;
  std::uint64_t done = 0;
  std::array<char, 65536> buffer;
  while (done < size) {
    in.read(buffer.data(),
            static_cast<std::streamsize>(std::min<std::uint64_t>(buffer.size(), size - done)));
    const auto n = static_cast<std::size_t>(in.gcount());
    if (n == 0) throw SetupError(path_utf8(file) + ": changed while it was saved");
    write_data(a, name, buffer.data(), n);
    sum.add(buffer.data(), n);
    done += n;
  }
  return {name, size, sum.hex()};
}

void add_text_member(archive* a, const std::string& name, const std::string& text) {
  write_header(a, name, text.size());
  write_data(a, name, text.data(), text.size());
}

// Made under a temporary name beside the archive and renamed at the end, so
// a save that fails leaves no archive that looks whole.
class PendingFile {
 public:
  explicit PendingFile(fs::path file) : file_(std::move(file)) {
    temp_ = file_;
    temp_ += ".part";
  }
  ~PendingFile() {
    std::error_code ec;
    if (!done_) fs::remove(temp_, ec);
  }
  const fs::path& temp() const { return temp_; }
  void finish() {
    fs::rename(temp_, file_);
    done_ = true;
  }

 private:
  fs::path file_, temp_;
  bool done_ = false;
};

// ------------------------------------------------------------------ restore

void sync_file(const fs::path& file) {
  if (!sync_file_to_disk(file))
    throw SetupError(path_utf8(file) + ": cannot be written to the disk");
}

// A member of the archive written under `dir`, with its checksum.
ArchivedFile unpack_member(archive* a, const fs::path& dir, const std::string& name) {
  const fs::path target = dir / utf8_path(name);
  fs::create_directories(target.parent_path());
  std::ofstream out(target, std::ios::binary | std::ios::trunc);
  if (!out) throw SetupError(path_utf8(target) + ": cannot be written");
  Checksum sum;
  std::uint64_t size = 0;
  std::array<char, 65536> buffer;
  for (;;) {
    const la_ssize_t n = archive_read_data(a, buffer.data(), buffer.size());
    if (n < 0) check(a, ARCHIVE_FATAL, "the archive is damaged at " + name);
    if (n == 0) break;
    out.write(buffer.data(), n);
    sum.add(buffer.data(), static_cast<std::size_t>(n));
    size += static_cast<std::uint64_t>(n);
  }
  out.close();
  if (!out) throw SetupError(path_utf8(target) + ": cannot be written");
  sync_file(target);
  return {name, size, sum.hex()};
}

std::string read_member_text(archive* a) {
  std::string text;
  std::array<char, 4096> buffer;
  for (la_ssize_t n; (n = archive_read_data(a, buffer.data(), buffer.size())) != 0;) {
    if (n < 0) check(a, ARCHIVE_FATAL, "the archive's manifest is damaged");
    text.append(buffer.data(), static_cast<std::size_t>(n));
    if (text.size() > (64u << 20)) throw SetupError("the archive's manifest is too long");
  }
  return text;
}

// The whole compressed stream, up to its own checksum and length at the
// end, which the tar reader stops short of.
void check_compression(const fs::path& file) {
  gzFile in = open_gzip_for_reading(file);
  if (in == nullptr) throw SetupError(path_utf8(file) + ": cannot be read");
  std::array<char, 65536> buffer;
  int n = 0;
  while ((n = gzread(in, buffer.data(), buffer.size())) > 0) {
  }
  int error = Z_OK;
  const std::string message = n < 0 ? gzerror(in, &error) : "";
  const bool whole = n == 0 && gzdirect(in) == 0;
  gzclose(in);
  if (!whole) throw SetupError(path_utf8(file) + ": the archive is damaged " + message);
}

// Unpacks every member into `dir` and returns the manifest once every file
// it names is there, whole, and nothing else is.
Manifest unpack(const fs::path& file, const fs::path& dir) {
  check_compression(file);
  ArchivePtr a(archive_read_new(), archive_read_free);
  archive_read_support_filter_gzip(a.get());
  archive_read_support_format_tar(a.get());
  check(a.get(), open_archive_for_reading(a.get(), file), path_utf8(file));
  std::map<std::string, ArchivedFile> unpacked;
  std::optional<std::string> manifest_text;
  archive_entry* entry = nullptr;
  for (int r; (r = archive_read_next_header(a.get(), &entry)) != ARCHIVE_EOF;) {
    check(a.get(), r, "the archive is damaged");
    const char* path = archive_entry_pathname_utf8(entry);
    const std::string name = path ? path : "";
    if (name == kManifestName && !manifest_text) {
      manifest_text = read_member_text(a.get());
      continue;
    }
    if (archive_entry_filetype(entry) != AE_IFREG || archive_entry_hardlink(entry) ||
        archive_entry_symlink(entry) || !safe_member_name(name) || unpacked.contains(name))
      throw SetupError("the archive holds a member that may not be restored: " + name);
    unpacked[name] = unpack_member(a.get(), dir, name);
  }
  const std::optional<Manifest> manifest =
      manifest_text ? read_manifest(*manifest_text) : std::nullopt;
  if (!manifest)
    throw SetupError(path_utf8(file) + ": not a year archive, or its manifest is damaged");
  if (manifest->files.size() != unpacked.size())
    throw SetupError(path_utf8(file) + ": the archive's files do not match its manifest");
  for (const ArchivedFile& f : manifest->files) {
    const auto found = unpacked.find(f.name);
    if (found == unpacked.end() || !(found->second == f))
      throw SetupError(path_utf8(file) + ": " + f.name + " does not match its checksum");
  }
  return *manifest;
}

void remove_tree(const fs::path& dir) {
  std::error_code ec;
  fs::remove_all(dir, ec);
}

// Puts `restored` in the place of `year` and the old year where `restored`
// was, in one step where the system can; otherwise in two renames, which
// recover_unfinished() completes when the second did not happen.
void exchange(const fs::path& restored, const fs::path& year, const fs::path& aside) {
  if (exchange_directories(restored, year)) {
    fs::rename(restored, aside);
  } else {
    fs::rename(year, aside);
    fs::rename(restored, year);
  }
  sync_directory_to_disk(year.parent_path());
}

void undo_exchange(const fs::path& year, const fs::path& aside, const fs::path& restored) {
  fs::rename(year, restored);
  fs::rename(aside, year);
  sync_directory_to_disk(year.parent_path());
}

// A restore stopped between the two renames of exchange() left the old year
// aside and no year: it goes back.
void put_back_unfinished(const fs::path& year, const fs::path& aside) {
  std::error_code ec;
  if (!fs::exists(year, ec) && fs::is_directory(aside, ec)) fs::rename(aside, year);
}

// ------------------------------------------------------------------ history

xbase::Value text(std::string value) {
  return xbase::Value(std::move(value));
}

std::unique_ptr<xbase::Table> open_history(const fs::path& program) {
  const fs::path file = resolve_file_name(program / "mentes.dbf");
  if (!fs::exists(file)) xbase::Table::create(file, mentes_structure());
  auto opened = xbase::Table::open(file, xbase::Access::kShared);
  if (!opened.table) throw SetupError(path_utf8(file) + ": " + opened.message);
  return std::move(opened.table);
}

// Appends the restore record under the append lock, trying for about five
// seconds as the program does.
void write_history(const fs::path& program, const std::string& company, const Manifest& saved,
                   const RestoreRecord& record, const Moment& restored) {
  std::unique_ptr<xbase::Table> history = open_history(program);
  if (!data::retry_for(5, data::sleep_waiter, [&history] { return history->append_locked(); }))
    throw SetupError("the restore history mentes.dbf is in use");
  history->put("FOLDER", text(company));
  history->put("ADEV", text(saved.year));
  history->put("VDAT", xbase::Value(restored.date));
  history->put("VTIME", text(restored.time));
  history->put("MDAT", xbase::Value(saved.saved_date));
  history->put("MTIME", text(saved.saved_time));
  history->put("VUS", text(record.user));
  history->put("VISSZOKA", text(record.reason));
  history->commit();
  history->unlock();
}

void check_user(const fs::path& root, const std::string& user) {
  if (user.empty()) return;
  for (const Workstation& w : list_workstations(root))
    if (w.code == user) return;
  throw SetupError("no workstation " + user + " in this installation");
}

}  // namespace

void set_restore_step_hook(std::function<void(std::string_view)> hook) {
  step_hook() = std::move(hook);
}

fs::path save_year(const YearPlace& place, std::optional<fs::path> file, const Progress& progress) {
  const fs::path year = existing(year_path(place));
  const std::string company = company_name(year);
  const Moment saved = now();
  const fs::path target =
      file ? *file : utf8_path(company + "-" + place.year + "-" + saved.stamp + ".tar.gz");
  std::error_code ec;
  if (fs::exists(target, ec)) throw SetupError(path_utf8(target) + " exists already");

  const YearHold hold(year);
  tell(progress, "Saving " + path_utf8(year) + " ...");
  PendingFile pending(target);
  ArchivePtr a(archive_write_new(), archive_write_free);
  archive_write_add_filter_gzip(a.get());
  archive_write_set_format_pax_restricted(a.get());
  check(a.get(), open_archive_for_writing(a.get(), pending.temp()), path_utf8(pending.temp()));
  Manifest manifest{company, place.year, saved.date, saved.time, {}};
  const bool with_marker = hold.found == session::CrashMarker::Found::kCrash;
  for (const std::string& name : year_files(year, with_marker)) {
    if (!safe_member_name(name))
      throw SetupError(name + ": a restore would refuse this name; rename the file first");
    manifest.files.push_back(archive_file(a.get(), year, name));
  }
  add_text_member(a.get(), std::string(kManifestName), write_manifest(manifest));
  check(a.get(), archive_write_close(a.get()), path_utf8(target));
  sync_file(pending.temp());
  pending.finish();
  tell(progress, "Saved " + std::to_string(manifest.files.size()) + " files of " + path_utf8(year) +
                     " to " + path_utf8(target) + ".");
  return target;
}

void restore_year(const YearPlace& place, const fs::path& file, const RestoreRecord& record,
                  const Progress& progress) {
  const fs::path year = year_path(place);
  const fs::path restored =
      year.parent_path() / utf8_path("." + path_utf8(year.filename()) + ".restoring");
  const fs::path aside =
      year.parent_path() / utf8_path("." + path_utf8(year.filename()) + ".replaced");
  check_user(place.root, record.user);
  std::error_code ec;
  if (!fs::is_regular_file(file, ec)) throw SetupError(path_utf8(file) + ": no such archive");
  put_back_unfinished(year, aside);
  existing(year);
  const std::string company = company_name(year);

  std::optional<YearHold> hold(std::in_place, year);
  // What a restore stopped before or after its exchange left behind.
  remove_tree(restored);
  remove_tree(aside);
  fs::create_directory(restored);
  Manifest manifest;
  try {
    tell(progress, "Checking " + path_utf8(file) + " ...");
    manifest = unpack(file, restored);
    if (upper(manifest.company) != upper(company) || manifest.year != place.year)
      throw SetupError(path_utf8(file) + " holds " + manifest.company + " " + manifest.year +
                       ", not " + company + " " + place.year);
  } catch (...) {
    remove_tree(restored);
    throw;
  }
  sync_directory_to_disk(restored);
  step("exchange");
  exchange(restored, year, aside);
  try {
    step("record");
    write_history(year.parent_path().parent_path(), company, manifest, record, now());
  } catch (...) {
    undo_exchange(year, aside, restored);
    remove_tree(restored);
    throw;
  }
  hold->moved_aside();
  // The marker's file went aside with the old year: let go first, as
  // Windows deletes no file that is open.
  hold.reset();
  remove_tree(aside);
  tell(progress, "Restored " + std::to_string(manifest.files.size()) + " files of the save of " +
                     manifest.saved_date.to_string() + " " + manifest.saved_time + " to " +
                     path_utf8(year) + ".");
}

}  // namespace dz::setup
