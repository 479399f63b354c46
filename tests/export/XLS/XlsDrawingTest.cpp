// Pictures in a workbook: the drawing records' exact bytes, reading them
// back, and whole workbooks with PNG and JPEG pictures checked by olefile,
// xlrd and LibreOffice.

#include "XlsTestSupport.h"
#include "export/XLS/EscherRecords.h"
#include "export/XLS/WritableWorkbookImpl.h"
#include "platform/CxImage.h"
#include "platform/Exceptions.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

// The helpers make raw bytes and small pictures, and the tests use them at three depths: single
// drawing records, the group that numbers pictures, and whole workbooks. Records are compared as
// hex or read back through a container, while a DrawingGroup is filled, thinned out and parsed
// again from its own output. For workbooks the output stream is split at each sheet start, and
// byte offsets are then walked by hand, so one changed field size shifts the later checks in that
// record. Outside programs come last and run just where they are installed.
std::vector<uint8_t> Bytes(std::initializer_list<int> v) {
    std::vector<uint8_t> b;
    for (int x : v)
        b.push_back(static_cast<uint8_t>(x));
    return b;
}

// Reads two bytes, low byte first, without a bounds check, so the callers assert the size before
// they index.
int U16(const std::vector<uint8_t>& b, size_t p) {
    return b[p] | (b[p + 1] << 8);
}
// The result is a signed int, which suits the lengths and ids read here as long as they stay below
// 0x80000000.
int U32(const std::vector<uint8_t>& b, size_t p) {
    return U16(b, p) | (U16(b, p + 2) << 16);
}

// A gradient, or noise that does not compress.
std::vector<uint8_t> Picture(uint32_t format, int w, int h, bool noise = false) {
    // The fixed seed makes the noise the same on every run, so sizes and record counts don't vary.
    uint32_t seed = 12345;
    CxImage img;
    EXPECT_TRUE(img.Create(static_cast<uint32_t>(w), static_cast<uint32_t>(h), 24));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            RGBQUAD c;
            // x stays below w, so the value never reaches 255: with w = 40 the last column gives
            // 39 * 255 / 40 = 248.
            c.rgbRed = static_cast<BYTE>(x * 255 / w);
            c.rgbBlue = static_cast<BYTE>(y * 255 / h);
            if (noise) {
                // A linear congruential step that relies on unsigned wrap-around. The low bits of
                // such a generator repeat quickly, so the colours come from bits 16 and up.
                seed = seed * 1103515245u + 12345u;
                c.rgbGreen = static_cast<BYTE>(seed >> 16);
                c.rgbRed = static_cast<BYTE>(seed >> 24);
            }
            img.SetPixelColor(x, y, c);
        }
    std::vector<uint8_t> out;
    EXPECT_TRUE(img.Encode(out, format));
    return out;
}

// Serves as the stream argument of ReadEscherRecord. ReadBack leaves its bytes empty, because the
// record data goes in through the separate buffer argument.
struct ByteStream : EscherStream {
    std::vector<uint8_t> bytes;
    std::vector<uint8_t> GetStreamData() const override { return bytes; }
};

} // namespace

