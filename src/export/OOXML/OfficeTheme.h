#pragma once
// The Office default theme the OOXML writers share; each format names its
// Latin faces and the faces of the other scripts.

#include <span>
#include <string>

struct OfficeThemeScriptFace {
    const char* script;
    const char* major;
    const char* minor;
};

// The faces of the published default theme, script by script.
std::span<const OfficeThemeScriptFace> DefaultOfficeScriptFaces();

// The theme element (without the declaration). The minor list puts the
// first three scripts last, as the published theme does.
std::string BuildOfficeTheme(const char* majorLatin, const char* minorLatin,
                             std::span<const OfficeThemeScriptFace> scriptFaces);
