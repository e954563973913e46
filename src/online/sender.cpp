#include "online/sender.h"

#include <chrono>
#include <fstream>
#include <sstream>
#include <system_error>

#include "core/cp852.h"
#include "core/process.h"
#include "core/text.h"
#include "core/utf8_path.h"
#include "data/tables.h"
#include "online/crypto.h"
#include "online/service_request.h"
#include "online/stored_document.h"
#include "online/technical_user.h"
#include "report/routing.h"

namespace dz::online {

namespace {

namespace fs = std::filesystem;

std::string read_file(const fs::path& file) {
  std::ifstream in(resolve_file_name(file), std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

void write_file(const fs::path& file, std::string_view text) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << text;
}

void remove_file(const fs::path& file) {
  std::error_code ec;
  fs::remove(resolve_file_name(file), ec);
}

std::string buffer_text(const session::Session& s, std::string_view name) {
  const data::RecordBuffer& b = s.buffer();
  return b.has(name) ? std::string(trim(b.text(name))) : std::string();
}

// --- the outside sender's parameter file ------------------------------------------

std::string line(std::string_view key, std::string_view value) {
  return std::string(key) + ":=\"" + std::string(value) + "\"\r\n";
}

std::string cp1250(std::string_view text) {
  return convert(text, Encoding::kCp852, Encoding::kCp1250, true);
}

// The lines of the technical user, which only the sender itself may read.
std::string credential_lines(const session::Session& s) {
  const TechnicalUser user = session_technical_user(s);
  return line("login", user.login) + line("password", buffer_text(s, "XPASSWORD")) +
         line("xmlkulcs", user.secrets.signing_key) + line("techkulcs", user.secrets.exchange_key);
}

// OSAPELE without the credentials, which go in only where noted.
std::string common_lines(const session::Session& s, bool with_credentials) {
  std::string text;
  if (s.identity.OSAT) text += line("teszturl", "TESZT");
  if (with_credentials) text += credential_lines(s);
  text += line("taxnumber", s.company.CEGADO.substr(0, 8));
  text += line("softwareId", software_data(s).id);
  text += line("softwareName", cp1250(s.identity.PROGNEV));
  text += line("softwareMainVersion", s.identity.VERZIO.substr(0, 4));
  text += line("softwareDevName", cp1250("VELORIN Kft"));
  text += line("softwareDevContact", cp1250(s.settings.developer_email));
  text += line("curldir", "\\VELORIN\\OSA\\");
  text += line("xsdverzio", "3.0");
  return text;
}

// Writes osaprm.txt readable by this user only, keeps a copy without the
// credentials as the record of the request, runs the sender and removes the
// parameter file again, so no password stays on the disk.
void run_sender(session::Session& s, const std::string& request_lines, std::string_view copy) {
  const fs::path dir = s.paths.year;
  const fs::path prm = dir / "osaprm.txt";
  remove_file(prm);
  {
    std::ofstream out(prm, std::ios::binary | std::ios::trunc);
    std::error_code ec;
    fs::permissions(prm, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::replace,
                    ec);
    out << common_lines(s, true) << request_lines;
  }
  write_file(dir / copy, common_lines(s, false) + request_lines);
  ProcessOptions options;
  options.program = session::Settings::program_file(s.paths.root, s.settings.sender);
  options.args = {"osaprm.txt"};
  options.working_dir = dir;
  options.capture_output = true;
  const ProcessResult result = run_process(options);
  remove_file(prm);
  if (!result.ok()) s.kit.ALU(report::program_failure_message(options.program, result));
}

std::string folder_path(const session::Session& s) {
  return utf8_to_cp852(path_utf8(XMLKNYV(s.paths)), true);
}

SubmissionReplies outside_submission(session::Session& s, std::string_view SZAMSZAM,
                                     std::string_view operation) {
  run_sender(
      s,
      line("invoicexml", TAROLXML(SZAMSZAM)) + line("funkcio", "1") + line("operation", operation),
      "osaprm1.txt");
  SubmissionReplies replies;
  replies.token.text = read_file(answer_file(s.paths, token_answer_name(SZAMSZAM)));
  replies.invoice.text = read_file(answer_file(s.paths, invoice_answer_name(SZAMSZAM)));
  // The sender keeps the token request it made; its header has the time.
  replies.token_request_timestamp =
      ServiceAnswer({read_file(answer_file(s.paths, token_request_name(SZAMSZAM)))}).timestamp();
  return replies;
}

SubmissionReplies own_submission(session::Session& s, std::string_view SZAMSZAM,
                                 std::string_view operation) {
  const fs::path stored = stored_document_file(XMLKNYV(s.paths), SZAMSZAM);
  std::error_code ec;
  if (!fs::is_regular_file(stored, ec)) {
    SubmissionReplies replies;
    replies.token_request_timestamp = service_timestamp(std::chrono::system_clock::now());
    replies.not_sent = std::string("Nincs meg a számla XML-je: "_cp) + TAROLXML(SZAMSZAM);
    return replies;
  }
  SubmissionReplies replies = submit_invoice(session_service(s), read_file(stored), operation);
  fs::create_directories(XMLKNYV(s.paths), ec);
  if (!replies.token.text.empty())
    write_file(answer_file(s.paths, token_answer_name(SZAMSZAM)),
               without_token(replies.token.text));
  if (!replies.invoice.text.empty())
    write_file(answer_file(s.paths, invoice_answer_name(SZAMSZAM)), replies.invoice.text);
  return replies;
}

}  // namespace

fs::path answer_file(const session::Paths& paths, std::string_view name) {
  return XMLKNYV(paths) / cp852_to_utf8(name);
}

std::string token_answer_name(std::string_view n) {
  return "sz" + std::string(n) + "_tokenresponse.xml";
}
std::string token_request_name(std::string_view n) {
  return "sz" + std::string(n) + "_tokenrequest.xml";
}
std::string invoice_answer_name(std::string_view n) {
  return "sz" + std::string(n) + "_invoiceresponse.xml";
}
std::string status_answer_name(std::string_view id) {
  return std::string(trim(id)) + "_queryresponse.xml";
}

SoftwareData software_data(const session::Session& s) {
  return {"HU" + s.settings.developer_tax_number.substr(0, 8) + "PR" + s.identity.CVIDA,
          s.identity.PROGNEV, s.identity.VERZIO.substr(0, 4), "VELORIN Kft",
          s.settings.developer_email};
}

Service session_service(const session::Session& s) {
  const session::Settings& set = s.settings;
  Service service;
  service.endpoint.base_url = s.identity.OSAT ? set.online_test_url : set.online_url;
  if (!set.online_ca_file.empty())
    service.endpoint.ca_file = session::Settings::program_file(s.paths.root, set.online_ca_file);
  service.endpoint.plain_to_this_machine = set.online_plain_local;
  service.endpoint.timeout_seconds = set.online_timeout;
  const TechnicalUser user = session_technical_user(s);
  service.user.login = user.login;
  service.user.password_hash = user.secrets.password_hash;
  service.user.tax_number = s.company.CEGADO.substr(0, 8);
  service.user.signing_key = user.secrets.signing_key;
  service.user.exchange_key = user.secrets.exchange_key;
  service.software = software_data(s);
  service.schemas = session::map_path(s.paths, "\\VELORIN\\OSA");
  return service;
}

std::string_view invoice_operation(std::string_view TIPUS) {
  if (TIPUS.ends_with('U')) return "STORNO";
  if (TIPUS.ends_with('H')) return "MODIFY";
  return "CREATE";
}

SubmissionReplies send_invoice(session::Session& s, std::string_view SZAMSZAM,
                               std::string_view TIPUS) {
  const std::string_view operation = invoice_operation(TIPUS);
  for (const std::string& name :
       {token_answer_name(SZAMSZAM), token_request_name(SZAMSZAM), invoice_answer_name(SZAMSZAM)})
    remove_file(answer_file(s.paths, name));
  return s.settings.sender.empty() ? own_submission(s, SZAMSZAM, operation)
                                   : outside_submission(s, SZAMSZAM, operation);
}

Reply send_status_query(session::Session& s, std::string_view TRANSID) {
  const fs::path file = answer_file(s.paths, status_answer_name(TRANSID));
  remove_file(file);
  if (!s.settings.sender.empty()) {
    run_sender(s,
               line("invoicexml", folder_path(s)) + line("funkcio", "2") +
                   line("transactid", trim(TRANSID)),
               "osaprm2.txt");
    return {read_file(file)};
  }
  const Reply answer = query_transaction(session_service(s), trim(TRANSID));
  if (ServiceAnswer(answer).not_reached()) return {};
  std::error_code ec;
  fs::create_directories(XMLKNYV(s.paths), ec);
  write_file(file, answer.text);
  return answer;
}

std::string management_answer_name(const ManagementRequest& r) {
  switch (r.funkcio) {
    case '3':
      return r.value + "_taxpayerresponse.xml";
    case '5':
      return r.value + "_queryinvoicecheckresponse.xml";
    default:
      return "teszt_tokenresponse.xml";
  }
}

Reply send_management_request(session::Session& s, const ManagementRequest& r) {
  const fs::path file = answer_file(s.paths, management_answer_name(r));
  remove_file(file);
  if (!s.settings.sender.empty()) {
    std::string lines =
        line("invoicexml", folder_path(s)) + line("funkcio", std::string(1, r.funkcio));
    if (r.funkcio == '3') lines += line("taxnumber2", r.value);
    if (r.funkcio == '5') lines += line("invoiceNumber", r.value);
    run_sender(s, lines, "osaprm" + std::string(1, r.funkcio) + ".txt");
    return {read_file(file)};
  }
  const Service service = session_service(s);
  const Reply answer = r.funkcio == '3'   ? query_taxpayer(service, r.value)
                       : r.funkcio == '5' ? query_invoice_check(service, cp852_to_utf8(r.value))
                                          : test_connection(service);
  std::error_code ec;
  fs::create_directories(XMLKNYV(s.paths), ec);
  write_file(file, answer.text);
  return answer;
}

}  // namespace dz::online
