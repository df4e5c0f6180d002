/*
 * Writes a fixed two-sheet spreadsheet package into a zip at a given path, for tests that read
 * workbooks. The XML parts are constant strings. When the caller asks for the prefixed form, the
 * parts in the spreadsheet namespace go through prefixMain, so that namespace is bound to "x:" and
 * not used as the default. Both forms hold the same cells, strings, styles and formulas. The first
 * sheet has a merged title and two amounts. The second sheet holds formulas over those amounts,
 * with their cached results.
 */
#include "XlsxFixture.h"

#include "platform/xlsx/Zip.h"

#include <QRegularExpression>

namespace XlsxFixture {

namespace {

// Rels files take the "rels" Default and every other part written below has its own Override, so
// each zip entry has a declared content type.
const char* const ContentTypes = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types"><Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/><Default Extension="xml" ContentType="application/xml"/><Override PartName="/xl/workbook.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/><Override PartName="/xl/worksheets/sheet1.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/><Override PartName="/xl/worksheets/sheet2.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/><Override PartName="/xl/styles.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml"/><Override PartName="/xl/sharedStrings.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml"/><Override PartName="/xl/calcChain.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.calcChain+xml"/><Override PartName="/docProps/core.xml" ContentType="application/vnd.openxmlformats-package.core-properties+xml"/><Override PartName="/docProps/app.xml" ContentType="application/vnd.openxmlformats-officedocument.extended-properties+xml"/></Types>)";

// Relationship Ids are listed out of order (rId3, rId2, rId1), so a reader has to match parts by
// Id and not by position.
const char* const RootRels = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId3" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/extended-properties" Target="docProps/app.xml"/><Relationship Id="rId2" Type="http://schemas.openxmlformats.org/package/2006/relationships/metadata/core-properties" Target="docProps/core.xml"/><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="xl/workbook.xml"/></Relationships>)";

// The two titles and the vector size of 2 match the two sheets declared in Workbook, in the same
// order.
const char* const App = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Properties xmlns="http://schemas.openxmlformats.org/officeDocument/2006/extended-properties" xmlns:vt="http://schemas.openxmlformats.org/officeDocument/2006/docPropsVTypes"><Application>Microsoft Excel</Application><DocSecurity>0</DocSecurity><ScaleCrop>false</ScaleCrop><HeadingPairs><vt:vector size="2" baseType="variant"><vt:variant><vt:lpstr>工作表</vt:lpstr></vt:variant><vt:variant><vt:i4>2</vt:i4></vt:variant></vt:vector></HeadingPairs><TitlesOfParts><vt:vector size="2" baseType="lpstr"><vt:lpstr>明细</vt:lpstr><vt:lpstr>汇总</vt:lpstr></vt:vector></TitlesOfParts><AppVersion>16.0300</AppVersion></Properties>)";

// Creator and timestamps are fixed values, so the written package has the same content on every
// run.
const char* const Core = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<cp:coreProperties xmlns:cp="http://schemas.openxmlformats.org/package/2006/metadata/core-properties" xmlns:dc="http://purl.org/dc/elements/1.1/" xmlns:dcterms="http://purl.org/dc/terms/" xmlns:dcmitype="http://purl.org/dc/dcmitype/" xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance"><dc:creator>财务处</dc:creator><cp:lastModifiedBy>财务处</cp:lastModifiedBy><dcterms:created xsi:type="dcterms:W3CDTF">2023-03-01T08:00:00Z</dcterms:created><dcterms:modified xsi:type="dcterms:W3CDTF">2023-03-13T09:30:00Z</dcterms:modified></cp:coreProperties>)";

// The sheets resolve through rId1 and rId2 in WorkbookRels. activeTab="1" points at the second
// sheet, which agrees with tabSelected in Sheet2. The print area is scoped to sheet index 0 over
// A1:C4, the same range as Sheet1's dimension.
const char* const Workbook = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships" xmlns:mc="http://schemas.openxmlformats.org/markup-compatibility/2006" mc:Ignorable="x15" xmlns:x15="http://schemas.microsoft.com/office/spreadsheetml/2010/11/main"><fileVersion appName="xl" lastEdited="7" lowestEdited="7" rupBuild="26228"/><workbookPr defaultThemeVersion="166925"/><bookViews><workbookView xWindow="-120" yWindow="-120" windowWidth="29040" windowHeight="15840" activeTab="1"/></bookViews><sheets><sheet name="明细" sheetId="1" r:id="rId1"/><sheet name="汇总" sheetId="2" r:id="rId2"/></sheets><definedNames><definedName name="_xlnm.Print_Area" localSheetId="0">明细!$A$1:$C$4</definedName></definedNames><calcPr calcId="191029"/></workbook>)";

