// What the data layer's operations share during a run: the work areas, the
// record buffer and the few session values they read or keep. The start-up
// fills it; every operation works on its current work area.
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <string_view>

#include "core/date.h"
#include "data/catalogue.h"
#include "data/record_buffer.h"
#include "xbase/work_areas.h"

namespace dz::data {

// Waits at most the given time; returns early when a key is pressed (the
// key stays in the keyboard queue). The console installs the key-aware one.
using Waiter = std::function<void(std::chrono::milliseconds)>;

// Shows one message to the user and waits for acknowledgement (the pop-up
// of the screen kit). Texts are code page 852.
using MessageSink = std::function<void(std::string_view)>;

// A plain sleep, the waiter of a run without a console.
void sleep_waiter(std::chrono::milliseconds duration);
// Writes the message to the standard error stream.
void stderr_messages(std::string_view text);

struct DataSession {
  xbase::WorkAreas areas;
  RecordBuffer buffer;
  InvoiceLines lines;
  // Work-area digits of the tables written during the run, in the order of
  // their first write ("651"); stored in the run log at exit.
  std::string MUPD;
  Date KDATE;               // the processing date, "today" for every document
  std::string workstation;  // XUS, the two-character workstation code
  std::string HKOZ;         // prefix of the invoice and log tables (empty)
  Directories dirs;
  Waiter wait = sleep_waiter;
  MessageSink message = stderr_messages;
};

// The table open in the current work area; a logic error when none is open.
xbase::Table& current_table(DataSession& session);
// The table open in the work area; a logic error when none is open.
xbase::Table& table_in_area(const DataSession& session, int area);

}  // namespace dz::data
