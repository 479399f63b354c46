#pragma once
// What the data readers need of the control: its data settings, its picture
// store and its debug log. The control fills one for each load; tests build
// their own. Readers never reach the control itself, so the data layer stays
// below it.

#include <functional>

#include "db/PictureStore.h"
#include "platform/CString.h"

struct DataSettings {
    // Row and cell delimiters of delimited data and of the server's row texts.
    CString rowdim = CString("^n");
    CString coldim = CString("^t");
    // Row texts of the server arrive URL-escaped.
    bool UtfData = false;
    bool isLog = false;
    bool isDnsLookup = false;
    bool useTobeCSV = false;
    CString ZelServerURL;
    // "01" sends deflated request values; anything else plain ones.
    CString paramType = CString("00");
    CString jrfFileName;
    CString ClientType;
};

class DataContext {
public:
    explicit DataContext(CPictureStore& pictures) : m_pictures(pictures) {}

    DataSettings settings;
    CPictureStore& Pictures() { return m_pictures; }

    // Debug log of the control; nothing when no sink is set.
    std::function<void(const CString&)> logSink;
    void WriteLog(const CString& text) const {
        if (settings.isLog && logSink)
            logSink(text);
    }

private:
    CPictureStore& m_pictures;
};