// Each record starts with 8 bytes: a 16-bit word with the version in the low 4 bits and the
// instance above it, a 16-bit type, and a 32-bit body length that leaves the header out. For an
// Opt the instance is its property count, so one property turns 03 00 into 13 00.
TEST(EscherRecords, SerialisedBytes) {
    Opt oneProperty;
    // The flags are merged into the property id: 0x104 with the blip bit 0x4000 is written as 04
    // 41.
    oneProperty.AddProperty(0x104, true, false, 1);
    Opt emptyComplex;
    emptyComplex.AddProperty(0x105, true, true, 0, CString());
    Opt withText;
    // A complex property sets 0x8000 as well, so 0x105 becomes 05 C1. Its value is the byte length
    // of the UTF-16 text that follows the property: "ab" takes 4 bytes, and the body is 6 + 4 =
    // 10.
    withText.AddProperty(0x105, true, true, 4, CString("ab"));
    // The first argument is written on top of 1024, so 3 appears as 03 04 (0x403). The two
    // clusters below add 4 bytes each to the 16 fixed ones, which gives the body length 0x18.
    Dgg dgg(3, 7);
    dgg.AddIdCluster(1, 0);
    dgg.AddIdCluster(3, 0);
    // The constructor's 3 goes into the instance (3F 00), and the length stays 0 because no entry
    // has been added.
    BStoreContainer store(3);
    std::string spgrHex = "01 00 09 F0 10 00 00 00";
    for (int i = 0; i < 16; ++i)
        spgrHex += " 00";
    // The anchor case shows how fractions are stored: columns count 1024ths and rows 256ths.
    // Column 2.5 becomes 02 00 with offset 00 02 (512), row 3.5 becomes 03 00 with 80 00 (128),
    // and row 5.25 ends in 40 00 (64).
    const struct {
        const char* name;
        std::vector<uint8_t> bytes;
        std::string hex;
    } cases[] = {
        {"ClientData", ClientData().Serialize(), "00 00 11 F0 00 00 00 00"},
        {"Spgr", Spgr().Serialize(), spgrHex},
        {"Sp", Sp(0, 1024, 5).Serialize(), "02 00 0A F0 08 00 00 00 00 04 00 00 05 00 00 00"},
        {"Opt empty", Opt().Serialize(), "03 00 0B F0 00 00 00 00"},
        {"Opt one", oneProperty.Serialize(), "13 00 0B F0 06 00 00 00 04 41 01 00 00 00"},
        {"Opt complex, no text", emptyComplex.Serialize(), "13 00 0B F0 06 00 00 00 05 C1 00 00 00 00"},
        {"Opt complex text", withText.Serialize(), "13 00 0B F0 0A 00 00 00 05 C1 04 00 00 00 61 00 62 00"},
        {"ClientAnchor", ClientAnchor(2.5, 3.5, 4, 5.25).Serialize(),
         "00 00 10 F0 12 00 00 00 02 00 02 00 00 02 03 00 80 00 04 00 00 00 05 00 40 00"},
        {"BStoreContainer", store.Serialize(), "3F 00 01 F0 00 00 00 00"},
        {"Dgg", dgg.Serialize(),
         "00 00 06 F0 18 00 00 00 03 04 00 00 02 00 00 00 03 00 00 00 01 00 00 00 01 00 00 00 03 00 00 00"},
        {"Dg", Dg(2).Serialize(), "10 00 08 F0 08 00 00 00 03 00 00 00 04 04 00 00"},
        {"SplitMenuColors", SplitMenuColors().Serialize(),
         "40 00 1E F1 10 00 00 00 0D 00 00 08 0C 00 00 08 17 00 00 08 F7 00 00 10"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(xlstest::Hex(c.bytes), c.hex) << c.name;
    // Types are shared objects compared by address, so an unlisted number has to return the
    // UNKNOWN object itself and not an equal copy.
    EXPECT_EQ(&EscherRecordType::FromValue(0xF005), &EscherRecordType::UNKNOWN);
    EXPECT_EQ(EscherRecordType::FromValue(0xF00B).GetValue(), 0xF00B);
    // Clusters are indexed from 0, so 2 is the first index past the two that were added.
    EXPECT_THROW(dgg.GetIdCluster(2), CInvalidArgException);
}

// A container read back gives each child its own class, an unknown type as
// a plain atom, and lengths that run past the bytes are cut, not followed.
TEST(EscherRecords, ReadBack) {
    SpContainer spc;
    spc.Add(std::make_unique<Sp>(75, 1025, 0x0A00));
    auto opt = std::make_unique<Opt>();
    opt->AddProperty(0x104, true, false, 7);
    spc.Add(std::move(opt));
    spc.Add(std::make_unique<ClientAnchor>(1.25, 2, 4, 6.5));
    auto s = std::make_shared<std::vector<uint8_t>>(spc.Serialize());
    // An unknown atom (0xF005, 2 body bytes) in the middle.
    const std::vector<uint8_t> unknown = Bytes({0x00, 0x00, 0x05, 0xF0, 0x02, 0, 0, 0, 0xAA, 0xBB});
    // 8 bytes of container header and 16 of Sp come first, so the new atom lands exactly between
    // two children.
    s->insert(s->begin() + 8 + 16, unknown.begin(), unknown.end());
    // Despite its name, GetFourBytes writes the value into the buffer. The container's length must
    // grow by the 10 inserted bytes (8 header, 2 body), or the container would end 10 bytes early
    // and cut the anchor.
    IntegerHelper::GetFourBytes(U32(*s, 4) + 10, s->data(), 4);

    ByteStream stream;
    auto root = ReadEscherRecord(&stream, s, 0);
    auto* container = dynamic_cast<SpContainer*>(root.get());
    ASSERT_NE(container, nullptr);
    const auto& children = container->GetChildRecords();
    // The three records added above plus the inserted atom, in byte order.
    ASSERT_EQ(children.size(), 4u);
    const auto* sp = dynamic_cast<const Sp*>(children[0].get());
    ASSERT_NE(sp, nullptr);
    EXPECT_EQ(sp->GetShapeType(), 75);
    EXPECT_EQ(sp->GetShapeId(), 1025);
    EXPECT_EQ(&children[1]->GetType(), &EscherRecordType::UNKNOWN);
    EXPECT_EQ(xlstest::Hex(children[1]->GetBytes()), "AA BB");
    const auto* readOpt = dynamic_cast<const Opt*>(children[2].get());
    ASSERT_NE(readOpt, nullptr);
    ASSERT_NE(readOpt->FindProperty(0x104), nullptr);
    EXPECT_EQ(readOpt->FindProperty(0x104)->value, 7);
    EXPECT_TRUE(readOpt->FindProperty(0x104)->blipId);
    const auto* anchor = dynamic_cast<const ClientAnchor*>(children[3].get());
    ASSERT_NE(anchor, nullptr);
    // 1.25 is column 1 plus 256/1024 and 6.5 is row 6 plus 128/256. Both are exact in the stored
    // units, so nothing is lost to rounding.
    EXPECT_DOUBLE_EQ(anchor->GetX1(), 1.25);
    EXPECT_DOUBLE_EQ(anchor->GetY2(), 6.5);
    EXPECT_THROW(container->GetChild(4), CInvalidArgException);

    // Damaged: the container claims far more than there is and the last atom
    // is cut in its header.
    auto cut = std::make_shared<std::vector<uint8_t>>(s->begin(), s->begin() + 8 + 16 + 4);
    // The claimed length lies close to the largest int, so an end position worked out from it
    // without care could overflow.
    IntegerHelper::GetFourBytes(0x7FFFFFF0, cut->data(), 4);
    auto damaged = ReadEscherRecord(&stream, cut, 0);
    auto* dc = dynamic_cast<EscherContainer*>(damaged.get());
    ASSERT_NE(dc, nullptr);
    // The Sp is complete and stays; the atom with half a header gives no child.
    EXPECT_EQ(dc->GetChildRecords().size(), 1u);
    // A start far past the 28 bytes still gives a record, with an empty body, and not a null
    // pointer or an exception.
    EXPECT_EQ(ReadEscherRecord(&stream, cut, 1000)->GetBytes().size(), 0u);
}

// Ids: object ids run across the workbook, a shared file shares its store
// entry but not its shape id, and removing a picture numbers the rest again.
TEST(EscherRecords, DrawingGroupIds) {
    xlstest::ScratchFolder folder;
    const std::vector<uint8_t> png = Picture(CXIMAGE_FORMAT_PNG, 4, 4);
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // a drawing is made from its path.
    std::ofstream(folder.File("p.png"), std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    const CString path = CString::FromUtf8(folder.File("p.png"));
    // a and d hold the same bytes in memory, while b and c name the same file. The group gets
    // plain pointers to them, and since they are declared before it they outlive it.
    Drawing a(0, 0, 1, 1, png), b(0, 0, 1, 1, path), c(0, 0, 1, 1, path), d(0, 0, 1, 1, png);
    DrawingGroup g;
    for (Drawing* x : {&a, &b, &c, &d})
        g.Add(x);
    // Sharing goes by file and not by content: c reuses entry 2 of b, but d gets its own entry 3
    // although its bytes equal those of a.
    EXPECT_EQ(a.GetBlipId(), 1);
    EXPECT_EQ(b.GetBlipId(), 2);
    EXPECT_EQ(c.GetBlipId(), 2);
    EXPECT_EQ(d.GetBlipId(), 3);
    EXPECT_EQ(c.GetObjectId(), 3);
    EXPECT_EQ(d.GetObjectId(), 4);
    // The count sits on b, the first drawing to bring in the file; the store therefore has 3
    // pictures for 4 drawings.
    EXPECT_EQ(b.GetReferenceCount(), 2);
    EXPECT_EQ(g.GetNumberOfPictures(), 3);

    // Removing b must not drop entry 2, because c still needs it. Blip ids stay as they are, while
    // the object ids after b close the gap: 3 becomes 2 and 4 becomes 3.
    g.Remove(&b);
    EXPECT_EQ(c.GetBlipId(), 2);
    EXPECT_EQ(c.GetReferenceCount(), 1);
    EXPECT_EQ(c.GetObjectId(), 2);
    EXPECT_EQ(d.GetObjectId(), 3);
    EXPECT_EQ(g.GetDrawings().size(), 3u);
    // The entry that b owned is now c's, so its bytes are still there.
    const std::vector<uint8_t> data = g.BuildGroupData();

    // Read back in two pieces, as a record and its CONTINUE: each entry
    // gives its picture, and a number past the store is an error.
    DrawingGroup read(Origin::READ_IN);
    // An entry has 61 fixed bytes before its picture, so the first 50 bytes can't hold even one.
    // Parsing has to wait until the continuation is joined on.
    read.AppendGroupData(MsoDrawingGroupRecord(std::vector<uint8_t>(data.begin(), data.begin() + 50)));
    read.AppendContinueData(std::vector<uint8_t>(data.begin() + 50, data.end()));
    // Blip numbers start at 1, which is why 0 is refused below just like 4.
    for (int blip = 1; blip <= 3; ++blip)
        EXPECT_EQ(read.GetPictureBytes(blip), png) << blip;
    EXPECT_THROW(read.GetPictureBytes(4), CInvalidArgException);
    EXPECT_THROW(read.GetPictureBytes(0), CInvalidArgException);
    // A group that was given no data must refuse the request as well, not look into a store it
    // doesn't have.
    DrawingGroup empty(Origin::READ_IN);
    EXPECT_THROW(empty.GetPictureBytes(1), CInvalidArgException);
}

namespace {

// 0x809 is the BOF record that opens every substream. Element 0 is therefore the workbook globals
// and element n the n-th sheet; records ahead of the first BOF are dropped.
std::vector<std::vector<xlstest::Record>> Substreams(const std::vector<uint8_t>& stream) {
    std::vector<std::vector<xlstest::Record>> out;
    for (const auto& r : xlstest::Records(stream)) {
        if (r.code == 0x809)
            out.emplace_back();
        if (!out.empty())
            out.back().push_back(r);
    }
    return out;
}

// The body of MSODRAWINGGROUP with its CONTINUE records joined.
std::vector<uint8_t> GroupData(const std::vector<xlstest::Record>& globals, int* continues) {
    std::vector<uint8_t> data;
    // True just while the run that began with the group record goes on. A CONTINUE behind some
    // other record belongs to that record and must not be joined here.
    bool in = false;
    *continues = 0;
    for (const auto& r : globals) {
        if (r.code == 0xEB) {
            in = true;
            data = r.body;
        } else if (in && r.code == 0x3C) {
            ++*continues;
            data.insert(data.end(), r.body.begin(), r.body.end());
        } else {
            in = false;
        }
    }
    // Empty when the globals hold no group record, which the test without pictures relies on.
    return data;
}

} // namespace

TEST(XlsPictures, WorkbookWithPngAndJpegOnTwoSheets) {
    xlstest::ScratchFolder folder;
    const std::string path = folder.File("pictures.xls");
    const std::vector<uint8_t> png = Picture(CXIMAGE_FORMAT_PNG, 40, 30);
    const std::vector<uint8_t> jpeg = Picture(CXIMAGE_FORMAT_JPG, 48, 32);
    // The type codes checked further down depend on the encoder having produced these two formats,
    // so the test stops here if it didn't.
    ASSERT_EQ(png[1], 'P');
    ASSERT_EQ(jpeg[0], 0xFF);
    // Declared outside the block so that the bytes outlive the workbook object.
    std::vector<uint8_t> stream;
    {
        auto wb = CreateWorkbook(CString::FromUtf8(path));
        WritableSheet* s1 = wb->CreateSheet(CString("One"), 0);
        WritableSheet* s2 = wb->CreateSheet(CString("Two"), 1);
        s1->AddCell(std::make_unique<WLabel>(0, 0, CString("first")));
        s2->AddCell(std::make_unique<WNumber>(0, 0, 42));
        EXPECT_TRUE(s1->AddImage(std::make_unique<WritableImage>(1, 2, 3, 4, png)));
        // The arguments are column, row, width and height, so this picture runs from column 5.25
        // to 7.25 and from row 1 to 3. The anchor bytes checked near the end come from these
        // numbers.
        EXPECT_TRUE(s1->AddImage(std::make_unique<WritableImage>(5.25, 1, 2, 2, jpeg)));
        // A damaged picture (a PNG cut after its signature plus garbage
        // replaced by text) is refused and the rest is still written.
        EXPECT_FALSE(s2->AddImage(
            std::make_unique<WritableImage>(0, 0, 1, 1, std::vector<uint8_t>{'<', 'h', 't', 'm', 'l'})));
        // Added after the refused picture, and expected to get object id 3: the refusal must not
        // use up a number.
        EXPECT_TRUE(s2->AddImage(std::make_unique<WritableImage>(2, 3, 2, 2, png)));
        ASSERT_TRUE(wb->Close()) << wb->GetLastError().ToUtf8();
        stream = wb->GetOutput().GetData();
    }
    // Set ZEL_XLS_KEEP to a destination path to get a copy of the workbook for a look by hand.
    if (const char* keep = std::getenv("ZEL_XLS_KEEP"))
        xlstest::RunCommand("cp '" + path + "' '" + keep + "'");
    const auto subs = Substreams(stream);
    ASSERT_EQ(subs.size(), 3u);

    int continues = 0;
    const std::vector<uint8_t> group = GroupData(subs[0], &continues);
    ASSERT_GE(group.size(), 8u);
    EXPECT_EQ(U16(group, 2), 0xF000);
    EXPECT_EQ(static_cast<size_t>(U32(group, 4)) + 8, group.size());
    // Dgg: three pictures.
    EXPECT_EQ(U32(group, 16), 3 + 1025);
    // The store: one entry each, typed by its bytes, bytes embedded unchanged.
    size_t p = 8 + 8 + 24;
    EXPECT_EQ(U16(group, p + 2), 0xF001);
    // The upper 12 bits of the first word are the instance, which for the store is its number of
    // entries.
    EXPECT_EQ(U16(group, p) >> 4, 3);
    p += 8;
    const std::vector<uint8_t>* pictures[] = {&png, &jpeg, &png};
    const int types[] = {6, 5, 6};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(U16(group, p + 2), 0xF007);
        EXPECT_EQ(U16(group, p) >> 4, types[i]);
        const size_t n = pictures[i]->size();
        // The 61 bytes are 36 of entry fields, 8 of the embedded picture record's header and 17
        // that stand before the picture data. The embedded type is therefore found at 36 + 2 = 38
        // in the body.
        EXPECT_EQ(static_cast<size_t>(U32(group, p + 4)), n + 61);
        EXPECT_EQ(group[p + 8], types[i]);
        EXPECT_EQ(U16(group, p + 8 + 38), types[i] == 5 ? 0xF01D : 0xF01E);
        EXPECT_TRUE(std::equal(pictures[i]->begin(), pictures[i]->end(),
                               group.begin() + static_cast<long>(p + 8 + 61)));
        // Goes to the next entry: header, fixed part and picture. A wrong size here would make the
        // checks of the later entries fail too.
        p += 8 + 61 + n;
    }

    // Sheet one: MSODRAWING (drawing container, group, first shape), OBJ,
    // MSODRAWING (second shape), OBJ. Sheet two goes on with object id 3.
    const struct {
        // Index into the substreams, where 0 is the globals, so 1 is the first sheet.
        int sheet;
        std::vector<int> objectIds;
    } sheets[] = {{1, {1, 2}}, {2, {3}}};
    for (const auto& s : sheets) {
        std::vector<const xlstest::Record*> drawingRecords;
        for (const auto& r : subs[static_cast<size_t>(s.sheet)])
            if (r.code == 0xEC || r.code == 0x5D)
                drawingRecords.push_back(&r);
        // Each picture gives one MSODRAWING and one OBJ record, in turns.
        ASSERT_EQ(drawingRecords.size(), 2 * s.objectIds.size()) << s.sheet;
        const auto& first = drawingRecords[0]->body;
        // 80 bytes of containers and group shape, then 90 for the first picture's shape.
        ASSERT_EQ(first.size(), 170u);
        EXPECT_EQ(U16(first, 2), 0xF002);
        // The extra one is the group shape, which is counted along with the pictures.
        EXPECT_EQ(U32(first, 16), static_cast<int>(s.objectIds.size()) + 1); // Dg shape count
        // Both container lengths cover every later shape: 90 bytes each.
        EXPECT_EQ(U32(first, 4), 162 + 90 * (static_cast<int>(s.objectIds.size()) - 1));
        for (size_t k = 0; k < s.objectIds.size(); ++k) {
            const auto& msod = drawingRecords[2 * k]->body;
            const auto& obj = drawingRecords[2 * k + 1]->body;
            EXPECT_EQ(drawingRecords[2 * k]->code, 0xEC);
            ASSERT_EQ(obj.size(), 38u);
            EXPECT_EQ(U16(obj, 4), 8);
            EXPECT_EQ(U16(obj, 6), s.objectIds[k]);
            // The first record has the 80 leading bytes before its shape; later ones start with
            // the shape at once.
            const size_t shape = k == 0 ? 80 : 0;
            EXPECT_EQ(U16(msod, shape + 2), 0xF004);
            EXPECT_EQ(U32(msod, shape + 8 + 8), s.objectIds[k] + 1024); // Sp shape id
        }
    }
    // The JPEG's anchor: column 5 with offset 256, row 1.
    const auto& jpegShape = [&]() {
        for (const auto& r : subs[1])
            if (r.code == 0xEC && r.body.size() == 90)
                return r.body;
        return std::vector<uint8_t>();
    }();
    ASSERT_EQ(jpegShape.size(), 90u);
    // The 18 anchor bytes start at 64. After the flags come column 5 with offset 256 and row 1,
    // then column 7 with offset 256 and row 3.
    EXPECT_EQ(xlstest::Hex(std::vector<uint8_t>(jpegShape.begin() + 64, jpegShape.begin() + 82)),
              "02 00 05 00 00 01 01 00 00 00 07 00 00 01 03 00 00 00");

    // olefile finds the Workbook stream and a record walk over it sees the
    // same drawing records.
    if (zeltest::HavePythonChecker("olefile")) {
        // The walk steps by each record's stated length, and the final True means that no record
        // claims to reach past the end of the stream.
        const auto r =
            xlstest::RunCommand("/usr/bin/python3 -c 'import olefile,struct,sys\n"
                                "s=olefile.OleFileIO(sys.argv[1]).openstream(\"Workbook\").read()\n"
                                "p=0;n={}\n"
                                "while p+4<=len(s):\n"
                                " t,l=struct.unpack_from(\"<HH\",s,p);n[t]=n.get(t,0)+1;p+=4+l\n"
                                "print(n.get(0xEB,0),n.get(0xEC,0),n.get(0x5D,0),p<=len(s))' '" +
                                path + "'");
        EXPECT_EQ(r.output, "1 3 3 True\n");
    }
    if (zeltest::HavePythonChecker("xlrd")) {
        const auto d =
            xlstest::RunCommand("/usr/bin/python3 " + xlstest::DumpScript() + " '" + path + "'", false);
        EXPECT_NE(d.output.find("\"value\": \"first\""), std::string::npos) << d.output;
        EXPECT_NE(d.output.find("\"value\": 42.0"), std::string::npos) << d.output;
    }
    if (zeltest::HaveChecker("soffice") && zeltest::HaveChecker("pdfimages")) {
        // A separate profile keeps this run apart from any other LibreOffice that is open.
        const std::string profile = folder.File("lo-profile");
        const auto conv = xlstest::RunCommand(
            "cd '" + folder.Path() + "' && timeout 180 soffice -env:UserInstallation=file://" + profile +
            " --headless --convert-to pdf --outdir '" + folder.Path() + "' '" + path + "'");
        const auto list = xlstest::RunCommand("pdfimages -list '" + folder.File("pictures.pdf") + "'");
        // Two header lines, then one line per image: the 40x30 PNG (twice)
        // and the 48x32 JPEG.
        int images = 0, pngs = 0, jpegs = 0;
        size_t pos = 0;
        // Every pass starts behind a newline, so the first header line is never looked at, and
        // after the last newline the line is simply empty.
        while ((pos = list.output.find('\n', pos)) != std::string::npos) {
            ++pos;
            const std::string line = list.output.substr(pos, list.output.find('\n', pos) - pos);
            // Soft masks are listed under another type word and so don't count as pictures.
            if (line.find("image") != std::string::npos) {
                ++images;
                pngs += line.find("   40    30") != std::string::npos;
                jpegs += line.find("   48    32") != std::string::npos;
            }
        }
        EXPECT_EQ(images, 3) << conv.output << list.output;
        EXPECT_EQ(pngs, 2) << list.output;
        EXPECT_EQ(jpegs, 1) << list.output;
    }
}

// A store larger than one record goes on in CONTINUE records that join back
// to the whole drawing group; a workbook without pictures has none.
TEST(XlsPictures, LargeStoreContinuesAndNoPicturesNoRecords) {
    // A gradient would compress too well to fill a record, so this picture is made of noise.
    const std::vector<uint8_t> big = Picture(CXIMAGE_FORMAT_PNG, 120, 100, true);
    ASSERT_GT(big.size(), 20000u);
    for (const bool withPicture : {true, false}) {
        // The folder doesn't need to exist, since the test calls Write and takes the result from
        // memory.
        auto wb = CreateWorkbook(CString("/nonexistent/never.xls"));
        WritableSheet* s = wb->CreateSheet(CString("S"), 0);
        if (withPicture) {
            EXPECT_TRUE(s->AddImage(std::make_unique<WritableImage>(0, 0, 4, 4, big)));
        }
        wb->Write();
        const auto subs = Substreams(wb->GetOutput().GetData());
        int continues = 0;
        const std::vector<uint8_t> group = GroupData(subs[0], &continues);
        if (!withPicture) {
            EXPECT_TRUE(group.empty());
            for (const auto& r : subs[1])
                EXPECT_TRUE(r.code != 0xEC && r.code != 0x5D);
            continue;
        }
        // A record body holds at most 8224 bytes. Taking one off first keeps an exact fit from
        // counting as a spill: 8224 bytes need no CONTINUE and 8225 need one.
        EXPECT_EQ(continues, static_cast<int>((group.size() - 1) / 8224));
        // Dgg 32, store header 8, then the picture with 8 + 61 bytes in front of it; the last 40
        // are the outer header and the small records behind the store.
        EXPECT_EQ(group.size(), 32 + 8 + big.size() + 69 + 8 + 24 + 8);
        EXPECT_TRUE(std::equal(big.begin(), big.end(), group.begin() + 8 + 32 + 8 + 69));
    }
}
