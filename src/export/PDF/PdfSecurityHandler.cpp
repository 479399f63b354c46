#include "export/PDF/PdfSecurityHandler.h"

#include <algorithm>
#include <cstring>

#include "export/PDF/Md5Digest.h"
#include "export/PDF/PdfCrypto.h"
#include "export/PDF/PdfDictionary.h"
#include "export/PDF/PdfEncodings.h"
#include "export/PDF/PdfLiteral.h"
#include "export/PDF/PdfName.h"
#include "export/PDF/PdfNumber.h"
#include "platform/HexDigits.h"

namespace {

const uint8_t kPadding[32] = {0x28, 0xBF, 0x4E, 0x5E, 0x4E, 0x75, 0x8A, 0x41, 0x64, 0x00, 0x4E,
                              0x56, 0xFF, 0xFA, 0x01, 0x08, 0x2E, 0x2E, 0x00, 0xB6, 0xD0, 0x68,
                              0x3E, 0x80, 0x2F, 0x0C, 0xA9, 0xFE, 0x64, 0x53, 0x69, 0x7A};

std::vector<uint8_t> Concat(std::initializer_list<std::pair<const uint8_t*, size_t>> parts) {
    std::vector<uint8_t> out;
    for (const auto& [data, count] : parts)
        out.insert(out.end(), data, data + count);
    return out;
}

std::pair<const uint8_t*, size_t> Part(const std::vector<uint8_t>& v) {
    return {v.data(), v.size()};
}

std::unique_ptr<PdfLiteral> StringLiteral(const std::vector<uint8_t>& bytes) {
    return std::make_unique<PdfLiteral>(EscapeLiteralString(bytes.data(), bytes.size()));
}

void AppendHex(std::vector<uint8_t>& out, const std::vector<uint8_t>& bytes) {
    for (uint8_t b : bytes) {
        out.push_back(static_cast<uint8_t>(platform::kLowerHexDigits[b >> 4]));
        out.push_back(static_cast<uint8_t>(platform::kLowerHexDigits[b & 15]));
    }
}

} // namespace

PdfSecurityHandler::PdfSecurityHandler(PdfEncryption kind) : m_kind(kind) {}

std::vector<uint8_t> PdfSecurityHandler::PadPassword(const uint8_t* bytes, size_t count) {
    std::vector<uint8_t> padded(32);
    const size_t used = std::min<size_t>(count, 32);
    if (used > 0)
        std::memcpy(padded.data(), bytes, used);
    std::memcpy(padded.data() + used, kPadding, 32 - used);
    return padded;
}

void PdfSecurityHandler::Rc4Crypt(const uint8_t* key, size_t keyLength, uint8_t* data, size_t count) {
    if (keyLength == 0)
        return;
    uint8_t state[256];
    for (int i = 0; i < 256; ++i)
        state[i] = static_cast<uint8_t>(i);
    uint8_t j = 0;
    for (int i = 0; i < 256; ++i) {
        j = static_cast<uint8_t>(j + state[i] + key[static_cast<size_t>(i) % keyLength]);
        std::swap(state[i], state[j]);
    }
    uint8_t x = 0, y = 0;
    for (size_t k = 0; k < count; ++k) {
        x = static_cast<uint8_t>(x + 1);
        y = static_cast<uint8_t>(y + state[x]);
        std::swap(state[x], state[y]);
        data[k] ^= state[static_cast<uint8_t>(state[x] + state[y])];
    }
}

std::vector<uint8_t> PdfSecurityHandler::CreateDocumentId() {
    return pdfcrypto::RandomBytes(16);
}

std::unique_ptr<PdfLiteral> PdfSecurityHandler::CreateInfoId(const std::vector<uint8_t>& id) {
    std::vector<uint8_t> text{'[', '<'};
    AppendHex(text, id);
    text.push_back('>');
    text.push_back('<');
    AppendHex(text, CreateDocumentId());
    text.push_back('>');
    text.push_back(']');
    return std::make_unique<PdfLiteral>(std::move(text));
}

std::unique_ptr<PdfLiteral> PdfSecurityHandler::GetFileId() const {
    return CreateInfoId(m_documentId);
}

std::vector<uint8_t> PdfSecurityHandler::ComputeOwnerKey(const std::vector<uint8_t>& userPad,
                                                         const std::vector<uint8_t>& ownerPad) {
    std::vector<uint8_t> digest = Md5Digest::Digest(ownerPad.data(), ownerPad.size());
    for (int i = 0; i < 50; ++i)
        digest = Md5Digest::Digest(digest.data(), 16);
    std::vector<uint8_t> owner = userPad;
    uint8_t key[16];
    for (int i = 0; i < 20; ++i) {
        for (int k = 0; k < 16; ++k)
            key[k] = static_cast<uint8_t>(digest[static_cast<size_t>(k)] ^ i);
        Rc4Crypt(key, 16, owner.data(), owner.size());
    }
    return owner;
}

