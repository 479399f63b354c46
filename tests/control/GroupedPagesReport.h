#pragma once
// A small grouped report whose root page bands show page numbers, for the
// tests of what runs of it show.

#include <string>

namespace zeltest {

// A grouped report whose groups start on a new page: A fills pages 1 and
// 2, B page 3, C page 4. The root's page header and page tail show the
// group pages of the page (H= and T=), the group footer those of its row
// (F=), and a level 0 is no group (Z=). Without its footer band a group
// still ends on the page its rows end. The tail also shows the page
// number and count (P=), or the header does with numbersInHeader, in an
// item of numbersType; their box is wide enough for the numbers, not for
// the placeholders that a page document fills in. With repeatPages the
// page information holds a repeat-page range.
inline std::string GroupedDefinition(bool footerBand, bool repeatPages = false, bool numbersInHeader = false,
                                     const std::string& numbersType = "USERCOLUMN") {
    auto text = [](const char* id, int y, const char* expression, int width = 200,
                   const std::string& type = "USERCOLUMN") {
        return std::string("<Item id=\"") + id + "\" type=\"" + type + "\" x1=\"0\" y1=\"" +
               std::to_string(y) + "\" x2=\"" + std::to_string(width) + "\" y2=\"" + std::to_string(y + 10) +
               "\" font=\"0\" border=\"0\"><ItemExpr prop=\"0\">" + expression +
               "</ItemExpr><ItemValue/></Item>";
    };
    const char* pages = "grouppage(1) + '/' + grouptotalpage(1)";
    const std::string numbers =
        text("P_PAGES", numbersInHeader ? 10 : 20, "'P=' + page() + '/' + totalpage()", 40, numbersType);
    const std::string footer =
        footerBand ? R"(<Band id="GF1" title="Dept footer" groupid="G1" top="40" height="20">)" +
                         text("F_PAGES", 0, (std::string("'F=' + ") + pages).c_str()) + "</Band>"
                   : std::string();
    return R"(<?xml version="1.0" encoding="UTF-8"?>
<ZelReport VERSION="4.0">
  <General oscharset="UTF-8"/>
  <PageInfo pagesize="A4" orientation="Portrait">)" +
           std::string(repeatPages ? R"(<RepeatPage><Page start="2" end="3"/></RepeatPage>)" : "") +
           R"(</PageInfo>
  <FontInfos><FontInfo name="Arial" size="8" style="0"/></FontInfos>
  <BorderInfos><BorderInfo/></BorderInfos>
  <UDSInfo id="DB1" udstype="File" filetype="CSV" columndelimiter="," rowdelimiter="ENTER"/>
  <SQLInfo id="SALES" type="db" dbid="DB1">
    <Sql>SELECT dept, name, amount FROM sales</Sql>
    <ColumnInfo index="1" name="DEPT" type="VARCHAR"/>
    <ColumnInfo index="2" name="NAME" type="VARCHAR"/>
    <ColumnInfo index="3" name="AMOUNT" type="NUMBER"/>
  </SQLInfo>
  <BC type="BC" id="ROOT" rx="0" ry="0" rwidth="400" rheight="160">
    <Band id="PH" title="Page header" top="0" height="20">)" +
           text("H_PAGES", 0, (std::string("'H=' + ") + pages).c_str()) +
           (numbersInHeader ? numbers : std::string()) + R"(</Band>
    <Band id="MP" title="Main" top="20" height="100">
      <Comp type="MDC" id="M" sqlid="SALES" rx="0" ry="0" rwidth="300" rheight="100" ly="0">
        <Band id="GH1" title="Dept header" groupid="G1" top="0" height="20" pagebreak="true">
          <GroupColumn>DEPT</GroupColumn>
          <Item id="G_DEPT" type="COLUMN" x1="0" y1="0" x2="100" y2="20" border="0" colname="DEPT"><ItemValue/></Item>
        </Band>
        <Band id="DA" title="Data" top="20" height="20">
          <Item id="D_NAME" type="COLUMN" x1="0" y1="0" x2="100" y2="20" border="0" colname="NAME"><ItemValue/></Item>
        </Band>)" +
           footer + R"(
      </Comp>
    </Band>
    <Band id="PT" title="Page tail" top="120" height="40">)" +
           text("T_PAGES", 0, (std::string("'T=' + ") + pages).c_str()) +
           text("Z_PAGES", 10, "'Z=' + grouppage(0) + '/' + grouptotalpage(0)") +
           (numbersInHeader ? std::string() : numbers) + R"(</Band>
  </BC>
</ZelReport>
)";
}

} // namespace zeltest
