#include "file/LoadCommonResources.h"

#include <new>

#include "file/LoaderReading.h"
#include "platform/Exceptions.h"
#include "supporter/XMLSupporter.h"

using platform::XmlNode;
using namespace loader;

namespace {

void AddFonts(const std::vector<XmlNode>& elements, CMapStringToString& fonts) {
    for (const XmlNode& f : elements) {
        const CString key = Str(f, "key");
        if (!key.IsEmpty())
            fonts[key] = Text(f);
    }
}

} // namespace

bool LoadCommonResources(const CString& text, CMapStringToString& values, CMapStringToString& images,
                         CMapStringToString& fonts, const ILoaderHost* host, CString& failure) {
    try {
        platform::XmlDocument doc = XMLSupporter::LoadXmlText(text);
        if (doc.IsNull())
            return true;
        const XmlNode root = doc.DocumentElement();
        if (root.IsNull()) {
            failure = CString(kCommonResourcesFailure);
            return false;
        }
        for (const XmlNode& t : Descendants(root, "CommonText")) {
            const CString key = Dec(t, "key");
            if (!key.IsEmpty())
                values[key] = Decode(Text(t), t);
        }
        for (const XmlNode& i : Descendants(root, "CommonImage")) {
            const CString key = Str(i, "key");
            if (!key.IsEmpty())
                images[key] = Text(i);
        }
        const XmlNode list = Child(root, "CommonFontList");
        if (list.IsNull())
            return true;
        const CString fontElement = host ? host->GetFontElement() : CString();
        if (fontElement.IsEmpty()) {
            AddFonts(Children(list, "CommonFont"), fonts);
            return true;
        }
        const std::string setName = fontElement.ToUtf8();
        const XmlNode set = Child(list, setName.c_str());
        if (set)
            AddFonts(Descendants(set, "CommonFont"), fonts);
    } catch (const LoadFailure&) {
        // A text that cannot be decoded adds nothing more; what was read stays.
    } catch (const CMemoryException&) {
        // Unlike a text that cannot be read, a lack of memory would leave the
        // maps short of entries that the file has, with no word of it.
        failure = CString(kCommonResourcesOutOfMemory);
        return false;
    } catch (const std::bad_alloc&) {
        failure = CString(kCommonResourcesOutOfMemory);
        return false;
    } catch (const ComError&) {
    } catch (const CException&) {
    } catch (const std::exception&) {
    }
    return true;
}
