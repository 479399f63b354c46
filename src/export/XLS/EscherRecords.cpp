#include "export/XLS/EscherRecords.h"

#include "export/XLS/BiffRecord.h"
#include "platform/CheckedCast.h"
#include "platform/Exceptions.h"

#include <cmath>

namespace {

std::vector<const EscherRecordType*>& TypeRegistry() {
    static std::vector<const EscherRecordType*> types;
    return types;
}

void Put16(std::vector<uint8_t>& b, size_t pos, int v) {
    IntegerHelper::GetTwoBytes(v, b.data(), static_cast<int>(pos));
}
void Put32(std::vector<uint8_t>& b, size_t pos, int v) {
    IntegerHelper::GetFourBytes(v, b.data(), static_cast<int>(pos));
}
int Get16(const std::vector<uint8_t>& b, size_t pos) {
    return pos + 2 <= b.size() ? IntegerHelper::GetTwoByteInt(b[pos], b[pos + 1]) : 0;
}
int Get32(const std::vector<uint8_t>& b, size_t pos) {
    return pos + 4 <= b.size() ? IntegerHelper::GetFourByteInt(b[pos], b[pos + 1], b[pos + 2], b[pos + 3])
                               : 0;
}

// The column or row and the offset inside it, in `units` per cell.
void PutPosition(std::vector<uint8_t>& b, size_t pos, double v, int units) {
    const double whole = std::trunc(v);
    Put16(b, pos, platform::SaturatingCast<int>(whole));
    Put16(b, pos + 2, platform::SaturatingCast<int>(std::trunc((v - whole) * units)));
}

} // namespace

// Registered in creation order; the first entry is the one unknown ids get.
EscherRecordType::EscherRecordType(int value) : m_value(value) {
    TypeRegistry().push_back(this);
}

const EscherRecordType EscherRecordType::UNKNOWN(0x0000);
const EscherRecordType EscherRecordType::DGG_CONTAINER(0xF000);
const EscherRecordType EscherRecordType::BSTORE_CONTAINER(0xF001);
const EscherRecordType EscherRecordType::DG_CONTAINER(0xF002);
const EscherRecordType EscherRecordType::SPGR_CONTAINER(0xF003);
const EscherRecordType EscherRecordType::SP_CONTAINER(0xF004);
const EscherRecordType EscherRecordType::DGG(0xF006);
const EscherRecordType EscherRecordType::BSE(0xF007);
const EscherRecordType EscherRecordType::DG(0xF008);
const EscherRecordType EscherRecordType::SPGR(0xF009);
const EscherRecordType EscherRecordType::SP(0xF00A);
const EscherRecordType EscherRecordType::OPT(0xF00B);
const EscherRecordType EscherRecordType::CLIENT_ANCHOR(0xF010);
const EscherRecordType EscherRecordType::CLIENT_DATA(0xF011);
const EscherRecordType EscherRecordType::SPLIT_MENU_COLORS(0xF11E);

const EscherRecordType& EscherRecordType::FromValue(int value) {
    for (const EscherRecordType* t : TypeRegistry()) {
        if (t->m_value == value) {
            return *t;
        }
    }
    return UNKNOWN;
}

EscherRecordData::EscherRecordData(const EscherRecordType& type)
    : m_recordId(type.GetValue()), m_type(&type) {}

EscherRecordData::EscherRecordData(const EscherStream* stream,
                                   std::shared_ptr<const std::vector<uint8_t>> bytes, int pos)
    : m_pos(pos), m_stream(stream), m_bytes(std::move(bytes)) {
    const std::vector<uint8_t>& b = *m_bytes;
    const size_t p = static_cast<size_t>(pos < 0 ? 0 : pos);
    const int word = Get16(b, p);
    m_version = word & 0xF;
    m_instance = (word >> 4) & 0xFFF;
    m_recordId = Get16(b, p + 2);
    const uint32_t declared = static_cast<uint32_t>(Get32(b, p + 4));
    const size_t room = b.size() > p + 8 ? b.size() - p - 8 : 0;
    m_length = static_cast<int>(std::min<size_t>(declared, room));
    m_container = m_version == 15;
}

