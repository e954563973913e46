// The secrets of a workstation's technical user of the online invoice
// service (the password's hash, the signing key, the exchange key) are kept
// out of the tables every workstation reads: each workstation has a file of
// its own that only its owner may read, in the user's configuration folder
// or in the folder the settings name. The login stays in the workstation's
// record of `param`.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "session/session.h"

namespace dz::online {

struct TechnicalUserSecrets {
  std::string password_hash;  // SHA-512 of the password, upper-case hex
  std::string signing_key, exchange_key;

  bool empty() const {
    return password_hash.empty() && signing_key.empty() && exchange_key.empty();
  }
};

// The secrets as an older record of `param` keeps them, trimmed: a plain
// password (code page 852) stands for its hash where the record has none.
TechnicalUserSecrets record_secrets(std::string_view JELSZOHASH, std::string_view PASSWORD,
                                    std::string_view XMLKULCS, std::string_view TECHKULCS);

// The folder of the technical users' files: `named` when the installation's
// settings name one (a relative one under `root`), else the user's
// configuration folder.
std::filesystem::path secrets_folder(const std::filesystem::path& root,
                                     const std::filesystem::path& named);

// secrets_folder() of the installation at `root`, as its settings file
// names it (the key technical_user_folder).
std::filesystem::path installation_folder(const std::filesystem::path& root);

// The file of workstation `code` ("01") in `folder`: "technical-user-01.txt".
std::filesystem::path secrets_file(const std::filesystem::path& folder, std::string_view code);

// The file's secrets; nullopt when there is no file. Throws std::system_error
// when a file that is there cannot be read.
std::optional<TechnicalUserSecrets> read_secrets(const std::filesystem::path& file);

// Writes the secrets as the whole file, readable by its owner only. Throws
// std::system_error.
void write_secrets(const std::filesystem::path& file, const TechnicalUserSecrets& secrets);

// What the session reports with: the login of the workstation's record, the
// secrets of its file. An older record whose secrets were never moved out of
// `param` still serves with them (a plain password hashed in memory).
struct TechnicalUser {
  std::string login;
  TechnicalUserSecrets secrets;
};
TechnicalUser session_technical_user(const session::Session& s);

}  // namespace dz::online
