#pragma once
// Pictures on sheets and the drawing records that carry them: the workbook's
// picture store (MSODRAWINGGROUP) and each sheet's shapes (MSODRAWING + OBJ).

#include "export/XLS/BiffRecord.h"
#include "export/XLS/EscherRecords.h"

#include <map>
#include <memory>
#include <vector>

class WFile;
class WorkbookSettings;
class DrawingGroup;

enum class Origin { READ_IN, BUILT, CHANGED };

struct ObjType {
    static constexpr int CHART = 5;
    static constexpr int PICTURE = 8;
};

class MsoDrawingRecord : public WritableRecordData {
public:
    explicit MsoDrawingRecord(std::vector<uint8_t> bytes)
        : WritableRecordData(Type::MSODRAWING), m_bytes(std::move(bytes)) {}
    std::vector<uint8_t> GetData() const override { return m_bytes; }

private:
    std::vector<uint8_t> m_bytes;
};

class MsoDrawingGroupRecord : public WritableRecordData {
public:
    explicit MsoDrawingGroupRecord(std::vector<uint8_t> bytes)
        : WritableRecordData(Type::MSODRAWINGGROUP), m_bytes(std::move(bytes)) {}
    std::vector<uint8_t> GetData() const override { return m_bytes; }

private:
    std::vector<uint8_t> m_bytes;
};

class ObjRecord : public WritableRecordData {
public:
    explicit ObjRecord(int objectId) : WritableRecordData(Type::OBJ), m_objectId(objectId) {}
    std::vector<uint8_t> GetData() const override;
    int GetObjectId() const { return m_objectId; }
    int GetType() const { return ObjType::PICTURE; }

private:
    int m_objectId;
};

// A picture anchored by column and row (fractions allowed), with its size in
// columns and rows. It owns its bytes, or names a file read when the picture
// store is written.
class Drawing : public EscherStream {
public:
    // The picture store's sizes are 32-bit; a picture this large is no
    // picture for a report and is refused.
    static constexpr size_t MAX_PICTURE_BYTES = 256u * 1024 * 1024;

    Drawing(double x, double y, double width, double height, std::vector<uint8_t> bytes)
        : m_x(x), m_y(y), m_width(width), m_height(height), m_data(std::move(bytes)) {}
    Drawing(double x, double y, double width, double height, const CString& path)
        : m_x(x), m_y(y), m_width(width), m_height(height), m_path(path) {}
    ~Drawing() override = default;

    double GetX() const { return m_x; }
    double GetY() const { return m_y; }
    double GetWidth() const { return m_width; }
    double GetHeight() const { return m_height; }
    void SetX(double x) { m_x = x; }
    void SetY(double y) { m_y = y; }
    void SetWidth(double w) { m_width = w; }
    void SetHeight(double h) { m_height = h; }
    const std::vector<uint8_t>& GetImageData() const { return m_data; }
    CString GetImageFilePath() const { return m_path; }
    CString GetPicturePath() const { return m_path; }

    int GetObjectId() const { return m_objectId; }
    int GetBlipId() const { return m_blipId; }
    void SetIds(int objectId, int blipId) {
        m_objectId = objectId;
        m_blipId = blipId;
    }
    int GetReferenceCount() const { return m_referenceCount; }
    void SetReferenceCount(int r) { m_referenceCount = r; }
    Origin GetOrigin() const { return Origin::BUILT; }
    DrawingGroup* GetDrawingGroup() const { return m_group; }
    void SetDrawingGroup(DrawingGroup* g) { m_group = g; }

    // The file path when there is one, else the blip id as text, else a key
    // no picture is stored under.
    CString GetPictureKey() const;
    // The bytes given at construction, or the whole file; empty when the file
    // cannot be read.
    std::vector<uint8_t> GetPictureBytes() const;
    // The picture's shape: Sp, Opt, ClientAnchor, ClientData.
    std::unique_ptr<SpContainer> GetShapeContainer() const;
    // A built picture has no drawing bytes read from a file.
    std::vector<uint8_t> GetStreamData() const override { return {}; }

private:
    double m_x, m_y, m_width, m_height;
    std::vector<uint8_t> m_data;
    CString m_path;
    int m_objectId = 0;
    int m_blipId = 0;
    int m_referenceCount = 1;
    DrawingGroup* m_group = nullptr;
};

class WritableImage : public Drawing {
public:
    using Drawing::Drawing;
};

// The workbook's picture store: every distinct picture once, with the ids
// the sheets' shapes refer to.
class DrawingGroup : public EscherStream {
public:
    explicit DrawingGroup(Origin origin = Origin::BUILT) : m_origin(origin) {}
    // Gives the drawing its object id and picture-store number.
    void Add(Drawing* d);
    // Takes the drawing out and numbers the others again.
    void Remove(Drawing* d);
    void Write(WFile& out);
    // The drawings that own a store entry, in store order.
    const std::vector<Drawing*>& GetDrawings() const { return m_drawings; }
    // Every picture placed on a sheet.
    const std::vector<Drawing*>& GetAllDrawings() const { return m_all; }
    int GetNumberOfPictures() const { return m_numPictures; }
    Origin GetOrigin() const { return m_origin; }
    std::vector<uint8_t> GetStreamData() const override { return m_groupData; }
    // The MSODRAWINGGROUP body for the drawings added so far.
    std::vector<uint8_t> BuildGroupData() const;
    // A workbook being read hands over MSODRAWINGGROUP and its CONTINUE
    // records' bodies in order.
    void AppendGroupData(const MsoDrawingGroupRecord& record);
    void AppendContinueData(const std::vector<uint8_t>& body);
    // The picture of store entry `blipId` (1-based) of read group data;
    // raises CInvalidArgException when there is no such entry.
    std::vector<uint8_t> GetPictureBytes(int blipId);

private:
    void Assign(Drawing* d);
    Origin m_origin;
    std::vector<Drawing*> m_all;
    std::vector<Drawing*> m_drawings;
    int m_numPictures = 0;
    int m_numObjects = 0;
    int m_numCharts = 0;
    std::map<std::u16string, Drawing*> m_imageKeys;
    std::vector<uint8_t> m_groupData;
    std::unique_ptr<EscherRecord> m_readContainer;
};

class SheetDrawingWriter {
public:
    explicit SheetDrawingWriter(const WorkbookSettings& settings) : m_settings(settings) {}
    void SetDrawings(std::vector<const Drawing*> drawings) { m_drawings = std::move(drawings); }
    void Write(WFile& out) const;

private:
    const WorkbookSettings& m_settings;
    std::vector<const Drawing*> m_drawings;
};
