// CPic: a picture kept as the bytes of its file (BMP, DIB, JPG, GIF, PNG, ICO, CUR, WMF, EMF), decoded once
// and drawn into a box as a DrawInfo describes.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "formatter/picture_content.h"
#include "platform/api/archive.h"
#include "textlib/units.h"

// A picture is empty (no bytes), loaded (bytes and their decoded content) or kept (bytes this system cannot
// decode: they are stored back unchanged and draw nothing). Copies share the decoded content.
class CPic : public Serializable {
public:
    static constexpr std::uint16_t kTag = 0x4947;
    static const SerializableClass theClass;

    CPic() = default;
    // Loads the file (see LoadFile).
    explicit CPic(const std::string& path);
    // Takes a copy of picture file bytes.
    explicit CPic(std::span<const std::uint8_t> bytes);

    // Reads and decodes a file the user chose: a relative path is taken by its last part from the picture
    // folder (picture_folder.h), an absolute one as it stands; ".jpg" is appended to a last part without a
    // "."; only a regular file of 1 byte to 64 MB is read. 1 when read and decoded, else 0 (empty).
    int LoadFile(const std::string& path);
    // Reads a picture named inside a document: confined to the picture folder (FindDocumentPicture).
    int LoadDocumentPicture(std::string_view gbkName);
    // Copies the bytes and decodes them; 1, or 0 with the picture empty.
    int LoadBytes(std::span<const std::uint8_t> bytes);
    // Takes pixels already decoded (the program's own pictures), drawn as a file of them would be; such a
    // picture has no file bytes, so it stays empty for saving. 1, or 0 with the picture empty.
    int LoadPixels(Bitmap pixels, Size himetric);
    void Free();

    bool IsEmpty() const { return m_bytes.empty(); }
    bool IsDecoded() const { return m_content != nullptr; }
    const std::vector<std::uint8_t>& Bytes() const { return m_bytes; }
    // The natural size in 0.01 mm; 0 x 0 when not decoded.
    Size GetSizeHimetric() const { return m_himetric; }
    // The natural size in the device context's logical units (magnitudes).
    Size GetSizeLP(DeviceContext* dc) const;
    Size GetSizeTenthMM() const { return {m_himetric.cx / 10, m_himetric.cy / 10}; }

    // Draws as the DrawInfo describes; 1 when the picture was rendered, else 0.
    int Draw(const DrawInfo& info) const;
    // Draw at the logical point at the natural size, stretched placement.
    int DrawAt(DeviceContext* dc, int x, int y) const;

    const SerializableClass* GetClass() const override { return &theClass; }
    // WORD kTag, DWORD byte count (the file's length; 0 when empty), the bytes. Loading bytes that do not
    // decode keeps them (see above); a wrong tag raises ArchiveError.
    void Serialize(Archive& archive) override;

private:
    bool Decode();

    std::vector<std::uint8_t> m_bytes;
    std::shared_ptr<const PictureContent> m_content;
    Size m_himetric;
};

// Reads a whole regular file of 1 byte to 64 MB into bytes; false when it cannot be read whole.
bool ReadPictureFile(const std::string& path, std::vector<std::uint8_t>& bytes);
