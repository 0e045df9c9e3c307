// Page objects: the framed rectangles, text boxes, shapes and picture boxes a user places on the printed
// pages. Each knows its page and its rectangle there (0.1 mm from the page's top-left, y downward), writes
// and reads itself through an archive, and answers numbered actions through HandleAction, so that the page
// window, the painting and the printer handle them without knowing their classes.
//
// Files and the undo store name a class by its class id 1 to 6 (the order of registration below), so the ids
// are part of the file format.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "platform/api/archive.h"
#include "platform/api/cursor.h"
#include "platform/api/geometry.h"
#include "platform/api/message.h"
#include "platform/api/metafile.h"
#include "platform/api/render_mode.h"

class DeviceContext;
class TrackEventSource;

inline constexpr std::uint16_t CLASSID_BASECOM = 1;
inline constexpr std::uint16_t CLASSID_RECTCOM = 2;
inline constexpr std::uint16_t CLASSID_TEXTBOX = 3;
inline constexpr std::uint16_t CLASSID_GRAPHCOM = 4;
inline constexpr std::uint16_t CLASSID_PICTUREBOX = 5;
inline constexpr std::uint16_t CLASSID_PCXPICTUREBOX = 6;

// Flag bits of every object: the rectangle family, beneath the text (drawn before the lines), and the kind
// byte.
inline constexpr std::uint32_t COMFLAG_RECT_FAMILY = 0x001;
inline constexpr std::uint32_t COMFLAG_BENEATH_TEXT = 0x002;
inline constexpr std::uint32_t COMFLAG_SHAPE = 0x100;
inline constexpr std::uint32_t COMFLAG_TEXTBOX = 0x200;
inline constexpr std::uint32_t COMFLAG_PICTUREBOX = 0x400;
inline constexpr std::uint32_t COMFLAG_PCXBOX = 0x800;

// Border sides of the rectangle family.
inline constexpr std::uint32_t BORDER_TOP = 0x1;
inline constexpr std::uint32_t BORDER_RIGHT = 0x2;
inline constexpr std::uint32_t BORDER_BOTTOM = 0x4;
inline constexpr std::uint32_t BORDER_LEFT = 0x8;

// Shapes of CGraphCom.
inline constexpr std::uint32_t SHAPE_RECTANGLE = 1;
inline constexpr std::uint32_t SHAPE_ROUND_RECT = 2;
inline constexpr std::uint32_t SHAPE_DIAMOND = 3;
inline constexpr std::uint32_t SHAPE_ELLIPSE = 4;

// Action codes (sent) and result codes (returned) of HandleAction.
inline constexpr std::uint32_t COM_NOT_HANDLED = 117;
inline constexpr std::uint32_t COM_DONE = 119;
inline constexpr std::uint32_t COM_SET_CURSOR = 124;
inline constexpr std::uint32_t COM_SET_ANCHOR = 125;
inline constexpr std::uint32_t COM_RUBBER_BAND = 126;
inline constexpr std::uint32_t COM_COMMIT_RECT = 127;
inline constexpr std::uint32_t COM_DRAW = 128;
inline constexpr std::uint32_t COM_FEEDBACK = 129;
inline constexpr std::uint32_t COM_IGNORED = 130;
inline constexpr std::uint32_t COM_NOP = 131;
inline constexpr std::uint32_t COM_RESIZE = 133;
inline constexpr std::uint32_t COM_RESIZE_CANCELLED = 134;

// The window messages a rubber band tells apart.
inline constexpr MessageId kMsgMouseMove = 0x0200;
inline constexpr MessageId kMsgLButtonDown = 0x0201;
inline constexpr MessageId kMsgLButtonUp = 0x0202;
inline constexpr MessageId kMsgLButtonDblClk = 0x0203;

// COM_DRAW flags: the object is the selected one.
inline constexpr std::uint32_t COMDRAW_SELECTED = 0x1;

// The smallest drag and resize extent, page units for the rubber band and device pixels for a resize.
inline constexpr int kComMinExtent = 20;