const EscherRecordType& EscherRecordData::GetType() const {
    if (m_type == nullptr) {
        m_type = &EscherRecordType::FromValue(m_recordId);
    }
    return *m_type;
}

std::vector<uint8_t> EscherRecordData::PrefixHeader(std::vector<uint8_t> body) const {
    std::vector<uint8_t> out(body.size() + 8);
    const int version = m_container ? 15 : m_version;
    Put16(out, 0, ((m_instance & 0xFFF) << 4) | (version & 0xF));
    Put16(out, 2, m_recordId);
    Put32(out, 4, static_cast<int>(body.size()));
    std::copy(body.begin(), body.end(), out.begin() + 8);
    return out;
}

std::vector<uint8_t> EscherRecord::GetBytes() const {
    const auto& bytes = m_data.GetStreamBytes();
    const size_t pos = static_cast<size_t>(m_data.GetPosition());
    if (!bytes || pos + 8 > bytes->size()) {
        return {};
    }
    const auto start = bytes->begin() + m_data.GetPosition() + 8;
    return std::vector<uint8_t>(start, start + m_data.GetLength());
}

std::vector<uint8_t> EscherAtom::Serialize() const {
    return m_data.PrefixHeader({});
}

EscherContainer::EscherContainer(const EscherRecordType& type) : EscherRecord(type) {
    m_data.SetContainer(true);
}

EscherContainer::EscherContainer(EscherRecordData data)
    : EscherRecord(std::move(data)), m_initialised(false) {
    m_data.SetContainer(true);
}

std::vector<uint8_t> EscherContainer::Serialize() const {
    std::vector<uint8_t> body;
    for (const auto& child : m_children) {
        const std::vector<uint8_t> b = child->Serialize();
        body.insert(body.end(), b.begin(), b.end());
    }
    return m_data.PrefixHeader(std::move(body));
}

void EscherContainer::Add(std::unique_ptr<EscherRecord> record) {
    if (record) {
        m_children.push_back(std::move(record));
    }
}

std::unique_ptr<EscherRecord> EscherContainer::Remove(EscherRecord* record) {
    GetChildRecords();
    for (auto it = m_children.begin(); it != m_children.end(); ++it) {
        if (it->get() == record) {
            std::unique_ptr<EscherRecord> out = std::move(*it);
            m_children.erase(it);
            return out;
        }
    }
    return nullptr;
}

const std::vector<std::unique_ptr<EscherRecord>>& EscherContainer::GetChildRecords() {
    if (!m_initialised) {
        ParseChildren();
    }
    return m_children;
}

EscherRecord* EscherContainer::GetChild(int index) {
    const auto& children = GetChildRecords();
    if (index < 0 || index >= static_cast<int>(children.size())) {
        throw CInvalidArgException();
    }
    return children[static_cast<size_t>(index)].get();
}

void EscherContainer::ParseChildren() {
    m_initialised = true;
    const auto& bytes = m_data.GetStreamBytes();
    if (!bytes) {
        return;
    }
    // The header's length was already cut to the bytes there are, so every
    // child starts inside them; each child takes at least its header, so the
    // walk ends.
    int p = GetPosition() + 8;
    const int end = GetPosition() + 8 + m_data.GetLength();
    while (p + 8 <= end) {
        std::unique_ptr<EscherRecord> child = ReadEscherRecord(GetStream(), bytes, p);
        p += child->GetLength();
        m_children.push_back(std::move(child));
    }
}

