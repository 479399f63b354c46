// The columns a definition's items read, checked against the queries of the
// report as the real loader builds the model: each mistake is said once, by
// item and component, with the columns the data set has; references,
// literals and items of components that read no query are left alone.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LayoutTestSupport.h"
#include "engine/ColumnBindingCheck.h"

namespace {

const char* const kDefinition = R"(<?xml version="1.0" encoding="UTF-8"?>
<ZelReport VERSION="4.0">
  <General oscharset="UTF-8"/>
  <PageInfo pagesize="A4" orientation="Portrait"/>
  <FontInfos><FontInfo name="Arial" size="10" style="0"/></FontInfos>
  <BorderInfos><BorderInfo/></BorderInfos>
  <UDSInfo id="DB1" udstype="File" columndelimiter="," rowdelimiter="ENTER"/>
  <SQLInfo id="Q" type="db" dbid="DB1">
    <Sql>SELECT a, b FROM t</Sql>
    <ColumnInfo index="1" name="A" type="VARCHAR"/>
    <ColumnInfo index="2" name="B" type="NUMBER"/>
  </SQLInfo>
  <BC type="BC" id="ROOT" rx="0" ry="0" rwidth="500" rheight="800">
    <Band id="PH" top="0" height="20">
      <Item id="META_OK" type="METACOLUMN" sqlid="Q" colname="A" x1="0" y1="0" x2="50" y2="20" font="0" border="0"><ItemValue/></Item>
      <Item id="META_BAD" type="METACOLUMN" sqlid="Q" colname="TOTAL" x1="50" y1="0" x2="99" y2="20" font="0" border="0"><ItemValue/></Item>
      <Item id="LOOSE" type="COLUMN" colname="NOWHERE" x1="100" y1="0" x2="150" y2="20" font="0" border="0"><ItemValue/></Item>
    </Band>
    <Band id="MP" top="20" height="700">
      <Comp type="MDC" id="M1" sqlid="Q" rx="0" ry="0" rwidth="500" rheight="300" ly="0">
        <Band id="DA" top="0" height="20">
          <Item id="OK" type="COLUMN" colname="A" x1="0" y1="0" x2="50" y2="20" font="0" border="0"><ItemValue/></Item>
          <Item id="CASE" type="COLUMN" colname="b" x1="50" y1="0" x2="99" y2="20" font="0" border="0"><ItemValue/></Item>
          <Item id="TYPO" type="COLUMN" colname="AA" x1="100" y1="0" x2="150" y2="20" font="0" border="0"><ItemValue/></Item>
          <Item id="PIC" type="IMAGECOLUMN" colname="PHOTO" x1="150" y1="0" x2="200" y2="20" font="0" border="0"><ItemValue/></Item>
          <Item id="ARG" type="COLUMN" colname="[A]REGION" x1="200" y1="0" x2="250" y2="20" font="0" border="0"><ItemValue/></Item>
          <Item id="TEXT" type="TEXT" colname="ZZ" x1="250" y1="0" x2="300" y2="20" font="0" border="0"><ItemValue>t</ItemValue></Item>
          <Item id="COND_BAD" type="TEXT" x1="300" y1="0" x2="350" y2="20" font="0" border="0"><ItemExpr prop="0">if(:B>0, 'up', 'down')</ItemExpr><ItemValue/></Item>
          <Item id="COND_OK" type="TEXT" x1="350" y1="0" x2="400" y2="20" font="0" border="0"><ItemExpr prop="0">if(:B > 0, 'up', 'down') + :A</ItemExpr><ItemValue/></Item>
          <Item id="REST" type="TEXT" x1="400" y1="0" x2="450" y2="20" font="0" border="0"><ItemExpr prop="0">:b%2</ItemExpr><ItemValue/></Item>
        </Band>
      </Comp>
      <Comp type="MDC" id="M2" sqlid="QQ" rx="0" ry="300" rwidth="500" rheight="300" ly="0">
        <Band id="DA" top="0" height="20">
          <Item id="UNCHECKED" type="COLUMN" colname="AA" x1="0" y1="0" x2="50" y2="20" font="0" border="0"><ItemValue/></Item>
        </Band>
      </Comp>
    </Band>
  </BC>
</ZelReport>
)";

TEST(ColumnBindingCheck, EachMistakeIsSaidOnceWithWhatTheDataSetHas) {
    zeltest::LayoutRun run(kDefinition);
    ASSERT_TRUE(run.status.Ok()) << run.status.message.ToUtf8();
    std::vector<std::string> said;
    const auto warn = [&](const CString& text) { said.push_back(text.ToUtf8()); };
    CheckColumnBindings(run.form, warn);
    const std::string columns = "(its columns: A, B); it shows empty.";
    EXPECT_EQ(
        said,
        (std::vector<std::string>{
            "The item META_BAD of ROOT reads the column TOTAL, which the data set Q does not have " + columns,
            "The item TYPO of M1 reads the column AA, which the data set Q does not have " + columns,
            "The item PIC of M1 reads the column PHOTO, which the data set Q does not have " + columns,
            // "<", ">" and "%" do not end a name: the expression reads the
            // column "B>0", which is empty, and takes the else branch.
            "The item COND_BAD of M1 reads the column B>0 in its expression if(:B>0, 'up', 'down'), which "
            "the data set Q does not have (its columns: A, B); it reads as empty there. \"<\", \">\" and "
            "\"%\" do not end a column's name; a blank before the operator ends it (:B >0).",
            "The item REST of M1 reads the column b%2 in its expression :b%2, which the data set Q does not "
            "have (its columns: A, B); it reads as empty there. \"<\", \">\" and \"%\" do not end a "
            "column's name; a blank before the operator ends it (:b %2).",
            "The component M2 reads the data set QQ, but the report has no query of that id; it "
            "shows no rows.",
        }));
    // A second look at the same form says the same, and no sink says nothing.
    said.clear();
    CheckColumnBindings(run.form, warn);
    EXPECT_EQ(said.size(), 6u);
    CheckColumnBindings(run.form, {});
}

} // namespace