void PdfSecurityHandler::SetupAllKeys(const CString& userPassword, const CString& ownerPassword,
                                      int permissions) {
    // Bits 1-2 cleared; bits 7, 8 and 13-32 set.
    m_permissions = static_cast<int>((static_cast<uint32_t>(permissions) & ~3u) | 0xFFFFF0C0u);
    m_documentId = CreateDocumentId();
    if (m_kind == PdfEncryption::Rc4Revision3)
        SetupRevision3(userPassword, ownerPassword);
    else
        SetupRevision6(userPassword, ownerPassword);
}

void PdfSecurityHandler::SetupRevision3(const CString& user, const CString& owner) {
    const std::vector<uint8_t> userBytes = StringToIsoBytes(user);
    m_ownerPassword = owner.IsEmpty() ? pdfcrypto::RandomBytes(32) : StringToIsoBytes(owner);
    const std::vector<uint8_t> userPad = PadPassword(userBytes.data(), userBytes.size());
    const std::vector<uint8_t> ownerPad = PadPassword(m_ownerPassword.data(), m_ownerPassword.size());
    m_ownerValue = ComputeOwnerKey(userPad, ownerPad);

    // The document key: MD5 of the padded user password, O, P and the ID,
    // then 50 rounds over its 16 bytes.
    const uint32_t p = static_cast<uint32_t>(m_permissions);
    const uint8_t pBytes[4] = {static_cast<uint8_t>(p), static_cast<uint8_t>(p >> 8),
                               static_cast<uint8_t>(p >> 16), static_cast<uint8_t>(p >> 24)};
    Md5Digest md5;
    md5.Update(userPad.data(), 32);
    md5.Update(m_ownerValue.data(), 32);
    md5.Update(pBytes, 4);
    md5.Update(m_documentId.data(), m_documentId.size());
    std::vector<uint8_t> digest = md5.Finish();
    for (int i = 0; i < 50; ++i)
        digest = Md5Digest::Digest(digest.data(), 16);
    m_documentKey.assign(digest.begin(), digest.begin() + 16);

    // U: MD5 of the padding and the ID, encrypted 20 times, then 16 zero bytes.
    md5.Reset();
    md5.Update(kPadding, 32);
    md5.Update(m_documentId.data(), m_documentId.size());
    m_userValue = md5.Finish();
    uint8_t key[16];
    for (int i = 0; i < 20; ++i) {
        for (int k = 0; k < 16; ++k)
            key[k] = static_cast<uint8_t>(m_documentKey[static_cast<size_t>(k)] ^ i);
        Rc4Crypt(key, 16, m_userValue.data(), 16);
    }
    m_userValue.resize(32, 0);
}

std::vector<uint8_t> PdfSecurityHandler::PasswordBytesRevision6(const CString& password) {
    std::string utf8 = password.ToUtf8();
    if (utf8.size() > 127)
        utf8.resize(127);
    return std::vector<uint8_t>(utf8.begin(), utf8.end());
}

std::vector<uint8_t> PdfSecurityHandler::HashRevision6(const std::vector<uint8_t>& password,
                                                       const uint8_t* salt,
                                                       const std::vector<uint8_t>& userKey) {
    std::vector<uint8_t> k = pdfcrypto::Sha256(Concat({Part(password), {salt, 8}, Part(userKey)}).data(),
                                               password.size() + 8 + userKey.size());
    for (int round = 1;; ++round) {
        const std::vector<uint8_t> one = Concat({Part(password), Part(k), Part(userKey)});
        std::vector<uint8_t> k1;
        k1.reserve(one.size() * 64);
        for (int i = 0; i < 64; ++i)
            k1.insert(k1.end(), one.begin(), one.end());
        const std::vector<uint8_t> e =
            pdfcrypto::AesCbcEncryptNoPadding(k.data(), 16, k.data() + 16, k1.data(), k1.size());
        // The first 16 bytes as a big number modulo 3 (256 is 1 modulo 3).
        unsigned sum = 0;
        for (int i = 0; i < 16; ++i)
            sum += e[static_cast<size_t>(i)];
        switch (sum % 3) {
        case 0:
            k = pdfcrypto::Sha256(e.data(), e.size());
            break;
        case 1:
            k = pdfcrypto::Sha384(e.data(), e.size());
            break;
        default:
            k = pdfcrypto::Sha512(e.data(), e.size());
            break;
        }
        if (round >= 64 && e.back() <= round - 32)
            break;
    }
    k.resize(32);
    return k;
}

