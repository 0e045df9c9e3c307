// CRectItem: an embedded or linked object placed on a page. Objects cannot be activated on this system:
// each item keeps the data its program stored (the framework's item record, with the object's storage) as
// bytes and writes them back unchanged; what the system reads of it is its page, position and sizes, the
// picture of its stored presentation and its type name. Activation, in-place editing and server changes
// do nothing.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "formatter/ole_presentation.h"
#include "platform/api/device_context.h"

class CRectItem;

// What an item asks of the page window that shows it (none: nothing happens).
class ItemView {
public:
    virtual ~ItemView() = default;
    virtual void InvalidateItem(CRectItem& item) = 0;
};

class CRectItem {
public:
    static constexpr std::uint16_t kTailTag = 0x5500;
    // The tail: WORD tag, DWORD page, then five pairs of 32-bit values.
    static constexpr std::size_t kTailSize = 46;
    static constexpr int kAspectContent = 1;
    static constexpr int kAspectIcon = 4;

    CRectItem() = default;
    // An item of the stored bytes: the item's record from its class reference up to and including its tail.
    // Null when the bytes are shorter than a tail or do not end in one.
    static std::unique_ptr<CRectItem> FromStoredBytes(std::span<const std::uint8_t> bytes);
    // The stored form: the kept record bytes, then the tail written from the current fields.
    std::vector<std::uint8_t> StoredBytes() const;

    int GetPage() const { return m_page; }
    Point GetPosition() const { return m_position; }
    int GetDrawAspect() const { return m_drawAspect; }
    void SetDrawAspect(int aspect) { m_drawAspect = aspect; }
    Size GetItemSize() const { return m_drawAspect == kAspectIcon ? m_iconSize : m_contentSize; }
    void SetItemSize(int cx, int cy);
    Size GetLastExtent() const { return m_drawAspect == kAspectIcon ? m_iconLastExtent : m_contentLastExtent; }
    void SetLastExtent(int cx, int cy);
    // Position + size of the aspect in use, 0.1 mm on its page.
    Rect GetItemRect() const;
    void SetItemRect(const Rect& rect);
    void MoveToPage(int page, const Rect& rect);

    // The extent the item's server would report: the stored presentation's, 0.01 mm; nothing without one.
    std::optional<Size> GetExtent() const;
    // 1 when the size or last extent changed: a first extent sets the size (extent / 10), a later one scales
    // it, and the extent is remembered.
    int UpdateExtent();
    // Forgets the last extent and updates, so that the size is taken afresh from the extent.
    int ResetExtent();

    // Draws the stored presentation stretched over the logical rectangle, or, without one, a thin frame with
    // the type name inside.
    void Draw(DeviceContext& dc, const Rect& logicalRect) const;
    const std::string& GetTypeName() const { return m_presentation.typeName; }
    bool HasPresentation() const { return m_presentation.picture != nullptr; }

    void SetView(ItemView* view) { m_view = view; }
    void InvalidateItem();
    bool IsActiveInPlace() const { return false; }

private:
    std::vector<std::uint8_t> m_record;  // the stored bytes before the tail
    OlePresentation m_presentation;
    int m_page = 0;
    Point m_position;
    Size m_iconSize;
    Size m_contentSize;
    Size m_iconLastExtent;
    Size m_contentLastExtent;
    int m_drawAspect = kAspectContent;
    ItemView* m_view = nullptr;
};

// Items found in a run of stored OLE item sections (each section: the item tag, then the item's bytes up to
// its tail). The run is split where a tail is followed by the next item's tag or by the run's end; nothing
// when the run cannot be split that way (it is then kept whole).
std::optional<std::vector<std::unique_ptr<CRectItem>>> SplitItemRun(std::span<const std::uint8_t> run);
// The offset in kept trailer bytes where a run of OLE items begins that SplitItemRun splits to their end;
// nothing when there is none.
std::optional<std::size_t> FindItemRun(std::span<const std::uint8_t> kept);
