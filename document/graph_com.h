// CGraphCom: an outlined shape on a page (rectangle, rounded rectangle, diamond or ellipse), drawn with the
// context's current pen in every render mode.
#pragma once

#include "document/page_object.h"

class CGraphCom : public CBaseCom {
public:
    static const SerializableClass theClass;

    CGraphCom();
    explicit CGraphCom(std::uint32_t shape);

    const SerializableClass* GetClass() const override { return &theClass; }
    // The CBaseCom form, DWORD shape.
    void Serialize(Archive& archive) override;
    // The shapes' handler, with its own insertion state.
    std::uint32_t HandleAction(std::uint32_t code, ComParams* params, ComOut* out) override;

    // Draws the shape within the rectangle (sides swapped into order first) with a hollow brush and the
    // current pen; any other shape value draws nothing. The previous brush is selected again.
    static void DrawShape(DeviceContext& dc, std::uint32_t shape, int left, int top, int right, int bottom);

    std::uint32_t m_nShape = SHAPE_RECTANGLE;
};
