#include "preview/LocalizedTexts.h"

#include <cstdlib>
#include <string>

BasicLocalizedTexts::BasicLocalizedTexts() : m_language("US") {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* v = std::getenv(name);
        if (!v || !*v)
            continue;
        std::string lang(v);
        if (lang.rfind("ko", 0) == 0)
            m_language = CString("KR");
        else if (lang.rfind("es", 0) == 0)
            m_language = CString("ES");
        break;
    }
}