// The parameter record of HandleAction; the page window fills the fields a code reads.
struct ComParams {
    // COM_SET_ANCHOR: the pressed point, page units.
    Point anchor;
    // COM_RUBBER_BAND: the current message and the drag vector from the anchor (signed, page units).
    MessageId message = 0;
    Size drag;
    // COM_DRAW: the context; the render mode at the call; the object's rectangle in logical units of the
    // context; COMDRAW_ flags; the zoom in per mille; the page's colour; the clip (logical units).
    DeviceContext* dc = nullptr;
    int renderMode = RENDER_WINDOW;
    const Rect* rect = nullptr;
    std::uint32_t drawFlags = 0;
    int scaleX = 1000;
    int scaleY = 1000;
    ColorRef background = MakeRgb(255, 255, 255);
    Rect clip;
    // COM_RESIZE: the capture's events, the pressed point and the object's rectangle (client device
    // coordinates, in `rect`); `result` receives the new rectangle when the resize is accepted.
    TrackEventSource* events = nullptr;
    Point point;
    Rect result;
};

// What an action hands back: COM_SET_CURSOR's cursor for the window to show; COM_RUBBER_BAND's feedback
// outline in page units, to be played onto the rectangle from the anchor to anchor + drag (normalised).
struct ComOut {
    CursorShape cursor = CursorShape::kArrow;
    std::unique_ptr<Metafile> feedback;
};

// The insertion state of one handler family: the anchor and the last drag size, kept from call to call
// (one insertion runs at a time).
struct ComInsertion {
    Point anchor;
    Size drag{kComMinExtent, kComMinExtent};
};

class CBaseCom : public Serializable {
public:
    static const SerializableClass theClass;

    CBaseCom() = default;
    ~CBaseCom() override = default;

    const SerializableClass* GetClass() const override { return &theClass; }
    // The class id written from the class record.
    std::uint16_t GetClassId() const { return GetClass()->schema; }
    // DWORD class id (read and ignored on load), DWORD flags, DWORD page, the rectangle as four 32-bit
    // values. Loading keeps the stored flags.
    void Serialize(Archive& archive) override;
    // The base handler answers COM_NOT_HANDLED to every code. params and out may be null for codes that read
    // or fill nothing.
    virtual std::uint32_t HandleAction(std::uint32_t code, ComParams* params, ComOut* out);

    // Whether the object is a text box goes by its class, never by its flags (a file may store any flags).
    virtual bool IsTextBox() const { return false; }

    std::uint32_t m_dwFlags = 0;
    // The page the object lies on; -1 for none.
    std::int32_t m_nPage = -1;
    Rect m_rect;
};

// The codes every handler answers alike: cursor, anchor, rubber band (its outline drawn by outline over
// (0, 0)-(drag)), commit into the object's rectangle, no-op and resize; COM_NOT_HANDLED for the others.
std::uint32_t HandleInsertionAction(CBaseCom& object, ComInsertion& state, std::uint32_t code,
                                    ComParams* params, ComOut* out,
                                    void (*outline)(const CBaseCom& object, DeviceContext& dc, Size drag));

// Registers a page-object class: its class id is the next number of the registry's counter (from 1), kept in
// the record's schema number. The six classes are registered on the registry's first use, in the order of
// their class ids.
void RegisterComClass(const SerializableClass& record);
// The record whose class id equals the low 16 bits of id; null when none.
const SerializableClass* FindComClass(std::uint32_t id);
// Every page-object class is known to the registry and to the archive's class list; the program's start-up
// calls it once, before any document exists.
void RegisterComClasses();

// A new object from a stored blob that begins with the DWORD class id (the class id is then read again by
// the object's Serialize); null for a blob shorter than its class id, an unregistered class id, or data that
// does not read.
std::unique_ptr<CBaseCom> LoadComObject(std::span<const std::uint8_t> blob);
// A new object of the class id, empty; null for an unregistered id.
std::unique_ptr<CBaseCom> CreateComObject(std::uint32_t classId);
// The object's store form: DWORD class id, then its Serialize.
std::vector<std::uint8_t> StoreComObject(CBaseCom& object);
