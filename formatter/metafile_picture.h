// Pictures stored as metafiles (placeable and plain WMF, EMF), drawn by the system's own player on the
// device context. Records are located and checked before anything is drawn; a record that does not pass is
// skipped, and one whose size does not fit ends the picture.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "formatter/picture_content.h"

class MetafilePicture : public PictureContent {
public:
    enum class Kind { Wmf, Emf };

    // Null unless the bytes begin as a WMF (placeable or plain) or an EMF with a usable size.
    static std::shared_ptr<const MetafilePicture> Parse(std::span<const std::uint8_t> bytes);

    Size NaturalSize() const override { return m_himetric; }
    bool Render(DeviceContext& dc, const Rect& dest, const Rect& source) const override;
    Kind GetKind() const { return m_kind; }
    std::size_t RecordCount() const { return m_records.size(); }

private:
    struct Record {
        std::size_t offset;
        std::size_t size;
    };
    void PlayEmf(class MetafileCanvas& canvas) const;
    void PlayWmf(class MetafileCanvas& canvas) const;

    Kind m_kind = Kind::Emf;
    std::vector<std::uint8_t> m_bytes;
    std::vector<Record> m_records;
    // The picture's frame in the space its records draw into after their own mapping (EMF: reference
    // device pixels; WMF: logical units of the frame), and its natural size.
    double m_frameLeft = 0, m_frameTop = 0, m_frameWidth = 1, m_frameHeight = 1;
    double m_pixelsPerMm = 1;
    Size m_himetric;
};
