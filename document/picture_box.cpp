/*
 * Both boxes answer COM_DRAW by drawing their picture at the rectangle's top-left corner and then
 * passing the call on to CRectCom, so the frame is drawn over the picture. Other action codes go
 * straight to CRectCom. Their stored forms likewise begin with the CRectCom part.
 */
#include "document/picture_box.h"

#include "platform/api/device_context.h"

CPictureBox::CPictureBox() {
    m_dwFlags |= COMFLAG_PICTUREBOX | COMFLAG_BENEATH_TEXT;
}

// The order is the stored format, and loading must follow it exactly: base part, placement,
// picture.
void CPictureBox::Serialize(Archive& archive) {
    CRectCom::Serialize(archive);
    if (archive.IsStoring()) {
        archive << m_nPlacement;
    } else {
        archive >> m_nPlacement;
    }
    m_picture.Serialize(archive);
}

std::uint32_t CPictureBox::HandleAction(std::uint32_t code, ComParams* params, ComOut* out) {
    if (code != COM_DRAW) {
        return CRectCom::HandleAction(code, params, out);
    }
    // Without a device context or rectangle the picture is skipped, but CRectCom still receives
    // the call and supplies the result.
    if (params != nullptr && params->dc != nullptr && params->rect != nullptr) {
        const Rect& r = *params->rect;
        DrawInfo info(params->dc, r.left, r.top);
        info.width = r.Width();
        info.height = r.Height();
        info.placement = static_cast<int>(m_nPlacement);
        info.scaleX = params->scaleX;
        info.scaleY = params->scaleY;
        info.background = params->background;
        info.clip = params->clip;
        m_picture.Draw(info);
    }
    return CRectCom::HandleAction(code, params, out);
}

CPCXPictureBox::CPCXPictureBox() {
    m_dwFlags |= COMFLAG_PCXBOX;
}

void CPCXPictureBox::Serialize(Archive& archive) {
    CRectCom::Serialize(archive);
    m_image.Serialize(archive);
}

std::uint32_t CPCXPictureBox::HandleAction(std::uint32_t code, ComParams* params, ComOut* out) {
    if (code != COM_DRAW) {
        return CRectCom::HandleAction(code, params, out);
    }
    if (params != nullptr && params->dc != nullptr && params->rect != nullptr) {
        m_image.Draw(*params->dc, params->rect->left, params->rect->top, params->scaleX, params->scaleY,
                     kDrawRop);
    }
    return CRectCom::HandleAction(code, params, out);
}
