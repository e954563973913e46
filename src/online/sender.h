// Who speaks to the service for the program: its own exchange, or an
// outside sender the settings name, which reads the parameter file
// `osaprm.txt` and leaves its answers as files in OSAXML. Either way the
// service's answers are kept in OSAXML under the names the viewer and the
// management menu look for, and each request's answers are its own: the
// answer files of an earlier request are removed before a request is made.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "online/exchange.h"
#include "online/outcomes.h"
#include "session/session.h"

namespace dz::online {

// The answer file `name` in OSAXML ("sz    12_invoiceresponse.xml").
std::filesystem::path answer_file(const session::Paths& paths, std::string_view name);

// The names of a submission's and a status query's answers (code page 852).
std::string token_answer_name(std::string_view SZAMSZAM);
std::string token_request_name(std::string_view SZAMSZAM);
std::string invoice_answer_name(std::string_view SZAMSZAM);
std::string status_answer_name(std::string_view TRANSID);

// What the requests say about the program: the software identifier ("HU",
// the developer's first eight tax digits, "PR", CVIDA), name and version.
SoftwareData software_data(const session::Session& s);

// The program's own exchange as this session reaches it: the production or,
// in test mode, the test address of the settings, the workstation's
// technical user (the password only as its hash), the program's data.
Service session_service(const session::Session& s);

// The operation an invoice of type `TIPUS` is reported with: "STORNO" for a
// storno, "MODIFY" for a correction, "CREATE" for the others.
std::string_view invoice_operation(std::string_view TIPUS);

// Submits the stored document of invoice `SZAMSZAM` of type `TIPUS` with its
// operation and returns what came back.
SubmissionReplies send_invoice(session::Session& s, std::string_view SZAMSZAM,
                               std::string_view TIPUS);

// The status answer of transaction `TRANSID`; empty when none came.
Reply send_status_query(session::Session& s, std::string_view TRANSID);

// A request of the management menu: "0" the connection test, "3" the
// taxpayer query (`value` the first eight digits), "5" the invoice check
// (`value` the invoice number as stored).
struct ManagementRequest {
  char funkcio = '0';
  std::string value;
};

// The answer file the request leaves in OSAXML ("teszt_tokenresponse.xml",
// "12345678_taxpayerresponse.xml", "    12_queryinvoicecheckresponse.xml").
std::string management_answer_name(const ManagementRequest& request);

// Makes the request and returns its answer (a "HIBA" text when the service
// was not reached, empty when nothing came), kept in its answer file.
Reply send_management_request(session::Session& s, const ManagementRequest& request);

}  // namespace dz::online
