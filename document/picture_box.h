// Picture boxes: a framed rectangle showing a picture placed in one of the picture placement modes
// (CPictureBox, drawn beneath the text), or a monochrome PCX image at the zoom (CPCXPictureBox).
#pragma once

#include "document/rect_com.h"
#include "formatter/pcx_picture.h"
#include "formatter/picture.h"

class CPictureBox : public CRectCom {
public:
    static const SerializableClass theClass;

    CPictureBox();

    const SerializableClass* GetClass() const override { return &theClass; }
    // The CRectCom form, DWORD placement mode, the picture's form.
    void Serialize(Archive& archive) override;
    // COM_DRAW draws the picture in every render mode and then the frame; the rest as CRectCom.
    std::uint32_t HandleAction(std::uint32_t code, ComParams* params, ComOut* out) override;

    // 0 stretch, 1-9 anchored, 10 tiled, 11 fitted then tiled, 12 fitted then centred.
    std::uint32_t m_nPlacement = 0;
    CPic m_picture;
};

class CPCXPictureBox : public CRectCom {
public:
    static const SerializableClass theClass;
    // The raster operation the image is drawn with.
    static constexpr Rop3 kDrawRop = 0x00220326;

    CPCXPictureBox();

    const SerializableClass* GetClass() const override { return &theClass; }
    // The CRectCom form, the image's form.
    void Serialize(Archive& archive) override;
    // COM_DRAW draws the image at the zoom in every render mode and then the frame; the rest as CRectCom.
    std::uint32_t HandleAction(std::uint32_t code, ComParams* params, ComOut* out) override;

    CPCXPic m_image;
};