// rId1 and rId2 are the sheets, rId3 styles, rId4 shared strings and rId5 the calc chain. Their
// listed order differs from their Id order.
const char* const WorkbookRels = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId3" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles" Target="styles.xml"/><Relationship Id="rId2" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet2.xml"/><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet1.xml"/><Relationship Id="rId5" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/calcChain" Target="calcChain.xml"/><Relationship Id="rId4" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings" Target="sharedStrings.xml"/></Relationships>)";

// A1 is shared string 0 in style 1 and is merged across A1:C1. B1 and C1 carry a style but no
// value. Rows 2 and 3 pair shared strings 1 and 2 with 10.5 and 19.5 in style 2, and C2 is string
// 3. Column B also has style 2 as its default.
const char* const Sheet1 = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships" xmlns:mc="http://schemas.openxmlformats.org/markup-compatibility/2006" mc:Ignorable="x14ac" xmlns:x14ac="http://schemas.microsoft.com/office/spreadsheetml/2009/9/ac"><dimension ref="A1:C4"/><sheetViews><sheetView workbookViewId="0"/></sheetViews><sheetFormatPr defaultRowHeight="14.25" x14ac:dyDescent="0.2"/><cols><col min="1" max="1" width="12.625" customWidth="1"/><col min="2" max="2" width="14.5" style="2" customWidth="1"/></cols><sheetData><row r="1" spans="1:3" x14ac:dyDescent="0.2"><c r="A1" s="1" t="s"><v>0</v></c><c r="B1" s="1"/><c r="C1" s="1"/></row><row r="2" spans="1:3" x14ac:dyDescent="0.2"><c r="A2" t="s"><v>1</v></c><c r="B2" s="2"><v>10.5</v></c><c r="C2" t="s"><v>3</v></c></row><row r="3" spans="1:3" x14ac:dyDescent="0.2"><c r="A3" t="s"><v>2</v></c><c r="B3" s="2"><v>19.5</v></c></row></sheetData><mergeCells count="1"><mergeCell ref="A1:C1"/></mergeCells><pageMargins left="0.7" right="0.7" top="0.75" bottom="0.75" header="0.3" footer="0.3"/><pageSetup paperSize="9" orientation="portrait"/></worksheet>)";

// B1 sums Sheet1's B2:B3, with cached value 30 (10.5 + 19.5). B2 doubles it to a cached 60. A1 and
// A2 are shared strings 4 and 5. The sheet name in the formula is unquoted.
const char* const Sheet2 = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships" xmlns:mc="http://schemas.openxmlformats.org/markup-compatibility/2006" mc:Ignorable="x14ac" xmlns:x14ac="http://schemas.microsoft.com/office/spreadsheetml/2009/9/ac"><dimension ref="A1:B2"/><sheetViews><sheetView tabSelected="1" workbookViewId="0"/></sheetViews><sheetFormatPr defaultRowHeight="14.25" x14ac:dyDescent="0.2"/><sheetData><row r="1" spans="1:2" x14ac:dyDescent="0.2"><c r="A1" t="s"><v>4</v></c><c r="B1" s="2"><f>SUM(明细!B2:B3)</f><v>30</v></c></row><row r="2" spans="1:2" x14ac:dyDescent="0.2"><c r="A2" t="s"><v>5</v></c><c r="B2" s="2"><f>B1*2</f><v>60</v></c></row></sheetData><pageMargins left="0.7" right="0.7" top="0.75" bottom="0.75" header="0.3" footer="0.3"/></worksheet>)";

// Six unique strings with indexes 0 to 5, which the cells refer to. Index 3 keeps its leading and
// trailing spaces through xml:space="preserve" and holds an escaped ampersand, so it reads back as
// " A&B ".
const char* const SharedStrings = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" count="6" uniqueCount="6"><si><t>三月收入明细</t></si><si><t>物业费</t></si><si><t>停车费</t></si><si><t xml:space="preserve"> A&amp;B </t></si><si><t>合计</t></si><si><t>两倍</t></si></sst>)";

// By the format's rule, i="2" sets sheet id 2 for B1, and B2 inherits it because it has no i of
// its own.
const char* const CalcChain = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<calcChain xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><c r="B1" i="2"/><c r="B2"/></calcChain>)";

