#pragma once
// Office drawing records (the picture store and the shapes of a sheet) as a
// tree of atoms and containers, their 8-byte header, their serialisation and
// the reading of a byte stream back into records.

#include "platform/CString.h"

#include <cstdint>
#include <memory>
#include <vector>

// A source of drawing-record bytes (a drawing group, a sheet's drawing).
class EscherStream {
public:
    virtual ~EscherStream() = default;
    virtual std::vector<uint8_t> GetStreamData() const = 0;
};

class EscherRecordType {
public:
    explicit EscherRecordType(int value);
    int GetValue() const { return m_value; }
    // The type of a record id; UNKNOWN when the id is not a known type.
    static const EscherRecordType& FromValue(int value);

    static const EscherRecordType UNKNOWN, DGG_CONTAINER, BSTORE_CONTAINER, DG_CONTAINER, SPGR_CONTAINER,
        SP_CONTAINER, DGG, BSE, DG, SPGR, SP, OPT, CLIENT_ANCHOR, CLIENT_DATA, SPLIT_MENU_COLORS;

private:
    int m_value;
};

class EscherRecordData {
public:
    // A record built in memory.
    explicit EscherRecordData(const EscherRecordType& type);
    // The header at `pos` of a stream's bytes. A header that does not fit in
    // the bytes, or a length running past their end, is cut to what is there.
    EscherRecordData(const EscherStream* stream, std::shared_ptr<const std::vector<uint8_t>> bytes, int pos);

    int GetPosition() const { return m_pos; }
    int GetInstance() const { return m_instance; }
    int GetVersion() const { return m_version; }
    int GetRecordId() const { return m_recordId; }
    int GetLength() const { return m_length; }
    bool IsContainer() const { return m_container; }
    const EscherStream* GetStream() const { return m_stream; }
    const std::shared_ptr<const std::vector<uint8_t>>& GetStreamBytes() const { return m_bytes; }
    const EscherRecordType& GetType() const;
    void SetInstance(int i) { m_instance = i; }
    void SetVersion(int v) { m_version = v; }
    void SetContainer(bool c) { m_container = c; }
    // The header followed by the body.
    std::vector<uint8_t> PrefixHeader(std::vector<uint8_t> body) const;

private:
    int m_pos = 0;
    int m_instance = 0;
    int m_version = 0;
    int m_recordId = 0;
    int m_length = 0;
    bool m_container = false;
    const EscherStream* m_stream = nullptr;
    std::shared_ptr<const std::vector<uint8_t>> m_bytes;
    mutable const EscherRecordType* m_type = nullptr;
};

class EscherRecord {
public:
    explicit EscherRecord(const EscherRecordType& type) : m_data(type) {}
    explicit EscherRecord(EscherRecordData data) : m_data(std::move(data)) {}
    virtual ~EscherRecord() = default;
    // The whole record, header and body.
    virtual std::vector<uint8_t> Serialize() const { return {}; }

    // The body of a record read from a stream.
    std::vector<uint8_t> GetBytes() const;
    int GetLength() const { return m_data.GetLength() + 8; }
    int GetPosition() const { return m_data.GetPosition(); }
    int GetInstance() const { return m_data.GetInstance(); }
    int GetVersion() const { return m_data.GetVersion(); }
    int GetRecordId() const { return m_data.GetRecordId(); }
    const EscherRecordType& GetType() const { return m_data.GetType(); }
    const EscherStream* GetStream() const { return m_data.GetStream(); }
    void SetInstance(int i) { m_data.SetInstance(i); }
    void SetVersion(int v) { m_data.SetVersion(v); }

protected:
    EscherRecordData m_data;
};

class EscherAtom : public EscherRecord {
public:
    using EscherRecord::EscherRecord;
    std::vector<uint8_t> Serialize() const override;
};

class EscherContainer : public EscherRecord {
public:
    explicit EscherContainer(const EscherRecordType& type);
    explicit EscherContainer(EscherRecordData data);
    std::vector<uint8_t> Serialize() const override;

    void Add(std::unique_ptr<EscherRecord> record);
    // Takes a child out without destroying it; null when it is not a child.
    std::unique_ptr<EscherRecord> Remove(EscherRecord* record);
    const std::vector<std::unique_ptr<EscherRecord>>& GetChildRecords();
    // Raises CInvalidArgException for an index outside the children.
    EscherRecord* GetChild(int index);

private:
    void ParseChildren();
    std::vector<std::unique_ptr<EscherRecord>> m_children;
    bool m_initialised = true;
};

// Reads the record at `pos` of a stream's bytes as the class its type asks for.
std::unique_ptr<EscherRecord> ReadEscherRecord(const EscherStream* stream,
                                               std::shared_ptr<const std::vector<uint8_t>> bytes, int pos);

class DggContainer : public EscherContainer {
public:
    DggContainer() : EscherContainer(EscherRecordType::DGG_CONTAINER) {}
    using EscherContainer::EscherContainer;
};
class DgContainer : public EscherContainer {
public:
    DgContainer() : EscherContainer(EscherRecordType::DG_CONTAINER) {}
    using EscherContainer::EscherContainer;
};
class SpgrContainer : public EscherContainer {
public:
    SpgrContainer() : EscherContainer(EscherRecordType::SPGR_CONTAINER) {}
    using EscherContainer::EscherContainer;
};
class SpContainer : public EscherContainer {
public:
    SpContainer() : EscherContainer(EscherRecordType::SP_CONTAINER) {}
    using EscherContainer::EscherContainer;
};
class BStoreContainer : public EscherContainer {
public:
    explicit BStoreContainer(int entries) : EscherContainer(EscherRecordType::BSTORE_CONTAINER) {
        SetInstance(entries);
    }
    using EscherContainer::EscherContainer;
    int GetNumBlips() const { return GetInstance(); }
};

