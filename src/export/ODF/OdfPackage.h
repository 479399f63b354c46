#pragma once
// The package every OpenDocument writer ends in: a private work folder for
// the pictures and the package file, and a ZIP whose first entry is the
// media type, stored, so that readers can tell the kind from the first
// bytes. Every step is checked; the work folder goes with the package
// object, whatever happened.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/CString.h"

class CxImage;
class XmlText;
namespace platform {
class WorkFolder;
}

class OdfPackage {
public:
    // The libdeflate level of the streamed parts and of the writers' spools
    // joined into them. The pages' XML is a few elements over and over,
    // which level 8 searches hardest for little: at 7 a spreadsheet's rows
    // come out 10 % larger (a text document's 10 %, a presentation's 4 %)
    // in less than half the time, where level 8's deflate was the largest
    // single cost of the whole export (0.99 s of processor time for the 85 MB
    // of rows of 100,000 orders, against 0.38 s at 7).
    static constexpr int kPartLevel = 7;

    // `mediaType` is the "mimetype" entry's text; the streamed parts are
    // deflated at `streamedLevel`.
    explicit OdfPackage(std::string mediaType, int streamedLevel = kPartLevel);
    ~OdfPackage();
    OdfPackage(const OdfPackage&) = delete;
    OdfPackage& operator=(const OdfPackage&) = delete;

    // Makes the work folder; false with the reason.
    bool TryOpen(const CString& prefix, CString& error);
    // Saves the picture as "media/<name>.png"; false with the reason, and
    // the picture then has no entry. A picture whose pixels were saved
    // before (the logo of every page) is not saved again: `name` becomes the
    // earlier one's.
    bool TryAddPicture(const CxImage& picture, CString& name, CString& error);
    // An XML part, written with a byte-order mark.
    void AddPart(const std::string& entryName, std::string xml);
    // A part too large to hold whole: `write` makes it while the package is
    // written, straight into its deflated entry (after the byte-order mark);
    // false with the reason fails the package.
    using PartWriter = std::function<bool(XmlText& xml, CString& error)>;
    void AddStreamedPart(const std::string& entryName, PartWriter write);
    // The path of a work file of the writer's own in the work folder; empty
    // before TryOpen.
    CString WorkPathOf(const CString& name) const;

    // "/", the manifest, then `before` parts, the pictures, the `after`
    // parts, with their media types ("mimetype" as text/plain).
    std::string BuildManifest(const std::vector<std::string>& before,
                              const std::vector<std::string>& after) const;
    const std::vector<std::string>& GetPictureEntries() const { return m_pictures; }

    // Where the finished package goes, in pieces in order: appended to
    // bytes, or handed to a function that answers 0 or an errno.
    class Output {
    public:
        using Write = std::function<int(const uint8_t* data, size_t size)>;
        Output(std::vector<uint8_t>& bytes);
        Output(Write write) : m_write(std::move(write)) {}
        int operator()(const uint8_t* data, size_t size) const { return m_write(data, size); }

    private:
        Write m_write;
    };

    // Zips "mimetype" (stored), the pictures, then the parts in the order
    // they were added (deflated), and hands the package to `out`; false with
    // the reason.
    bool TryWrite(const Output& out, CString& error) const;

    const std::string& GetMediaType() const { return m_mediaType; }
    int GetStreamedLevel() const { return m_streamedLevel; }

private:
    std::string m_mediaType;
    int m_streamedLevel;
    std::unique_ptr<platform::WorkFolder> m_folder;
    std::vector<std::string> m_pictures;
    std::unordered_map<uint64_t, CString> m_pictureByContent;
    struct Part {
        std::string name;
        std::string xml;
        PartWriter write;
    };
    std::vector<Part> m_parts;
};

// The declaration every part starts with.
constexpr const char* kOdfXmlDeclaration =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n";
