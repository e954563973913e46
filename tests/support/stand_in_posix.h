// The stand-in of stand_in_programs.h as a shell script.
#pragma once

#include <filesystem>
#include <string>

#include "support/file_bytes.h"

namespace dz::testing {

inline std::string stand_in_file_name(const std::string& name) {
  return name;
}

inline void make_stand_in(const std::filesystem::path& program, const std::filesystem::path& log,
                          const StandInBehaviour& how) {
  std::string script =
      "#!/bin/sh\n"
      "{ echo \"cwd=$(pwd)\"; echo \"lp=${DUREZEZI_LP-}\";\n"
      "  for a in \"$@\"; do printf 'arg=%s\\n' \"$a\"; done; echo --; } >> '" +
      log.string() +
      "'\n"
      "pdf=no; last=\n"
      "for a in \"$@\"; do [ \"$a\" = /PDF ] && pdf=yes; last=$a; done\n";
  if (how.pages > 0)
    script += "if [ -n \"${DUREZEZI_PAGES-}\" ]; then i=0; while [ $i -le " +
              std::to_string(how.pages) + " ]; do echo \"page $i of " + std::to_string(how.pages) +
              "\" >&2; i=$((i+1)); done; fi\n";
  if (how.writes_pdf)
    script +=
        "if [ $pdf = yes ]; then base=${last#\\\"}; base=${base%\\\"}; "
        "cp \"$base\" \"$base.pdf\" || exit 9; fi\n";
  if (!how.message.empty()) script += "echo '" + how.message + "' >&2\n";
  script += "exit " + std::to_string(how.exit_code) + "\n";
  write_bytes(program, script);
  std::filesystem::permissions(program, std::filesystem::perms::owner_all);
}

}  // namespace dz::testing
