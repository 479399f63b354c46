/*
 * Writes pictures in two places: one group for the workbook, holding the image bytes, and one
 * drawing per sheet, whose shapes point to those images by number. DrawingGroup::Add gives a
 * picture its object id and store number, so it has to run before a sheet's shapes are written.
 * Pictures with the same key share a store entry and its reference count. The group also works in
 * reverse: appended record bodies are gathered, parsed on first demand and searched for a
 * picture's bytes.
 */
#include "export/XLS/DrawingRecords.h"

#include "export/XLS/WCompoundFile.h"
#include "export/XLS/WorkbookSettings.h"
#include "platform/Exceptions.h"

#include <charconv>
#include <fstream>
#include <iterator>
#include <string>

namespace {

constexpr std::streamoff kMaxPictureFile = static_cast<std::streamoff>(Drawing::MAX_PICTURE_BYTES);

// Shape ids are the object id plus this. The sheet's group shape takes 1024 itself, and since
// object ids start at 1, the first picture is 1025.
constexpr int kShapeIdBase = 1024;

} // namespace

// A chain of sub-records, each a 2-byte id and a 2-byte length before its data: 18 bytes of data
// from 4, 2 bytes each from 26 and 32, and an empty one at 34 that ends the chain. Bytes not set
// here stay zero.
std::vector<uint8_t> ObjRecord::GetData() const {
    std::vector<uint8_t> b(38, 0);
    auto put = [&](int pos, int v) { IntegerHelper::GetTwoBytes(v, b.data(), pos); };
    put(0, 0x0015);
    put(2, 18);
    put(4, ObjType::PICTURE);
    put(6, m_objectId);
    put(8, 0x6011);
    put(22, 0x0007);
    put(24, 2);
    put(26, 0xFFFF);
    put(28, 0x0008);
    put(30, 2);
    put(32, 0x0001);
    put(34, 0x0000);
    put(36, 0);
    return b;
}

// Decides which pictures share a store entry. A picture without a path has the fixed text as its
// key until it is numbered, then its store number.
CString Drawing::GetPictureKey() const {
    if (!m_path.IsEmpty()) {
        return m_path;
    }
    if (m_blipId != 0) {
        char buf[16];
        const auto r = std::to_chars(buf, buf + sizeof buf, m_blipId);
        return CString(std::string(buf, r.ptr).c_str());
    }
    return CString("__new__image__");
}

// A file is read only when the bytes are asked for. If it is missing, empty, too large or cut
// short, the result is empty and nothing is thrown.
std::vector<uint8_t> Drawing::GetPictureBytes() const {
    if (m_path.IsEmpty()) {
        return m_data;
    }
    std::ifstream in(m_path.ToUtf8(), std::ios::binary | std::ios::ate);
    if (!in) {
        return {};
    }
    // Opened at its end, the file gives its size as the position; a failed call gives -1, which
    // the next test catches too.
    const std::streamoff size = in.tellg();
    if (size <= 0 || size > kMaxPictureFile) {
        return {};
    }
    in.seekg(0);
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    if (!in.read(reinterpret_cast<char*>(bytes.data()), size)) {
        return {};
    }
    return bytes;
}

std::unique_ptr<SpContainer> Drawing::GetShapeContainer() const {
    auto spc = std::make_unique<SpContainer>();
    spc->Add(std::make_unique<Sp>(Sp::ShapeType::PICTURE_FRAME, m_objectId + kShapeIdBase, 0x0A00));
    auto opt = std::make_unique<Opt>();
    // Ties the shape to its image in the workbook's store. The number is the one Assign gave, so
    // the picture must already be in a group.
    opt->AddProperty(0x104, true, false, m_blipId);
    opt->AddProperty(0x105, true, true, m_path.GetLength() * 2, m_path);
    opt->AddProperty(0x1BF, false, false, 0x00010000);
    opt->AddProperty(0x3BF, false, false, 0x00080000);
    spc->Add(std::move(opt));
    spc->Add(std::make_unique<ClientAnchor>(m_x, m_y, m_x + m_width, m_y + m_height));
    spc->Add(std::make_unique<ClientData>());
    return spc;
}

