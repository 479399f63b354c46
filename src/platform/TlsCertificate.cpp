#include "platform/TlsCertificate.h"

#include <fcntl.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>

namespace platform {

namespace {

template <class T, void (*Free)(T*)> struct Deleter {
    void operator()(T* p) const { Free(p); }
};
using PKey = std::unique_ptr<EVP_PKEY, Deleter<EVP_PKEY, EVP_PKEY_free>>;
using Cert = std::unique_ptr<X509, Deleter<X509, X509_free>>;
using Ext = std::unique_ptr<X509_EXTENSION, Deleter<X509_EXTENSION, X509_EXTENSION_free>>;

struct FileCloser {
    void operator()(FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<FILE, FileCloser>;

bool Exists(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

// Opens a new file with the mode, refusing one that is already there.
File CreateFile(const std::string& path, mode_t mode) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, mode);
    if (fd < 0)
        return nullptr;
    // The mode is set outright: the process's umask may have taken bits away or left them.
    if (::fchmod(fd, mode) != 0) {
        ::close(fd);
        return nullptr;
    }
    FILE* f = ::fdopen(fd, "wb");
    if (!f)
        ::close(fd);
    return File(f);
}

bool AddExtension(X509* cert, X509V3_CTX* ctx, int nid, const char* value) {
    Ext ext(X509V3_EXT_conf_nid(nullptr, ctx, nid, value));
    return ext && X509_add_ext(cert, ext.get(), -1) == 1;
}

bool MakeFiles(const std::string& certificateFile, const std::string& keyFile, std::string& error) {
    std::error_code ec;
    for (const std::string& file : {certificateFile, keyFile}) {
        const auto folder = std::filesystem::path(file).parent_path();
        if (!folder.empty()) {
            std::filesystem::create_directories(folder, ec);
            ::chmod(folder.c_str(), 0700);
        }
    }
    PKey key(EVP_PKEY_new());
    {
        std::unique_ptr<EVP_PKEY_CTX, Deleter<EVP_PKEY_CTX, EVP_PKEY_CTX_free>> ctx(
            EVP_PKEY_CTX_new_id(EVP_PKEY_EC, nullptr));
        EVP_PKEY* made = nullptr;
        if (!ctx || EVP_PKEY_keygen_init(ctx.get()) != 1 ||
            EVP_PKEY_CTX_set_ec_paramgen_curve_nid(ctx.get(), NID_X9_62_prime256v1) != 1 ||
            EVP_PKEY_keygen(ctx.get(), &made) != 1) {
            error = "no key could be made";
            return false;
        }
        key.reset(made);
    }
    Cert cert(X509_new());
    X509_set_version(cert.get(), 2);
    // A random serial: a browser that saw another install's certificate must not confuse them.
    unsigned char serial[16];
    {
        File random(std::fopen("/dev/urandom", "rb"));
        if (!random || std::fread(serial, 1, sizeof serial, random.get()) != sizeof serial) {
            error = "no random serial number";
            return false;
        }
        serial[0] &= 0x7F;
    }
    BIGNUM* bn = BN_bin2bn(serial, sizeof serial, nullptr);
    BN_to_ASN1_INTEGER(bn, X509_get_serialNumber(cert.get()));
    BN_free(bn);
    X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert.get()), 60L * 60 * 24 * 825);
    X509_set_pubkey(cert.get(), key.get());
    X509_NAME* name = X509_get_subject_name(cert.get());
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("localhost"),
                               -1, -1, 0);
    X509_NAME_add_entry_by_txt(name, "O", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>("ZelViewer local"), -1, -1, 0);
    X509_set_issuer_name(cert.get(), name);
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, cert.get(), cert.get(), nullptr, nullptr, 0);
    if (!AddExtension(cert.get(), &ctx, NID_subject_alt_name, "DNS:localhost,IP:127.0.0.1,IP:::1") ||
        !AddExtension(cert.get(), &ctx, NID_basic_constraints, "critical,CA:FALSE") ||
        !AddExtension(cert.get(), &ctx, NID_key_usage, "critical,digitalSignature") ||
        !AddExtension(cert.get(), &ctx, NID_ext_key_usage, "serverAuth") ||
        X509_sign(cert.get(), key.get(), EVP_sha256()) <= 0) {
        error = "the certificate could not be made";
        return false;
    }
    File keyOut = CreateFile(keyFile, 0600);
    if (!keyOut ||
        PEM_write_PrivateKey(keyOut.get(), key.get(), nullptr, nullptr, 0, nullptr, nullptr) != 1 ||
        std::fflush(keyOut.get()) != 0) {
        error = "cannot write " + keyFile + ": " + std::strerror(errno);
        keyOut.reset();
        ::unlink(keyFile.c_str());
        return false;
    }
    keyOut.reset();
    File certOut = CreateFile(certificateFile, 0644);
    if (!certOut || PEM_write_X509(certOut.get(), cert.get()) != 1 || std::fflush(certOut.get()) != 0) {
        error = "cannot write " + certificateFile + ": " + std::strerror(errno);
        certOut.reset();
        ::unlink(certificateFile.c_str());
        ::unlink(keyFile.c_str());
        return false;
    }
    return true;
}

} // namespace

bool EnsureLocalTlsFiles(const std::string& certificateFile, const std::string& keyFile, std::string& error) {
    const bool haveCert = Exists(certificateFile);
    const bool haveKey = Exists(keyFile);
    if (!haveCert && !haveKey)
        return MakeFiles(certificateFile, keyFile, error);
    if (!haveCert || !haveKey) {
        error = "only one of the TLS files is there (" + (haveCert ? keyFile : certificateFile) +
                " is missing); remove the other to have a new pair made";
        return false;
    }
    struct stat st {};
    if (::stat(keyFile.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
        error = "the private key " + keyFile + " is not a file";
        return false;
    }
    if ((st.st_mode & 0077) != 0 || st.st_uid != ::getuid()) {
        error =
            "the private key " + keyFile + " may be read by others; it must be the user's own with mode 0600";
        return false;
    }
    return true;
}

std::string GetCertificateSpkiHash(const std::string& certificateFile) {
    File in(std::fopen(certificateFile.c_str(), "rb"));
    if (!in)
        return std::string();
    Cert cert(PEM_read_X509(in.get(), nullptr, nullptr, nullptr));
    if (!cert)
        return std::string();
    EVP_PKEY* key = X509_get0_pubkey(cert.get());
    int length = key ? i2d_PUBKEY(key, nullptr) : -1;
    if (length <= 0)
        return std::string();
    std::vector<unsigned char> der(static_cast<size_t>(length));
    unsigned char* p = der.data();
    i2d_PUBKEY(key, &p);
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int digestLength = 0;
    if (EVP_Digest(der.data(), der.size(), digest, &digestLength, EVP_sha256(), nullptr) != 1)
        return std::string();
    std::vector<unsigned char> text(4 * ((digestLength + 2) / 3) + 1);
    EVP_EncodeBlock(text.data(), digest, static_cast<int>(digestLength));
    return std::string(reinterpret_cast<const char*>(text.data()));
}

} // namespace platform