void PdfSecurityHandler::SetupRevision6(const CString& user, const CString& owner) {
    const std::vector<uint8_t> userBytes = PasswordBytesRevision6(user);
    m_ownerPassword = owner.IsEmpty() ? pdfcrypto::RandomBytes(32) : PasswordBytesRevision6(owner);
    m_documentKey = pdfcrypto::RandomBytes(32);
    const std::vector<uint8_t> zeroIv(16, 0);
    const std::vector<uint8_t> none;

    // U = hash(user, validation salt) + validation salt + key salt.
    const std::vector<uint8_t> userSalts = pdfcrypto::RandomBytes(16);
    m_userValue = HashRevision6(userBytes, userSalts.data(), none);
    m_userValue.insert(m_userValue.end(), userSalts.begin(), userSalts.end());
    const std::vector<uint8_t> userKey = HashRevision6(userBytes, userSalts.data() + 8, none);
    m_userKeyValue =
        pdfcrypto::AesCbcEncryptNoPadding(userKey.data(), 32, zeroIv.data(), m_documentKey.data(), 32);

    // O and OE the same way, over the owner password and U.
    const std::vector<uint8_t> ownerSalts = pdfcrypto::RandomBytes(16);
    m_ownerValue = HashRevision6(m_ownerPassword, ownerSalts.data(), m_userValue);
    m_ownerValue.insert(m_ownerValue.end(), ownerSalts.begin(), ownerSalts.end());
    const std::vector<uint8_t> ownerKey = HashRevision6(m_ownerPassword, ownerSalts.data() + 8, m_userValue);
    m_ownerKeyValue =
        pdfcrypto::AesCbcEncryptNoPadding(ownerKey.data(), 32, zeroIv.data(), m_documentKey.data(), 32);

    // Perms: P, four 0xFF bytes, "T" (metadata encrypted), "adb", four random bytes.
    const uint32_t p = static_cast<uint32_t>(m_permissions);
    std::vector<uint8_t> perms{static_cast<uint8_t>(p),
                               static_cast<uint8_t>(p >> 8),
                               static_cast<uint8_t>(p >> 16),
                               static_cast<uint8_t>(p >> 24),
                               0xFF,
                               0xFF,
                               0xFF,
                               0xFF,
                               'T',
                               'a',
                               'd',
                               'b'};
    const std::vector<uint8_t> tail = pdfcrypto::RandomBytes(4);
    perms.insert(perms.end(), tail.begin(), tail.end());
    m_permsValue = pdfcrypto::Aes256EncryptBlock(m_documentKey.data(), perms.data());
}

void PdfSecurityHandler::SetHashKey(int number, int generation) {
    if (m_kind != PdfEncryption::Rc4Revision3)
        return;
    const uint8_t extra[5] = {static_cast<uint8_t>(number), static_cast<uint8_t>(number >> 8),
                              static_cast<uint8_t>(number >> 16), static_cast<uint8_t>(generation),
                              static_cast<uint8_t>(generation >> 8)};
    Md5Digest md5;
    md5.Update(m_documentKey.data(), m_documentKey.size());
    md5.Update(extra, 5);
    m_objectKey = md5.Finish();
    m_objectKey.resize(std::min<size_t>(m_documentKey.size() + 5, 16));
}

std::vector<uint8_t> PdfSecurityHandler::EncryptBytes(const uint8_t* bytes, size_t count) {
    if (m_kind == PdfEncryption::Rc4Revision3) {
        std::vector<uint8_t> out(bytes, bytes + count);
        Rc4Crypt(m_objectKey.data(), m_objectKey.size(), out.data(), out.size());
        return out;
    }
    std::vector<uint8_t> out = pdfcrypto::RandomBytes(16);
    const std::vector<uint8_t> cipher =
        pdfcrypto::Aes256CbcEncrypt(m_documentKey.data(), out.data(), bytes, count);
    out.insert(out.end(), cipher.begin(), cipher.end());
    return out;
}

std::unique_ptr<PdfDictionary> PdfSecurityHandler::GetEncryptionDictionary() const {
    auto dictionary = std::make_unique<PdfDictionary>();
    dictionary->Put("Filter", std::make_unique<PdfName>("Standard"));
    dictionary->Put("O", StringLiteral(m_ownerValue));
    dictionary->Put("U", StringLiteral(m_userValue));
    dictionary->Put("P", std::make_unique<PdfNumber>(m_permissions));
    if (m_kind == PdfEncryption::Rc4Revision3) {
        dictionary->Put("R", std::make_unique<PdfNumber>(3));
        dictionary->Put("V", std::make_unique<PdfNumber>(2));
        dictionary->Put("Length", std::make_unique<PdfNumber>(128));
        return dictionary;
    }
    dictionary->Put("R", std::make_unique<PdfNumber>(6));
    dictionary->Put("V", std::make_unique<PdfNumber>(5));
    dictionary->Put("Length", std::make_unique<PdfNumber>(256));
    dictionary->Put("OE", StringLiteral(m_ownerKeyValue));
    dictionary->Put("UE", StringLiteral(m_userKeyValue));
    dictionary->Put("Perms", StringLiteral(m_permsValue));
    dictionary->Put("CF",
                    std::make_unique<PdfLiteral>("<</StdCF <</AuthEvent/DocOpen/CFM/AESV3/Length 32>>>>"));
    dictionary->Put("StmF", std::make_unique<PdfName>("StdCF"));
    dictionary->Put("StrF", std::make_unique<PdfName>("StdCF"));
    return dictionary;
}