void DrawingGroup::Assign(Drawing* d) {
    d->SetDrawingGroup(this);
    // Every picture is its own shape, even when it shares a store entry:
    // two shapes with one id would clash on a sheet.
    const int objectId = ++m_numObjects;
    // Looked up before SetIds, because the key of a picture without a path changes with its
    // number. Paths a, b, a get object ids 1, 2, 3 and store numbers 1, 2, 1, and the first a ends
    // with a count of 2.
    const auto found = m_imageKeys.find(d->GetPictureKey().Str());
    if (found != m_imageKeys.end()) {
        Drawing* owner = found->second;
        owner->SetReferenceCount(owner->GetReferenceCount() + 1);
        d->SetIds(objectId, owner->GetBlipId());
        return;
    }
    m_drawings.push_back(d);
    d->SetReferenceCount(1);
    d->SetIds(objectId, ++m_numPictures);
    // The key is taken again now that the picture is numbered. One without a path is filed under
    // its number, so the next new one does not find it and gets an entry of its own.
    m_imageKeys[d->GetPictureKey().Str()] = d;
}

void DrawingGroup::Add(Drawing* d) {
    if (d == nullptr) {
        return;
    }
    // Only the pointer is kept, so the picture has to stay alive until it is removed or the group
    // is done with it.
    m_all.push_back(d);
    Assign(d);
}

void DrawingGroup::Remove(Drawing* d) {
    // A picture that is not in this group is left untouched.
    if (std::erase(m_all, d) == 0) {
        return;
    }
    d->SetDrawingGroup(nullptr);
    // The removed picture may own the store entry others share; numbering
    // every remaining picture again keeps the ids dense and each entry owned
    // by a picture that is still there.
    m_drawings.clear();
    m_imageKeys.clear();
    m_numPictures = 0;
    m_numObjects = 0;
    for (Drawing* other : m_all) {
        // All ids are cleared before any is given out, so that no picture without a path is looked
        // up under its former number.
        other->SetIds(0, 0);
    }
    for (Drawing* other : m_all) {
        Assign(other);
    }
}

std::vector<uint8_t> DrawingGroup::BuildGroupData() const {
    DggContainer dggContainer;
    // The extra one counts the group shape beside the pictures.
    auto dgg = std::make_unique<Dgg>(m_numCharts + m_numObjects + 1, m_numPictures);
    dgg->AddIdCluster(1, 0);
    dgg->AddIdCluster(m_numObjects + 1, 0);
    dggContainer.Add(std::move(dgg));
    auto store = std::make_unique<BStoreContainer>(static_cast<int>(m_drawings.size()));
    for (const Drawing* d : m_drawings) {
        // Assign appends to m_drawings as it numbers, so store number k is entry k - 1 here.
        store->Add(std::make_unique<BlipStoreEntry>(d->GetPictureBytes(), d->GetReferenceCount()));
    }
    // Has to be the second child, after the counts: GetPictureBytes looks for the store in that
    // position.
    dggContainer.Add(std::move(store));
    dggContainer.Add(std::make_unique<Opt>());
    dggContainer.Add(std::make_unique<SplitMenuColors>());
    return dggContainer.Serialize();
}

void DrawingGroup::Write(WFile& out) {
    if (m_all.empty()) {
        return;
    }
    m_groupData = BuildGroupData();
    // The record layer continues a body over 8224 bytes in CONTINUE records.
    out.Write(MsoDrawingGroupRecord(m_groupData));
    // Frees the serialised copy of all the images once it is written.
    m_groupData.clear();
    m_groupData.shrink_to_fit();
}

