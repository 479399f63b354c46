// The per-install TLS files, read back with the openssl program.

#include "platform/TlsCertificate.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "support/ScratchFolder.h"
#include "support/TestProcess.h"

namespace {

mode_t ModeOf(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

} // namespace

TEST(TlsCertificateTest, MadeOnceForTheLoopbackNamesWithAPrivateKey) {
    ZEL_REQUIRE_PROGRAM("openssl");
    zeltest::ScratchFolder folder;
    const std::string dir = folder.Path() + "/data/ZelViewerWS4";
    const std::string cert = dir + "/zelcrt.crt", key = dir + "/zelkey.key";
    std::string error;
    ASSERT_TRUE(platform::EnsureLocalTlsFiles(cert, key, error)) << error;
    EXPECT_EQ(ModeOf(key), 0600u);
    EXPECT_EQ(ModeOf(dir), 0700u);

    const zeltest::ProcessResult text =
        zeltest::RunProgram({"openssl", "x509", "-in", cert, "-noout", "-text"});
    ASSERT_EQ(text.status, 0) << text.errors;
    EXPECT_NE(text.output.find("DNS:localhost"), std::string::npos) << text.output;
    EXPECT_NE(text.output.find("IP Address:127.0.0.1"), std::string::npos) << text.output;
    EXPECT_NE(text.output.find("IP Address:0:0:0:0:0:0:0:1"), std::string::npos) << text.output;
    EXPECT_NE(text.output.find("TLS Web Server Authentication"), std::string::npos) << text.output;
    // The key is the certificate's, and the hash a browser is given is its public key's.
    const zeltest::ProcessResult check =
        zeltest::RunShell("openssl x509 -in " + zeltest::ShellQuote(cert) +
                          " -noout -pubkey | openssl pkey -pubin -outform der | "
                          "openssl dgst -sha256 -binary | base64; openssl pkey -in " +
                          zeltest::ShellQuote(key) + " -pubout");
    ASSERT_EQ(check.status, 0) << check.errors;
    EXPECT_EQ(check.output.substr(0, check.output.find('\n')), platform::GetCertificateSpkiHash(cert));
    const zeltest::ProcessResult pub =
        zeltest::RunProgram({"openssl", "x509", "-in", cert, "-noout", "-pubkey"});
    EXPECT_NE(check.output.find(pub.output), std::string::npos);

    // A second start keeps the pair; two installs never share a key.
    const std::string before = zeltest::ReadTextFile(key);
    ASSERT_TRUE(platform::EnsureLocalTlsFiles(cert, key, error)) << error;
    EXPECT_EQ(zeltest::ReadTextFile(key), before);
    const std::string other = folder.Path() + "/other";
    ASSERT_TRUE(platform::EnsureLocalTlsFiles(other + "/c.crt", other + "/k.key", error)) << error;
    EXPECT_NE(zeltest::ReadTextFile(other + "/k.key"), before);
}

TEST(TlsCertificateTest, RefusesAKeyOthersMayReadOrAHalfPair) {
    zeltest::ScratchFolder folder;
    const std::string cert = folder.Path() + "/c.crt", key = folder.Path() + "/k.key";
    std::string error;
    ASSERT_TRUE(platform::EnsureLocalTlsFiles(cert, key, error)) << error;
    ::chmod(key.c_str(), 0640);
    EXPECT_FALSE(platform::EnsureLocalTlsFiles(cert, key, error));
    EXPECT_NE(error.find(key), std::string::npos) << error;
    ::chmod(key.c_str(), 0600);
    std::filesystem::remove(cert);
    EXPECT_FALSE(platform::EnsureLocalTlsFiles(cert, key, error));
    EXPECT_NE(error.find(cert), std::string::npos) << error;
    EXPECT_FALSE(std::filesystem::exists(cert)); // nothing is made beside a key that is there
}
