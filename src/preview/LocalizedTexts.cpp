/*
 * Holds the interface texts as constant rows with one column per language and copies the column of
 * the current language into two maps, one for labels and one for messages. The language comes from
 * the locale variables at construction and can be replaced later by SetLanguage, which empties and
 * refills both maps. Lookups read only these maps, so a text missing in the chosen language ends
 * in the caller's fallback, not in another language's text.
 */
#include "preview/LocalizedTexts.h"

#include <cstdlib>

namespace {

// One label in each language; a null Spanish text leaves the key out of the
// Spanish table, so that callers show their own fallback.
struct LabelRow {
    int key;
    const char* english;
    const char* korean;
    const char* spanish;
};

// Each key may stand in one row only: Fill inserts with emplace, which keeps the first row of a
// key and silently ignores a second.
constexpr LabelRow kLabels[] = {
    // The print dialog; the scale, export and search dialogs share some.
    {10001, "Print", "프린트", "Impresión"},
    {10002, "Printer", "프린터", "Impresora"},
    {10003, "Name", "이름", "Nombre"},
    {10004, "Status", "상태", "Estado"},
    {10005, "Type", "종류", "Tipo"},
    {10006, "Where", "위치", "Ubicación"},
    {10007, "Comment", "설명", "Explicación"},
    {10008, "Properties", "등록정보", "Propiedades"},
    {10010, "Page range", "페이지 범위", "Rango de páginas"},
    {10011, "All", "모두", "Todos"},
    {10012, "Current page", "현재 페이지", "página actual"},
    {10013, "Pages", "인쇄할 페이지", "Páginas para imprimir"},
    {10020, "Copies", "인쇄 매수", "Copias"},
    {10021, "Number of copies", "매수", "Número de copias"},
    {10022, "Collate", "한 부씩 인쇄", "Cotejar"},
    {10030, "Zoom", "확대/축소", "Zoom"},
    {10031, "Pages per sheet", "한 면에 인쇄할 페이지 수", "Páginas por hoja"},
    {10032, "Scale to paper size", "용지의 크기 선택", "Seleccionar tamaño de papel"},
    {10033, "No Scaling", "현재 설정된 용지", "Papel puesto actualmente"},
    {10034, "user-defined paper sizes", "사용자 정의 크기", "Tamaño personalizado"},
    {10035, "Print order", "출력 순서", "Orden de impresión"},
    {10036, "Horizontal", "가로", "Horizontal"},
    {10037, "Vertical", "세로", "Vertical"},
    {10038, "Multiple", "모아찍기", "Múltiple"},
    {10040, "page", "페이지", "página"},
    {10041, "From", "부터", "Desde"},
    {10042, "To", "까지", "A"},
    {10051, "Ok", "확인", "De acuerdo"},
    {10052, "Cancel", "취소", "Cancelar"},
    {10053, "Close", "닫기", "Cerrar"},
    {10060, "Margins", "위치조정", "Ajuste de posición"},
    {10061, "Top", "위쪽", "Parte superior"},
    {10062, "Left", "왼쪽", "Izquierda"},
    {10063, "Page margin", "페이지 여백", "Margen de la página"},
    // Toolbar tooltips and the export dialog's options.
    {10101, "Export File", "파일 저장", "Exportar archivo"},
    {10102, "Print", "인쇄", "Imprimir"},
    {10103, "Print Setup", "인쇄 설정", "Configuración de impresión"},
    {10104, "First Page", "첫 페이지", "Primera página"},
    {10105, "Previous Page", "이전 페이지", "Pagina anterior"},
    {10106, "Next Page", "다음 페이지", "Siguiente página"},
    {10107, "Last Page", "끝 페이지", "Última página"},
    {10108, "Zoom In", "확대", "Aumentar el zoom"},
    {10109, "Zoom Out", "축소", "Disminuir el zoom"},
    {10110, "Full Screen", "전체화면", "Pantalla completa"},
    {10111, "Margin", "여백표시", "Margen"},
    {10112, "Refresh", "새로고침", "Refrescar"},
    {10113, "Exit", "종료", "Salir"},
    {10114, "Print Margin", "출력여백 설정", "Margen de impresión"},
    {10116, "Export Option", "Export Option", "Opción de exportación"},
    {10117, "Ignore default paging", "기본 페이징 무시", "Ignorar la paginación por defecto"},
    {10118, "Use Formulas", "Formula 사용", "Utilizar fórmulas"},
    {10119, "Merge Tables", "테이블 합치기", "Fusionar tablas"},
    {10120, "Adjust Page", "페이지 맞춤", "Ajustar página"},
    {10123, "Skip Master Items", "마스터페이지 아이템 무시", "Ignorar elemento de la página maestra"},
    {10124, "Sheet per Page", "페이지별 시트", "Hoja por página"},
    {10125, "Show List", "목록보기", "Mostrar lista"},
    {10126, "Search", "검색", nullptr},
    // The zoom list, the page context menu, the export dialog's file type,
    // the chart legend and the text search.
    {10201, "Page Width", "폭 맞춤", "Ajuste ancho"},
    {10202, "Whole Page", "쪽 맞춤", "Ajuste"},
    {10301, "Page Setup", "페이지 설정", "Configurar página"},
    {10302, "Change to Portrait", "세로로 전환", "Cambiar a retrato"},
    {10303, "Change to Landscape", "가로로 전환", "Cambio al paisaje"},
    {10304, "Page Zoom", "페이지 확대/축소", "Zoom de página"},
    {10305, "Original Page...", "원본으로...", "Página original …"},
    {20001, "Save as type", "파일 형식", "tipo de guardar"},
    {30001, "Mean", "평균", "Promedio"},
    {30002, "Max", "최대값", "Max"},
    {30003, "Min", "최소값", "Min"},
    {40001, "Find", "찾기", nullptr},
    {40002, "Find what", "찾을 문자(열)", nullptr},
    {40003, "Match case", "대/소문자 구분", nullptr},
    {40004, "Whole word only", "단어 단위로", nullptr},
    {40005, "Wrap at the end of page", "페이지 끝에서 되돌리기", nullptr},
    {40006, "Next", "다음", nullptr},
    {40007, "Previous", "이전", nullptr},
    {40008, "We couldn’t find what you were looking for.", "찾는 문자열이 없습니다.", nullptr},
    {40009, "That was the last match we found.", "더 이상 찾는 내용이 없습니다.", nullptr},
};

// Fill copies these texts without a null test, so a row needs both of them, unlike a label row.
struct MessageRow {
    int key;
    const char* english;
    const char* korean;
};

constexpr MessageRow kMessages[] = {
    {-10001, "No printers are installed.", "설정된 프린트가 없습니다."},
    {-10002, "Query timeout!\nPlease contact a system manager.",
     "질의 시간을 초과 하였습니다.\n시스템관리자에게 문의 하세요."},
    {-10003, "We cannot find the report file", "해당 리포트가 존재하지 않습니다."},
    {-10004, "There are too many columns(more than 256 columns). \nSome cells may be ignored.",
     "컬럼 수가 너무 많습니다(256컬럼 이상). \n일부 셀이 무시될 수 있습니다."},
    {-20001, "File is aleady open.", "파일이 이미 열려 있습니다."},
};

// An empty text counts as missing, so the caller's fallback replaces it as well. The result is a
// copy and stays valid when SetLanguage clears the tables.
CString Lookup(const std::map<int, CString>& table, int key, const CString& fallback) {
    auto it = table.find(key);
    return it == table.end() || it->second.IsEmpty() ? fallback : it->second;
}

} // namespace