void SheetDrawingWriter::Write(WFile& out) const {
    if (m_drawings.empty() || m_settings.GetDrawingsDisabled()) {
        return;
    }
    const int n = static_cast<int>(m_drawings.size());
    std::vector<std::vector<uint8_t>> shapes;
    int sum = 0;
    for (int k = 0; k < n; ++k) {
        shapes.push_back(m_drawings[static_cast<size_t>(k)]->GetShapeContainer()->Serialize());
        if (k > 0) {
            // The first shape is left out, because the first record's own container lengths
            // already count it.
            sum += static_cast<int>(shapes.back().size());
        }
    }

    DgContainer dgContainer;
    dgContainer.Add(std::make_unique<Dg>(n));
    auto spgrContainer = std::make_unique<SpgrContainer>();
    auto group = std::make_unique<SpContainer>();
    group->Add(std::make_unique<Spgr>());
    // The group shape comes before the pictures it contains.
    group->Add(std::make_unique<Sp>(Sp::ShapeType::MIN, kShapeIdBase, 5));
    spgrContainer->Add(std::move(group));
    spgrContainer->Add(m_drawings[0]->GetShapeContainer());
    dgContainer.Add(std::move(spgrContainer));
    std::vector<uint8_t> first = dgContainer.Serialize();

    // The drawing container and the shape-group container span the shapes of
    // the later MSODRAWING records too.
    for (const int pos : {4, 28}) {
        const int length = IntegerHelper::GetFourByteInt(
            first[static_cast<size_t>(pos)], first[static_cast<size_t>(pos) + 1],
            first[static_cast<size_t>(pos) + 2], first[static_cast<size_t>(pos) + 3]);
        // 4 is the length field of the outer container. Its 8-byte header and the 16 bytes of the
        // Dg record put the next header at 24 and that length at 28. With later shapes of 120 and
        // 130 bytes, both lengths grow by 250.
        IntegerHelper::GetFourBytes(length + sum, first.data(), pos);
    }
    out.Write(MsoDrawingRecord(std::move(first)));
    // Each drawing record is followed at once by the object record of the same picture; this order
    // pairs the two.
    out.Write(ObjRecord(m_drawings[0]->GetObjectId()));
    for (int k = 1; k < n; ++k) {
        out.Write(MsoDrawingRecord(shapes[static_cast<size_t>(k)]));
        out.Write(ObjRecord(m_drawings[static_cast<size_t>(k)]->GetObjectId()));
    }
}

void DrawingGroup::AppendGroupData(const MsoDrawingGroupRecord& record) {
    const std::vector<uint8_t> body = record.GetData();
    m_groupData.insert(m_groupData.end(), body.begin(), body.end());
    // The parsed tree no longer matches the longer data, so the next request parses again.
    m_readContainer.reset();
}

// Bodies have to arrive in file order, since they are simply joined on to what is there.
void DrawingGroup::AppendContinueData(const std::vector<uint8_t>& body) {
    m_groupData.insert(m_groupData.end(), body.begin(), body.end());
    m_readContainer.reset();
}

std::vector<uint8_t> DrawingGroup::GetPictureBytes(int blipId) {
    if (!m_readContainer) {
        // The tree gets its own copy of the bytes, so later changes to m_groupData do not reach
        // it.
        m_readContainer =
            ReadEscherRecord(this, std::make_shared<const std::vector<uint8_t>>(m_groupData), 0);
    }
    // The store is the group container's second child.
    auto* group = dynamic_cast<EscherContainer*>(m_readContainer.get());
    auto* store = group ? dynamic_cast<EscherContainer*>(group->GetChild(1)) : nullptr;
    if (store == nullptr) {
        throw CInvalidArgException();
    }
    // Store numbers start at 1, child positions at 0.
    const auto* entry = dynamic_cast<const BlipStoreEntry*>(store->GetChild(blipId - 1));
    if (entry == nullptr) {
        throw CInvalidArgException();
    }
    return entry->GetPictureBytes();
}
