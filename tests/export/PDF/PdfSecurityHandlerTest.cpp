#include <gtest/gtest.h>

#include <set>

#include "PdfTestSupport.h"
#include "export/PDF/Document.h"
#include "export/PDF/Md5Digest.h"
#include "export/PDF/PdfFileStream.h"
#include "export/PDF/PdfPageCanvas.h"
#include "export/PDF/PdfSecurityHandler.h"
#include "export/PDF/PdfWriter.h"

using namespace pdftest;

namespace {

std::string Hex(const std::vector<uint8_t>& bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (uint8_t b : bytes) {
        out += digits[b >> 4];
        out += digits[b & 15];
    }
    return out;
}

std::string PythonMd5(const std::string& hexInput) {
    std::string out =
        RunCommand(
            "python3 -c \"import hashlib,sys; print(hashlib.md5(bytes.fromhex(sys.argv[1])).hexdigest())\" " +
            Quote(hexInput))
            .output;
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r'))
        out.pop_back();
    return out;
}

TEST(Md5DigestTest, AgreesWithPythonHashlib) {
    for (size_t length : {0, 1, 3, 55, 56, 57, 63, 64, 65, 127, 128, 1000}) {
        std::vector<uint8_t> data(length);
        for (size_t i = 0; i < length; ++i)
            data[i] = static_cast<uint8_t>(i * 7 + 3);
        EXPECT_EQ(Hex(Md5Digest::Digest(data.data(), data.size())), PythonMd5(Hex(data))) << length;
    }
    // Fed in pieces, the same digest.
    std::vector<uint8_t> data(300, 'z');
    Md5Digest md5;
    md5.Update(data.data(), 10);
    md5.Update(data.data() + 10, 100);
    md5.Update(data.data() + 110, 190);
    EXPECT_EQ(md5.Finish(), Md5Digest::Digest(data.data(), data.size()));
}

TEST(PdfSecurityHandlerTest, PasswordsPadToThirtyTwoBytes) {
    const std::vector<uint8_t> none = PdfSecurityHandler::PadPassword(nullptr, 0);
    EXPECT_EQ(Hex(none), "28bf4e5e4e758a4164004e56fffa01082e2e00b6d0683e802f0ca9fe6453697a");
    const std::string forty(40, 'p');
    const std::vector<uint8_t> padded =
        PdfSecurityHandler::PadPassword(reinterpret_cast<const uint8_t*>(forty.data()), forty.size());
    EXPECT_EQ(padded, std::vector<uint8_t>(32, 'p'));
    const std::vector<uint8_t> ab =
        PdfSecurityHandler::PadPassword(reinterpret_cast<const uint8_t*>("ab"), 2);
    EXPECT_EQ(Hex(ab), "6162" + Hex(none).substr(0, 60));
}

TEST(PdfSecurityHandlerTest, PermissionsAndRandomOwnerPasswords) {
    PdfSecurityHandler first(PdfEncryption::Rc4Revision3), second(PdfEncryption::Rc4Revision3);
    first.SetupAllKeys("u", "", static_cast<int>(0xFFFFF7E3));
    second.SetupAllKeys("u", "", static_cast<int>(0xFFFFF7E3));
    EXPECT_EQ(first.GetPermissions(), -2080);
    EXPECT_EQ(first.GetOwnerPasswordBytes().size(), 32u);
    EXPECT_NE(first.GetOwnerPasswordBytes(), second.GetOwnerPasswordBytes());
    EXPECT_NE(first.GetOwnerValue(), second.GetOwnerValue());
    EXPECT_NE(first.GetDocumentId(), second.GetDocumentId());
    PdfSecurityHandler printing;
    printing.SetupAllKeys("", "", 0x804);
    EXPECT_LT(printing.GetPermissions(), 0);
    EXPECT_EQ(printing.GetPermissions() & 0xFFF, 0x8C4);
    EXPECT_EQ(printing.GetOwnerPasswordBytes().size(), 32u);
}

TEST(PdfSecurityHandlerTest, ObjectKeysAreTheMd5OfTheDocumentKeyAndTheObjectNumber) {
    PdfSecurityHandler handler(PdfEncryption::Rc4Revision3);
    handler.SetupAllKeys("secret", "owner", -1);
    handler.SetHashKey(5, 0);
    EXPECT_EQ(Hex(handler.GetObjectKey()), PythonMd5(Hex(handler.GetDocumentKey()) + "0500000000"));
    const uint8_t text[] = "some string";
    const std::vector<uint8_t> encrypted = handler.EncryptBytes(text, 11);
    EXPECT_EQ(encrypted.size(), 11u);
    std::vector<uint8_t> back = encrypted;
    PdfSecurityHandler::Rc4Crypt(handler.GetObjectKey().data(), 16, back.data(), back.size());
    EXPECT_EQ(std::string(back.begin(), back.end()), "some string");
}

class EncryptedFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        ZEL_REQUIRE_PROGRAM("qpdf");
        ZEL_REQUIRE_PROGRAM("pdfinfo");
        ZEL_REQUIRE_PROGRAM("pdftoppm");
        ZEL_REQUIRE_PROGRAM("mutool");
    }

    std::string Write(const std::string& name, const CString& user, const CString& owner, int permissions,
                      PdfEncryption kind) {
        const std::string path = folder.File(name);
        Document document;
        PdfWriter* writer =
            PdfWriter::Create(document, std::make_unique<PdfFileStream>(CString(path.c_str())));
        EXPECT_TRUE(writer->SetEncryption(user, owner, permissions, kind));
        document.Open();
        for (int page = 0; page < 2; ++page) {
            PdfPageCanvas* canvas = writer->GetDirectContent();
            canvas->MoveTo(10, 10);
            canvas->LineTo(300, 400 + page * 10.0f);
            canvas->Stroke();
            document.NewPage();
        }
        document.Close();
        return path;
    }

    ScratchFolder folder;
};

