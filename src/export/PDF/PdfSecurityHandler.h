#pragma once
// The standard security handler: derives the keys from the passwords and
// permissions, supplies the /Encrypt dictionary and the file identifier,
// and encrypts every string and stream.
//
// Two forms: AES-256 (revision 6, UTF-8 passwords; the default) and RC4 with
// a 128-bit key and MD5 (revision 3) for old readers. An empty owner
// password becomes 32 random bytes that nobody knows, and the file
// identifier is random.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/CString.h"

class PdfDictionary;
class PdfLiteral;

// Written into /R, so the values are fixed.
enum class PdfEncryption : int32_t {
    Rc4Revision3 = 3,
    Aes256Revision6 = 6,
};

class PdfSecurityHandler {
public:
    explicit PdfSecurityHandler(PdfEncryption kind = PdfEncryption::Aes256Revision6);

    PdfEncryption GetKind() const { return m_kind; }
    // Computes every key; runs once, before the document opens.
    void SetupAllKeys(const CString& userPassword, const CString& ownerPassword, int permissions);
    // Makes the key of the object about to be written current (RC4 only:
    // AES-256 uses the file key for every object).
    void SetHashKey(int number, int generation);
    // RC4: the same count of bytes. AES-256: a random 16-byte IV followed by
    // the CBC-encrypted bytes with PKCS#7 padding.
    std::vector<uint8_t> EncryptBytes(const uint8_t* bytes, size_t count);
    std::unique_ptr<PdfDictionary> GetEncryptionDictionary() const;
    // [<document ID><another ID>] in hexadecimal.
    std::unique_ptr<PdfLiteral> GetFileId() const;

    static std::unique_ptr<PdfLiteral> CreateInfoId(const std::vector<uint8_t>& id);
    // 16 random bytes.
    static std::vector<uint8_t> CreateDocumentId();
    // The first 32 password bytes, completed with the standard padding.
    static std::vector<uint8_t> PadPassword(const uint8_t* bytes, size_t count);
    static std::vector<uint8_t> ComputeOwnerKey(const std::vector<uint8_t>& userPad,
                                                const std::vector<uint8_t>& ownerPad);
    // The revision 6 password hash (ISO 32000-2, algorithm 2.B).
    static std::vector<uint8_t> HashRevision6(const std::vector<uint8_t>& password, const uint8_t* salt,
                                              const std::vector<uint8_t>& userKey);
    // UTF-8, at most 127 bytes.
    static std::vector<uint8_t> PasswordBytesRevision6(const CString& password);
    static void Rc4Crypt(const uint8_t* key, size_t keyLength, uint8_t* data, size_t count);

    // The values written to the file, and the owner password in force.
    int GetPermissions() const { return m_permissions; }
    const std::vector<uint8_t>& GetOwnerValue() const { return m_ownerValue; }
    const std::vector<uint8_t>& GetUserValue() const { return m_userValue; }
    const std::vector<uint8_t>& GetDocumentKey() const { return m_documentKey; }
    const std::vector<uint8_t>& GetDocumentId() const { return m_documentId; }
    const std::vector<uint8_t>& GetObjectKey() const { return m_objectKey; }
    const std::vector<uint8_t>& GetOwnerPasswordBytes() const { return m_ownerPassword; }

private:
    void SetupRevision3(const CString& user, const CString& owner);
    void SetupRevision6(const CString& user, const CString& owner);

    PdfEncryption m_kind;
    int m_permissions = 0;
    std::vector<uint8_t> m_documentKey;
    std::vector<uint8_t> m_objectKey;
    std::vector<uint8_t> m_ownerValue;
    std::vector<uint8_t> m_userValue;
    std::vector<uint8_t> m_ownerKeyValue; // /OE
    std::vector<uint8_t> m_userKeyValue;  // /UE
    std::vector<uint8_t> m_permsValue;    // /Perms
    std::vector<uint8_t> m_documentId;
    std::vector<uint8_t> m_ownerPassword;
};
