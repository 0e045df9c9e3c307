// CRectCom: a rectangle on a page with any of its four sides drawn; the base of the rectangle family (text
// boxes and picture boxes) and the keeper of that family's insertion state.
#pragma once

#include "document/page_object.h"

class CRectCom : public CBaseCom {
public:
    static const SerializableClass theClass;

    CRectCom();

    const SerializableClass* GetClass() const override { return &theClass; }
    // The CBaseCom form, DWORD border sides.
    void Serialize(Archive& archive) override;
    // The rectangle family's handler: cursor, anchor, rubber band, commit, drawing of the frame and the
    // tracker, interactive resize; COM_NOT_HANDLED for everything else.
    std::uint32_t HandleAction(std::uint32_t code, ComParams* params, ComOut* out) override;

    // BORDER_ bits.
    std::uint32_t m_dwBorders = 0;

protected:
    // The frame and, for the selected object, the tracker, as COM_DRAW draws them (nothing outside the
    // window's render mode).
    void DrawFrame(const ComParams& params) const;
};

// Shared by every handler: the tracker of a selected object around a logical rectangle, drawn in device
// pixels, and the interactive resize of COM_RESIZE.
void DrawObjectTracker(DeviceContext& dc, const Rect& logical);
std::uint32_t ResizeObject(ComParams* params);