// Fill chooses its columns by m_language, which the initializer has set by the time the body runs.
LocalizedTexts::LocalizedTexts() : m_language(SystemLanguage()) {
    Fill();
}

void LocalizedTexts::SetLanguage(const CString& code) {
    if (code == m_language)
        return;
    // Both maps have to be empty before Fill, because emplace does not overwrite: without the
    // clearing, the texts of the old language would stay.
    m_labels.clear();
    m_messages.clear();
    // The code is stored as given, even when no column belongs to it: after "FR", GetLanguage
    // returns "FR" while the tables hold English.
    m_language = code;
    Fill();
}

void LocalizedTexts::Fill() {
    // Spanish has labels of its own but shares the English messages.
    const bool korean = m_language == CString("KR");
    const bool spanish = m_language == CString("ES");
    for (const LabelRow& row : kLabels) {
        // Key 10126 under "ES" has a null text here, so it gets no entry and Label(10126,
        // fallback) returns the fallback. Under "KR" the same key gives its Korean text.
        const char* text = korean ? row.korean : spanish ? row.spanish : row.english;
        if (text)
            m_labels.emplace(row.key, CString(text));
    }
    for (const MessageRow& row : kMessages)
        m_messages.emplace(row.key, CString(korean ? row.korean : row.english));
}

// A key is looked up among the labels only; the message keys are in a separate map and are not
// found here.
CString LocalizedTexts::Label(int key, const CString& fallback) const {
    return Lookup(m_labels, key, fallback);
}

CString LocalizedTexts::Message(int key, const CString& fallback) const {
    return Lookup(m_messages, key, fallback);
}

CString LocalizedTexts::LanguageOfLocale(std::string_view locale) {
    // language[_territory][.codeset][@modifier]
    const size_t languageEnd = locale.find_first_of("_-.@");
    // Without any separator languageEnd is npos, and substr then takes the whole name, so a plain
    // "ko" works too.
    const std::string_view language = locale.substr(0, languageEnd);
    std::string_view territory;
    // Only an underscore or a hyphen starts a territory. In "es.UTF-8" the first separator is the
    // dot, so the territory stays empty and the result is "ES".
    if (languageEnd != std::string_view::npos && (locale[languageEnd] == '_' || locale[languageEnd] == '-')) {
        territory = locale.substr(languageEnd + 1);
        // Cuts off codeset and modifier: "es_ES.UTF-8" leaves "ES", and "es_MX.UTF-8" leaves "MX",
        // which ends as "US". The comparisons below are case-sensitive.
        territory = territory.substr(0, territory.find_first_of(".@"));
    }
    if (language == "ko")
        return CString("KR");
    // The Spanish labels are those of Spain; other Spanish locales read
    // English, as any other language does.
    if (language == "es" && (territory.empty() || territory == "ES"))
        return CString("ES");
    // Also the result for "C", "POSIX" and an empty name.
    return CString("US");
}

// The first variable with a value decides alone, even if its language has no column: LC_ALL=C with
// LANG=ko_KR.UTF-8 gives "US".
CString LocalizedTexts::SystemLanguage() {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        // A variable set to an empty string is passed over like an unset one, so an empty LC_ALL
        // lets LANG decide.
        const char* value = std::getenv(name);
        if (value && *value)
            return LanguageOfLocale(value);
    }
    return CString("US");
}