std::unique_ptr<EscherRecord> ReadEscherRecord(const EscherStream* stream,
                                               std::shared_ptr<const std::vector<uint8_t>> bytes, int pos) {
    EscherRecordData d(stream, std::move(bytes), pos);
    switch (d.GetRecordId()) {
    case 0xF006:
        return std::make_unique<Dgg>(std::move(d));
    case 0xF008:
        return std::make_unique<Dg>(std::move(d));
    case 0xF001:
        return std::make_unique<BStoreContainer>(std::move(d));
    case 0xF003:
        return std::make_unique<SpgrContainer>(std::move(d));
    case 0xF004:
        return std::make_unique<SpContainer>(std::move(d));
    case 0xF009:
        return std::make_unique<Spgr>(std::move(d));
    case 0xF00A:
        return std::make_unique<Sp>(std::move(d));
    case 0xF010:
        return std::make_unique<ClientAnchor>(std::move(d));
    case 0xF011:
        return std::make_unique<ClientData>(std::move(d));
    case 0xF007:
        return std::make_unique<BlipStoreEntry>(std::move(d));
    case 0xF00B:
        return std::make_unique<Opt>(std::move(d));
    case 0xF11E:
        return std::make_unique<SplitMenuColors>(std::move(d));
    case 0xF000:
        return std::make_unique<DggContainer>(std::move(d));
    case 0xF002:
        return std::make_unique<DgContainer>(std::move(d));
    default:
        return std::make_unique<EscherAtom>(std::move(d));
    }
}

Dgg::Dgg(int shapesSaved, int drawingsSaved)
    : EscherAtom(EscherRecordType::DGG), m_shapesSaved(shapesSaved), m_drawingsSaved(drawingsSaved) {}

Dgg::Dgg(EscherRecordData data) : EscherAtom(std::move(data)) {
    const std::vector<uint8_t> b = GetBytes();
    m_maxShapeId = Get32(b, 0);
    m_clusterCount = Get32(b, 4);
    m_shapesSaved = Get32(b, 8);
    m_drawingsSaved = Get32(b, 12);
    // Only the clusters that are really there.
    for (size_t p = 16;
         p + 4 <= b.size() && m_clusters.size() < static_cast<size_t>(std::max(m_clusterCount, 0)); p += 4) {
        m_clusters.push_back({Get16(b, p), Get16(b, p + 2)});
    }
}

std::vector<uint8_t> Dgg::Serialize() const {
    std::vector<uint8_t> body(16 + 4 * m_clusters.size());
    Put32(body, 0, m_shapesSaved + 1024);
    Put32(body, 4, static_cast<int>(m_clusters.size()));
    Put32(body, 8, m_shapesSaved);
    Put32(body, 12, 1);
    size_t p = 16;
    for (const Cluster& c : m_clusters) {
        Put16(body, p, c.drawingGroupId);
        Put16(body, p + 2, c.shapeIdsUsed);
        p += 4;
    }
    return m_data.PrefixHeader(std::move(body));
}

Dgg::Cluster Dgg::GetIdCluster(int index) const {
    if (index < 0 || index >= static_cast<int>(m_clusters.size())) {
        throw CInvalidArgException();
    }
    return m_clusters[static_cast<size_t>(index)];
}

Dg::Dg(int numDrawings)
    : EscherAtom(EscherRecordType::DG), m_drawingId(1), m_shapeCount(numDrawings + 1),
      m_lastSpid(numDrawings + 1026) {
    SetInstance(m_drawingId);
}

Dg::Dg(EscherRecordData data) : EscherAtom(std::move(data)) {
    m_drawingId = GetInstance();
    const std::vector<uint8_t> b = GetBytes();
    m_shapeCount = Get32(b, 0);
    m_lastSpid = Get32(b, 4);
}

std::vector<uint8_t> Dg::Serialize() const {
    std::vector<uint8_t> body(8);
    Put32(body, 0, m_shapeCount);
    Put32(body, 4, m_lastSpid);
    return m_data.PrefixHeader(std::move(body));
}

Spgr::Spgr() : EscherAtom(EscherRecordType::SPGR) {
    SetVersion(1);
}

std::vector<uint8_t> Spgr::Serialize() const {
    return m_data.PrefixHeader(std::vector<uint8_t>(m_built ? 16 : 0));
}

Sp::Sp(int shapeType, int shapeId, int flags)
    : EscherAtom(EscherRecordType::SP), m_shapeType(shapeType), m_shapeId(shapeId), m_flags(flags) {
    SetVersion(2);
    SetInstance(shapeType);
}

