#include "online/log_rules.h"

#include <algorithm>

#include "core/text.h"

namespace dz::online {

namespace {

std::string trimmed(const xbase::Table& log, std::string_view field) {
  return std::string(trim(log.raw(log.field_index(field))));
}

bool pending(std::string_view ISTATUS) {
  return ISTATUS == "RECEIVED" || ISTATUS == "PROCESSING" || ISTATUS == "SAVED" ||
         ISTATUS == "NOANSWER";
}

}  // namespace

LogEntry log_entry(const xbase::Table& log) {
  LogEntry e;
  e.recno = log.recno();
  e.SZAMSZAM = pad_right(log.raw(log.field_index("SZAMSZAM")), 6);
  e.TIP = trimmed(log, "TIP");
  e.TRESP = trimmed(log, "TRESP");
  e.ISTATUS = trimmed(log, "ISTATUS");
  e.TRANSID = trimmed(log, "TRANSID");
  e.UZEMZVD = std::get<Date>(log.get("UZEMZVD"));
  e.UZEMZVT = trimmed(log, "UZEMZVT");
  return e;
}

std::vector<LogEntry> entries_of(xbase::Table& log, std::string_view SZAMSZAM) {
  std::vector<LogEntry> found;
  const int number = log.field_index("SZAMSZAM");
  for (std::uint32_t r = 1; r <= log.record_count(); ++r) {
    log.go_to(r);
    if (!log.deleted() && log.raw(number) == SZAMSZAM) found.push_back(log_entry(log));
  }
  return found;
}

std::map<std::string, std::string> last_statuses(xbase::Table& log) {
  std::map<std::string, std::string> last;
  const int number = log.field_index("SZAMSZAM");
  const int status = log.field_index("ISTATUS");
  for (std::uint32_t r = 1; r <= log.record_count(); ++r) {
    log.go_to(r);
    if (!log.deleted()) last[pad_right(log.raw(number), 6)] = trim(log.raw(status));
  }
  return last;
}

bool done(xbase::Table& log, std::string_view SZAMSZAM) {
  const std::vector<LogEntry> entries = entries_of(log, SZAMSZAM);
  return std::any_of(entries.begin(), entries.end(),
                     [](const LogEntry& e) { return e.ISTATUS == "DONE"; });
}

bool failed(const LogEntry& e) {
  if (e.TRESP == "HIBA") return true;
  return e.TRESP == "OK" && (e.ISTATUS.empty() || e.ISTATUS == "ABORTED" || e.ISTATUS == "ERROR");
}

bool blocks_submission(std::string_view ISTATUS) {
  return ISTATUS == "DONE" || pending(ISTATUS);
}

std::vector<std::size_t> records_to_query(const std::vector<LogEntry>& entries) {
  std::vector<std::size_t> chosen;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const LogEntry& e = entries[i];
    if (!pending(e.ISTATUS) || e.TRANSID.size() < 16) continue;
    bool done = false;
    for (std::size_t j = i; j < entries.size() && entries[j].SZAMSZAM == e.SZAMSZAM; ++j)
      done = done || entries[j].ISTATUS == "DONE";
    if (!done) chosen.push_back(i);
  }
  return chosen;
}

ResendVerdict resend_verdict(const std::optional<LogEntry>& first_failed, std::string_view now) {
  if (!first_failed || first_failed->TRESP != "HIBA") return ResendVerdict::kSend;
  if (first_failed->UZEMZVD.empty()) return ResendVerdict::kNoOutageEnd;
  const std::string deadline =
      (first_failed->UZEMZVD + 1).to_string() + pad_right(first_failed->UZEMZVT, 8);
  return now > deadline ? ResendVerdict::kExpired : ResendVerdict::kSend;
}

bool is_clock_time(std::string_view t) {
  const auto two = [&t](std::size_t at, char highest) {
    return t[at] >= '0' && t[at] <= highest && t[at + 1] >= '0' && t[at + 1] <= '9';
  };
  if (t.size() != 8 || t[2] != ':' || t[5] != ':') return false;
  if (!two(0, '2') || !two(3, '5') || !two(6, '5')) return false;
  return t.substr(0, 2) <= "23";
}

std::string stored_number(std::string_view typed) {
  return pad_left(trim(typed), 6);
}

}  // namespace dz::online