class Dgg : public EscherAtom {
public:
    struct Cluster {
        int drawingGroupId;
        int shapeIdsUsed;
    };
    Dgg(int shapesSaved, int drawingsSaved);
    explicit Dgg(EscherRecordData data);
    std::vector<uint8_t> Serialize() const override;
    void AddIdCluster(int first, int second) { m_clusters.push_back({first, second}); }
    // Raises CInvalidArgException for an index outside the clusters.
    Cluster GetIdCluster(int index) const;
    int GetNumClusters() const { return static_cast<int>(m_clusters.size()); }
    int GetShapesSaved() const { return m_shapesSaved; }
    int GetMaxShapeId() const { return m_maxShapeId; }

private:
    int m_maxShapeId = 0;
    int m_clusterCount = 0;
    int m_shapesSaved = 0;
    int m_drawingsSaved = 0;
    std::vector<Cluster> m_clusters;
};

class Dg : public EscherAtom {
public:
    explicit Dg(int numDrawings);
    explicit Dg(EscherRecordData data);
    std::vector<uint8_t> Serialize() const override;
    int GetDrawingId() const { return m_drawingId; }
    int GetShapeCount() const { return m_shapeCount; }
    int GetLastShapeId() const { return m_lastSpid; }

private:
    int m_drawingId = 0;
    int m_shapeCount = 0;
    int m_lastSpid = 0;
};

class Spgr : public EscherAtom {
public:
    Spgr();
    explicit Spgr(EscherRecordData data) : EscherAtom(std::move(data)), m_built(false) {}
    std::vector<uint8_t> Serialize() const override;

private:
    bool m_built = true;
};

class Sp : public EscherAtom {
public:
    struct ShapeType {
        static constexpr int MIN = 0;
        static constexpr int PICTURE_FRAME = 75;
    };
    Sp(int shapeType, int shapeId, int flags);
    explicit Sp(EscherRecordData data);
    std::vector<uint8_t> Serialize() const override;
    int GetShapeType() const { return m_shapeType; }
    int GetShapeId() const { return m_shapeId; }
    int GetFlags() const { return m_flags; }

private:
    int m_shapeType = 0;
    int m_shapeId = 0;
    int m_flags = 0;
};

class Opt : public EscherAtom {
public:
    struct Property {
        int id = 0;
        bool blipId = false;
        bool complex = false;
        int value = 0;
        CString stringValue;
    };
    Opt();
    explicit Opt(EscherRecordData data);
    std::vector<uint8_t> Serialize() const override;
    void AddProperty(int id, bool blip, bool complex, int value);
    void AddProperty(int id, bool blip, bool complex, int value, const CString& text);
    // Null when no property has the id.
    const Property* FindProperty(int id) const;
    int GetNumProperties() const { return static_cast<int>(m_properties.size()); }

private:
    std::vector<Property> m_properties;
};

class ClientAnchor : public EscherAtom {
public:
    ClientAnchor(double x1, double y1, double x2, double y2);
    explicit ClientAnchor(EscherRecordData data);
    std::vector<uint8_t> Serialize() const override;
    double GetX1() const { return m_x1; }
    double GetY1() const { return m_y1; }
    double GetX2() const { return m_x2; }
    double GetY2() const { return m_y2; }

private:
    double m_x1 = 0, m_y1 = 0, m_x2 = 0, m_y2 = 0;
};

class ClientData : public EscherAtom {
public:
    ClientData() : EscherAtom(EscherRecordType::CLIENT_DATA) {}
    explicit ClientData(EscherRecordData data) : EscherAtom(std::move(data)) {}
    std::vector<uint8_t> Serialize() const override;
};

class SplitMenuColors : public EscherAtom {
public:
    SplitMenuColors();
    explicit SplitMenuColors(EscherRecordData data) : EscherAtom(std::move(data)), m_built(false) {}
    std::vector<uint8_t> Serialize() const override;

private:
    bool m_built = true;
};

class BlipType {
public:
    BlipType(int value, const char* description) : m_value(value), m_description(description) {}
    int GetValue() const { return m_value; }
    CString GetDescription() const { return CString(m_description); }
    // The type of a value; UNKNOWN when none matches.
    static const BlipType& FromValue(int value);
    static const BlipType ERROR_, UNKNOWN, EMF, WMF, PICT, JPEG, PNG, DIB, FIRST, LAST;

private:
    int m_value;
    const char* m_description;
};

// The picture type of image bytes from their signature: PNG, JPEG, or null
// for bytes that are neither.
const BlipType* DetectBlipType(const std::vector<uint8_t>& bytes);

class Drawing;

class BlipStoreEntry : public EscherAtom {
public:
    // An entry for a picture of a sheet: its bytes, their type and the
    // number of drawings that use it.
    BlipStoreEntry(const std::vector<uint8_t>& picture, int referenceCount);
    explicit BlipStoreEntry(EscherRecordData data);
    std::vector<uint8_t> Serialize() const override;
    int GetReferenceCount() const { return m_referenceCount; }
    std::vector<uint8_t> GetPictureBytes() const;
    void DropReference();

private:
    std::vector<uint8_t> m_body;
    int m_referenceCount = 0;
};