Sp::Sp(EscherRecordData data) : EscherAtom(std::move(data)) {
    m_shapeType = GetInstance();
    const std::vector<uint8_t> b = GetBytes();
    m_shapeId = Get32(b, 0);
    m_flags = Get32(b, 4);
}

std::vector<uint8_t> Sp::Serialize() const {
    std::vector<uint8_t> body(8);
    Put32(body, 0, m_shapeId);
    Put32(body, 4, m_flags);
    return m_data.PrefixHeader(std::move(body));
}

Opt::Opt() : EscherAtom(EscherRecordType::OPT) {
    SetVersion(3);
}

Opt::Opt(EscherRecordData data) : EscherAtom(std::move(data)) {
    const std::vector<uint8_t> b = GetBytes();
    for (size_t i = 0; i < static_cast<size_t>(GetInstance()) && 6 * i + 6 <= b.size(); ++i) {
        const int word = Get16(b, 6 * i);
        Property p;
        p.id = word & 0x3FFF;
        p.blipId = (word & 0x4000) != 0;
        p.complex = (word & 0x8000) != 0;
        p.value = Get32(b, 6 * i + 2);
        m_properties.push_back(p);
    }
}

void Opt::AddProperty(int id, bool blip, bool complex, int value) {
    AddProperty(id, blip, complex, value, CString());
}

void Opt::AddProperty(int id, bool blip, bool complex, int value, const CString& text) {
    m_properties.push_back({id, blip, complex, value, text});
}

const Opt::Property* Opt::FindProperty(int id) const {
    for (const Property& p : m_properties) {
        if (p.id == id) {
            return &p;
        }
    }
    return nullptr;
}

std::vector<uint8_t> Opt::Serialize() const {
    std::vector<uint8_t> body(6 * m_properties.size());
    size_t pos = 0;
    for (const Property& p : m_properties) {
        Put16(body, pos, (p.id & 0x3FFF) | (p.blipId ? 0x4000 : 0) | (p.complex ? 0x8000 : 0));
        Put32(body, pos + 2, p.value);
        pos += 6;
    }
    for (const Property& p : m_properties) {
        if (p.complex && !p.stringValue.IsEmpty()) {
            const std::vector<uint8_t> text = StringHelper::ToUnicodeBytes(p.stringValue);
            body.insert(body.end(), text.begin(), text.end());
        }
    }
    EscherRecordData header = m_data;
    header.SetInstance(static_cast<int>(m_properties.size()));
    return header.PrefixHeader(std::move(body));
}

ClientAnchor::ClientAnchor(double x1, double y1, double x2, double y2)
    : EscherAtom(EscherRecordType::CLIENT_ANCHOR), m_x1(x1), m_y1(y1), m_x2(x2), m_y2(y2) {}

ClientAnchor::ClientAnchor(EscherRecordData data) : EscherAtom(std::move(data)) {
    const std::vector<uint8_t> b = GetBytes();
    m_x1 = Get16(b, 2) + Get16(b, 4) / 1024.0;
    m_y1 = Get16(b, 6) + Get16(b, 8) / 256.0;
    m_x2 = Get16(b, 10) + Get16(b, 12) / 1024.0;
    m_y2 = Get16(b, 14) + Get16(b, 16) / 256.0;
}

std::vector<uint8_t> ClientAnchor::Serialize() const {
    std::vector<uint8_t> body(18);
    Put16(body, 0, 2);
    PutPosition(body, 2, m_x1, 1024);
    PutPosition(body, 6, m_y1, 256);
    PutPosition(body, 10, m_x2, 1024);
    PutPosition(body, 14, m_y2, 256);
    return m_data.PrefixHeader(std::move(body));
}

std::vector<uint8_t> ClientData::Serialize() const {
    return m_data.PrefixHeader({});
}

SplitMenuColors::SplitMenuColors() : EscherAtom(EscherRecordType::SPLIT_MENU_COLORS) {
    SetInstance(4);
}