TEST_F(EncryptedFileTest, Aes256IsTheDefaultAndOpensWithEitherPassword) {
    const std::string path = Write("aes.pdf", "user-pw", "owner-pw", 0x804, PdfEncryption::Aes256Revision6);
    const CommandResult asUser = RunCommand("qpdf --show-encryption --password=user-pw " + Quote(path));
    EXPECT_NE(asUser.output.find("R = 6"), std::string::npos) << asUser.output;
    EXPECT_NE(asUser.output.find("P = -1852"), std::string::npos) << asUser.output;
    EXPECT_NE(asUser.output.find("Supplied password is user password"), std::string::npos) << asUser.output;
    EXPECT_NE(asUser.output.find("stream encryption method: AESv3"), std::string::npos) << asUser.output;
    EXPECT_NE(asUser.output.find("print high resolution: allowed"), std::string::npos) << asUser.output;
    EXPECT_NE(asUser.output.find("modify anything: not allowed"), std::string::npos) << asUser.output;
    const CommandResult asOwner = RunCommand("qpdf --show-encryption --password=owner-pw " + Quote(path));
    EXPECT_NE(asOwner.output.find("Supplied password is owner password"), std::string::npos)
        << asOwner.output;
    const CommandResult wrong = RunCommand("qpdf --show-encryption --password=wrong " + Quote(path));
    EXPECT_NE(wrong.output.find("Incorrect password supplied"), std::string::npos) << wrong.output;
    EXPECT_EQ(PdfInfoValue(path, "Pages", "-upw user-pw"), "2");
    EXPECT_EQ(PdfInfoValue(path, "Producer", "-upw user-pw"), "ZelReport v4.0");
    EXPECT_EQ(CheckWithReaders(path, "user-pw"), "");
    EXPECT_EQ(ReadAll(path).substr(0, 9), "%PDF-1.7\n");
}

TEST_F(EncryptedFileTest, Aes256TakesUtf8PasswordsAndAnEmptyUserPassword) {
    const std::string korean = Write("korean.pdf", CString(u"\ud55c\uae00\uc554\ud638"), "", 0xFFFFF7E3,
                                     PdfEncryption::Aes256Revision6);
    const CommandResult shown =
        RunCommand("qpdf --show-encryption --password=" + Quote("한글암호") + " " + Quote(korean));
    EXPECT_NE(shown.output.find("Supplied password is user password"), std::string::npos) << shown.output;
    EXPECT_NE(shown.output.find("P = -2080"), std::string::npos) << shown.output;
    EXPECT_EQ(PdfInfoValue(korean, "Pages", "-upw " + Quote("한글암호")), "2");

    const std::string open = Write("open.pdf", "", "", 0x804, PdfEncryption::Aes256Revision6);
    EXPECT_EQ(CheckWithReaders(open), "");
    EXPECT_NE(RunCommand("qpdf --show-encryption " + Quote(open)).output.find("R = 6"), std::string::npos);
}

TEST_F(EncryptedFileTest, Rc4RevisionThreeStaysAvailable) {
    const std::string path = Write("rc4.pdf", "u", "", 0x804 + 0x10, PdfEncryption::Rc4Revision3);
    const CommandResult shown = RunCommand("qpdf --show-encryption --password=u " + Quote(path));
    EXPECT_NE(shown.output.find("R = 3"), std::string::npos) << shown.output;
    EXPECT_NE(shown.output.find("Supplied password is user password"), std::string::npos) << shown.output;
    EXPECT_NE(shown.output.find("extract for any purpose: allowed"), std::string::npos) << shown.output;
    EXPECT_EQ(PdfInfoValue(path, "Pages", "-upw u"), "2");
    EXPECT_EQ(CheckWithReaders(path, "u"), "");
    EXPECT_EQ(ReadAll(path).substr(0, 9), "%PDF-1.4\n");

    // A 40-character password opens with its first 32 characters.
    const std::string longPassword(40, 'k');
    const std::string longPath =
        Write("long.pdf", CString(longPassword.c_str()), "", 0x804, PdfEncryption::Rc4Revision3);
    EXPECT_EQ(PdfInfoValue(longPath, "Pages", "-upw " + longPassword.substr(0, 32)), "2");
}

TEST_F(EncryptedFileTest, TheOwnerPasswordDiffersOnEveryRun) {
    // With no owner password given, each file gets its own random one: the
    // O values differ although everything else is the same.
    std::set<std::string> ownerValues;
    for (int run = 0; run < 3; ++run) {
        const std::string path =
            Write("run" + std::to_string(run) + ".pdf", "u", "", 0x804, PdfEncryption::Rc4Revision3);
        const CommandResult shown = RunCommand("qpdf --show-encryption --password=u " + Quote(path));
        EXPECT_NE(shown.output.find("Supplied password is user password"), std::string::npos) << shown.output;
        const std::string file = ReadAll(path);
        const size_t at = file.find("/O (");
        ASSERT_NE(at, std::string::npos);
        ownerValues.insert(file.substr(at, 40));
    }
    EXPECT_EQ(ownerValues.size(), 3u);
}

} // namespace
