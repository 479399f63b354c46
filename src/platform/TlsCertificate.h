#pragma once
// The per-install TLS key and certificate of a local server: made on the
// first start that finds them absent (a fresh key, and a self-signed
// certificate for localhost, 127.0.0.1 and ::1), and checked on every start.
// Nothing is shipped: every install has its own key, which only its user may
// read.

#include <string>

namespace platform {

// Makes both files when neither exists; checks them when both do. False with
// the reason when they are missing in part, cannot be made, or the key is
// readable by the group or others.
bool EnsureLocalTlsFiles(const std::string& certificateFile, const std::string& keyFile, std::string& error);

// The SHA-256 hash of the certificate's public key (its SPKI), Base64: what a
// browser is told to trust it by. Empty when the file cannot be read.
std::string GetCertificateSpkiHash(const std::string& certificateFile);

} // namespace platform