std::vector<uint8_t> SplitMenuColors::Serialize() const {
    if (!m_built) {
        return m_data.PrefixHeader({});
    }
    return m_data.PrefixHeader(
        {0x0D, 0x00, 0x00, 0x08, 0x0C, 0x00, 0x00, 0x08, 0x17, 0x00, 0x00, 0x08, 0xF7, 0x00, 0x00, 0x10});
}

// Registered in creation order; the second entry is the one unknown values get.
const BlipType BlipType::ERROR_(0, "Error");
const BlipType BlipType::UNKNOWN(1, "Unknown");
const BlipType BlipType::EMF(2, "EMF");
const BlipType BlipType::WMF(3, "WMF");
const BlipType BlipType::PICT(4, "PICT");
const BlipType BlipType::JPEG(5, "JPEG");
const BlipType BlipType::PNG(6, "PNG");
const BlipType BlipType::DIB(7, "DIB");
const BlipType BlipType::FIRST(32, "FIRST");
const BlipType BlipType::LAST(255, "LAST");

const BlipType& BlipType::FromValue(int value) {
    static const BlipType* all[] = {&ERROR_, &UNKNOWN, &EMF, &WMF, &PICT, &JPEG, &PNG, &DIB, &FIRST, &LAST};
    for (const BlipType* t : all) {
        if (t->m_value == value) {
            return *t;
        }
    }
    return UNKNOWN;
}

const BlipType* DetectBlipType(const std::vector<uint8_t>& bytes) {
    static const uint8_t png[] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    if (bytes.size() >= 8 && std::equal(std::begin(png), std::end(png), bytes.begin())) {
        return &BlipType::PNG;
    }
    if (bytes.size() >= 4 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF) {
        return &BlipType::JPEG;
    }
    return nullptr;
}

namespace {
constexpr size_t kEntryHead = 36;
constexpr size_t kBlipHead = 25;
} // namespace

BlipStoreEntry::BlipStoreEntry(const std::vector<uint8_t>& picture, int referenceCount)
    : EscherAtom(EscherRecordType::BSE), m_referenceCount(referenceCount) {
    // The embedded picture record says what the bytes are, so that a reader
    // decodes a JPEG as a JPEG; anything else is stored as PNG.
    const BlipType* detected = DetectBlipType(picture);
    const bool jpeg = detected == &BlipType::JPEG;
    const int type = jpeg ? BlipType::JPEG.GetValue() : BlipType::PNG.GetValue();
    SetVersion(2);
    SetInstance(type);
    const int n = static_cast<int>(picture.size());
    m_body.assign(kEntryHead + kBlipHead, 0);
    m_body[0] = static_cast<uint8_t>(type);
    m_body[1] = static_cast<uint8_t>(type);
    Put32(m_body, 20, n + static_cast<int>(kBlipHead));
    Put32(m_body, 24, referenceCount);
    m_body[34] = 0x7E;
    m_body[35] = 0x01;
    Put16(m_body, 36, jpeg ? 0x46A0 : 0x6E00);
    Put16(m_body, 38, jpeg ? 0xF01D : 0xF01E);
    Put32(m_body, 40, n + 17);
    m_body.insert(m_body.end(), picture.begin(), picture.end());
}

BlipStoreEntry::BlipStoreEntry(EscherRecordData data) : EscherAtom(std::move(data)) {
    m_body = GetBytes();
    m_referenceCount = Get32(m_body, 24);
}

std::vector<uint8_t> BlipStoreEntry::Serialize() const {
    std::vector<uint8_t> body = m_body;
    if (body.size() >= 28) {
        Put32(body, 24, m_referenceCount);
    }
    return m_data.PrefixHeader(std::move(body));
}

std::vector<uint8_t> BlipStoreEntry::GetPictureBytes() const {
    if (m_body.size() <= kEntryHead + kBlipHead) {
        return {};
    }
    return std::vector<uint8_t>(m_body.begin() + static_cast<long>(kEntryHead + kBlipHead), m_body.end());
}

void BlipStoreEntry::DropReference() {
    --m_referenceCount;
}