// Of the cellXfs, index 0 is the default. Index 1 uses the bold 16-point font with medium borders,
// centred, and serves the title. Index 2 uses custom format 176, which groups thousands and shows
// two decimals, and serves the amounts.
const char* const Styles = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<styleSheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:mc="http://schemas.openxmlformats.org/markup-compatibility/2006" mc:Ignorable="x14ac x16r2" xmlns:x14ac="http://schemas.microsoft.com/office/spreadsheetml/2009/9/ac" xmlns:x16r2="http://schemas.microsoft.com/office/spreadsheetml/2015/02/main"><numFmts count="1"><numFmt numFmtId="176" formatCode="#,##0.00_ "/></numFmts><fonts count="2" x14ac:knownFonts="1"><font><sz val="11"/><color theme="1"/><name val="等线"/><family val="2"/><charset val="134"/><scheme val="minor"/></font><font><b/><sz val="16"/><color theme="1"/><name val="等线"/><family val="3"/><charset val="134"/><scheme val="minor"/></font></fonts><fills count="2"><fill><patternFill patternType="none"/></fill><fill><patternFill patternType="gray125"/></fill></fills><borders count="2"><border><left/><right/><top/><bottom/><diagonal/></border><border><left style="medium"><color indexed="64"/></left><right style="medium"><color indexed="64"/></right><top style="medium"><color indexed="64"/></top><bottom style="medium"><color indexed="64"/></bottom><diagonal/></border></borders><cellStyleXfs count="1"><xf numFmtId="0" fontId="0" fillId="0" borderId="0"><alignment vertical="center"/></xf></cellStyleXfs><cellXfs count="3"><xf numFmtId="0" fontId="0" fillId="0" borderId="0" xfId="0"><alignment vertical="center"/></xf><xf numFmtId="0" fontId="1" fillId="0" borderId="1" xfId="0" applyFont="1" applyBorder="1" applyAlignment="1"><alignment horizontal="center" vertical="center"/></xf><xf numFmtId="176" fontId="0" fillId="0" borderId="0" xfId="0" applyNumberFormat="1"><alignment vertical="center"/></xf></cellXfs><cellStyles count="1"><cellStyle name="常规" xfId="0" builtinId="0"/></cellStyles><dxfs count="0"/><tableStyles count="0" defaultTableStyle="TableStyleMedium2" defaultPivotStyle="PivotStyleLight16"/><extLst><ext uri="{EB79DEF2-80B8-43e5-95BD-54CBDDF9020C}" xmlns:x14="http://schemas.microsoft.com/office/spreadsheetml/2009/9/main"><x14:slicerStyles defaultSlicerStyle="SlicerStyleLight1"/></ext></extLst></styleSheet>)";

// Binds the spreadsheet namespace to "x:" and prefixes its elements.
QByteArray prefixMain(const char* xml)
{
    // Works on a QString so the regex sees characters rather than bytes and the non-ASCII text is
    // carried through intact.
    QString s = QString::fromUtf8(xml);
    const QString ns = QStringLiteral("xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"");
    // Only this exact default declaration is rewritten. Other declarations such as r, mc and x14ac
    // stay as they are.
    s.replace(ns, QStringLiteral("xmlns:x=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\""));
    // The regex matches a start or end tag whose name has no colon, followed by a space, ">" or
    // "/". "<?xml" fails the letter test. Already prefixed elements such as "<x14:slicerStyles"
    // stop at the colon, so they are never matched. The regex is static and is compiled once.
    static const QRegularExpression tag(QStringLiteral("<(/?)([A-Za-z][A-Za-z0-9]*)([ >/])"));
    // For example, "<row r=" becomes "<x:row r=", "</c>" becomes "</x:c>" and "<b/>" becomes
    // "<x:b/>". Attributes and text are untouched.
    s.replace(tag, QStringLiteral("<\\1x:\\2\\3"));
    return s.toUtf8();
}

} // namespace

// With prefixed false the strings are written byte for byte. With prefixed true the main-namespace
// parts use "x:" element names.
void writeExcelLike(const QString& path, bool prefixed)
{
    // Only parts whose default namespace is spreadsheetml go through this lambda. Content types,
    // relationships and docProps have other defaults, and prefixing them would add an "x:" that
    // those parts never declare.
    auto main = [prefixed](const char* xml) { return prefixed ? prefixMain(xml) : QByteArray(xml); };
    Xlsx::ZipWriter zip(path);
    // The entry names are the part names that ContentTypes, RootRels and WorkbookRels refer to, so
    // renaming one means changing its references too.
    zip.add("[Content_Types].xml", ContentTypes);
    zip.add("_rels/.rels", RootRels);
    zip.add("docProps/app.xml", App);
    zip.add("docProps/core.xml", Core);
    zip.add("xl/workbook.xml", main(Workbook));
    zip.add("xl/_rels/workbook.xml.rels", WorkbookRels);
    zip.add("xl/worksheets/sheet1.xml", main(Sheet1));
    zip.add("xl/worksheets/sheet2.xml", main(Sheet2));
    zip.add("xl/styles.xml", main(Styles));
    zip.add("xl/sharedStrings.xml", main(SharedStrings));
    zip.add("xl/calcChain.xml", main(CalcChain));
    // Called after the last add, once every part has been handed to the writer.
    zip.close();
}

} // namespace XlsxFixture
