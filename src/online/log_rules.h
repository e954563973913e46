// What the management menu decides from the reporting log, as plain
// functions of its records: which records are failed attempts, which may be
// deleted, which pending ones are queried again, and whether an invoice
// whose reporting failed may still be sent again.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/date.h"
#include "xbase/table.h"

namespace dz::online {

// The status of a storno's or correction's record held back until the
// service has DONE the report of its original; it is sent then.
inline constexpr std::string_view kWaiting = "WAITING";

// The fields of a log record the menu looks at, trimmed.
struct LogEntry {
  std::uint32_t recno = 0;
  std::string SZAMSZAM;  // as stored, six characters
  std::string TIP, TRESP, ISTATUS, TRANSID;
  Date UZEMZVD;
  std::string UZEMZVT;
};

// The current record of the log.
LogEntry log_entry(const xbase::Table& log);

// Every record of invoice `SZAMSZAM` (as stored) in record order.
std::vector<LogEntry> entries_of(xbase::Table& log, std::string_view SZAMSZAM);

// The trimmed status of each invoice's last record (in record order), by
// invoice number as stored.
std::map<std::string, std::string> last_statuses(xbase::Table& log);

// Whether any record of invoice `SZAMSZAM` (as stored) is DONE.
bool done(xbase::Table& log, std::string_view SZAMSZAM);

// A failed attempt: no connection ("HIBA"), or a token exchange that went
// through and a submission that was refused or never got a status.
bool failed(const LogEntry& e);

// A status that keeps the invoice from being submitted again: DONE,
// RECEIVED, PROCESSING, SAVED, NOANSWER. Such a record is never deleted.
bool blocks_submission(std::string_view ISTATUS);

// The records, given in invoice-number order, whose status is queried again:
// pending (RECEIVED, PROCESSING, SAVED, NOANSWER), with a transaction id of
// at least 16 characters, and without a DONE record among it and the
// following records of the same invoice. Their positions in `entries`.
std::vector<std::size_t> records_to_query(const std::vector<LogEntry>& entries);

enum class ResendVerdict {
  kSend,
  kNoOutageEnd,  // a no-connection failure without a recorded outage end
  kExpired,      // more than a day after the recorded outage end
};

// Whether an invoice may be sent again, judged by its first failed record
// (none: sent without checks). `now` is "YYYY.MM.DDHH:MM:SS".
ResendVerdict resend_verdict(const std::optional<LogEntry>& first_failed, std::string_view now);

// "HH:MM:SS" of a time of day, as the outage end's time is kept.
bool is_clock_time(std::string_view text);

// The invoice number typed into a six-character field, right-aligned as the
// numbers are stored ("123" as "   123").
std::string stored_number(std::string_view typed);

}  // namespace dz::online
