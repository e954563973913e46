#include "online/outside_validator.h"

#include <string>
#include <system_error>

#include "core/new_file.h"
#include "core/process.h"
#include "core/utf8_path.h"
#include "report/pager.h"
#include "report/routing.h"

namespace dz::online {

SchemaVerdict check_with_program(const std::filesystem::path& program,
                                 const std::filesystem::path& dir, std::string_view document,
                                 std::string_view workstation) {
  const std::filesystem::path work =
      write_new_file(dir, "sz" + std::string(workstation) + "-", ".xml", document);
  ProcessOptions options;
  options.program = program;
  options.args = {"-xmlvalidate", "-xmlfile=" + path_utf8(work.filename()),
                  "-xsdfile=invoiceData.xsd"};
  options.working_dir = dir;
  options.capture_output = true;
  const ProcessResult result = run_process(options);
  std::error_code ec;
  std::filesystem::remove(work, ec);

  SchemaVerdict verdict;
  verdict.valid = result.output.find("XML OK") != std::string::npos;
  for (report::PagerLine& line : report::pager_lines(result.output))
    verdict.messages.push_back(std::move(line.text));
  if (result.status != ProcessResult::Status::kExited)
    verdict.messages.push_back(report::program_failure_message(program, result));
  return verdict;
}

}  // namespace dz::online
