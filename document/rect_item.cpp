/*
 * Reads, resizes, draws and writes back embedded objects whose record bytes are kept as they came,
 * followed by a fixed tail of page, position and sizes. FindItemRun locates a run of items,
 * SplitItemRun cuts it at the item ends, and FromStoredBytes parses each piece; StoredBytes
 * reverses that parsing. Sizes and last extents exist once for the icon aspect and once for the
 * content aspect, and m_drawAspect selects the pair in use. UpdateExtent derives the item size
 * from the extent of the stored presentation.
 */
#include "document/rect_item.h"

#include <algorithm>

#include "document/document_trailer.h"
#include "formatter/byte_reader.h"
#include "formatter/compound_file.h"
#include "platform/api/gbk_codec.h"

namespace {

// Appends the low byte first: 0x12345678 becomes 78 56 34 12.
void PutU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    }
}

bool IsItemTagAt(std::span<const std::uint8_t> bytes, std::size_t at) {
    ByteReader r(bytes);
    return r.Has(at, 4) && r.U32(at) == TAG_OLE_ITEM;
}

// The end of the item starting at `start` (just after its tag): the end of the first tail that is followed
// by another item's tag or by the end of the run.
std::optional<std::size_t> ItemEnd(std::span<const std::uint8_t> run, std::size_t start) {
    for (std::size_t at = start; at + CRectItem::kTailSize <= run.size(); ++at) {
        // These are the two bytes of kTailTag, low byte first. Object data may contain the same
        // pair, so a candidate at 100 counts only if offset 146 is the end of the run or holds
        // another item tag; otherwise the scan moves on by one byte.
        if (run[at] != 0x00 || run[at + 1] != 0x55) {
            continue;
        }
        const std::size_t end = at + CRectItem::kTailSize;
        if (end == run.size() || IsItemTagAt(run, end)) {
            return end;
        }
    }
    return std::nullopt;
}

// The compound file inside an item's record: its bytes from the signature on.
std::span<const std::uint8_t> FindStorage(std::span<const std::uint8_t> record) {
    // The first signature found wins. The result is a view into the record, empty when there is no
    // signature.
    for (std::size_t at = 0; at + CompoundFile::kSignatureSize <= record.size(); ++at) {
        if (CompoundFile::HasSignature(record.subspan(at))) {
            return record.subspan(at);
        }
    }
    return {};
}

}  // namespace

std::unique_ptr<CRectItem> CRectItem::FromStoredBytes(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < kTailSize) {
        return nullptr;
    }
    const std::size_t tail = bytes.size() - kTailSize;
    ByteReader r(bytes);
    if (r.U16(tail) != kTailTag) {
        return nullptr;
    }
    auto item = std::make_unique<CRectItem>();
    item->m_record.assign(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(tail));
    // Offsets count from the tail tag: the page is at 2 and the five pairs start at 6, which ends
    // the tail at 6 + 5 * 8 = 46. StoredBytes must keep the same layout.
    item->m_page = r.I32(tail + 2);
    item->m_position = {r.I32(tail + 6), r.I32(tail + 10)};
    item->m_iconSize = {r.I32(tail + 14), r.I32(tail + 18)};
    item->m_iconLastExtent = {r.I32(tail + 22), r.I32(tail + 26)};
    item->m_contentSize = {r.I32(tail + 30), r.I32(tail + 34)};
    item->m_contentLastExtent = {r.I32(tail + 38), r.I32(tail + 42)};
    // Needs m_record to be filled already, since the storage is searched for in the item's own
    // copy.
    item->m_presentation = ReadOlePresentation(FindStorage(item->m_record));
    return item;
}

std::vector<std::uint8_t> CRectItem::StoredBytes() const {
    std::vector<std::uint8_t> out = m_record;
    out.push_back(static_cast<std::uint8_t>(kTailTag));
    out.push_back(static_cast<std::uint8_t>(kTailTag >> 8));
    PutU32(out, static_cast<std::uint32_t>(m_page));
    // The order is that of the file, not of the member declarations: each aspect's size is
    // followed by its last extent. The position is wrapped as a Size only to pass through the same
    // loop.
    for (const Size s : {Size{m_position.x, m_position.y}, m_iconSize, m_iconLastExtent, m_contentSize,
                         m_contentLastExtent}) {
        PutU32(out, static_cast<std::uint32_t>(s.cx));
        PutU32(out, static_cast<std::uint32_t>(s.cy));
    }
    return out;
}

void CRectItem::SetItemSize(int cx, int cy) {
    (m_drawAspect == kAspectIcon ? m_iconSize : m_contentSize) = {cx, cy};
}

void CRectItem::SetLastExtent(int cx, int cy) {
    (m_drawAspect == kAspectIcon ? m_iconLastExtent : m_contentLastExtent) = {cx, cy};
}

Rect CRectItem::GetItemRect() const {
    const Size size = GetItemSize();
    return {m_position.x, m_position.y, m_position.x + size.cx, m_position.y + size.cy};
}

void CRectItem::SetItemRect(const Rect& rect) {
    m_position = {rect.left, rect.top};
    SetItemSize(rect.Width(), rect.Height());
}

void CRectItem::MoveToPage(int page, const Rect& rect) {
    // The view is told once while the item still has its old page and rectangle and again with the
    // new ones, so both places can be repainted.
    InvalidateItem();
    m_page = page;
    SetItemRect(rect);
    InvalidateItem();
}

void CRectItem::InvalidateItem() {
    if (m_view != nullptr) {
        m_view->InvalidateItem(*this);
    }
}

std::optional<Size> CRectItem::GetExtent() const {
    if (m_presentation.extent.cx <= 0 || m_presentation.extent.cy <= 0) {
        return std::nullopt;
    }
    return m_presentation.extent;
}

// A first extent of 5000 by 3000 sets the size to 500 by 300. If the item has since been resized
// to 250 by 300 and the extent becomes 6000 by 3000, the width becomes 250 * 6000 / 5000 = 300 and
// the height stays 300.
int CRectItem::UpdateExtent() {
    const std::optional<Size> extent = GetExtent();
    if (!extent) {
        return 0;
    }
    InvalidateItem();
    const Size last = GetLastExtent();
    if (*extent == last) {
        return 0;
    }
    const Size size = GetItemSize();
    if (last.cx == 0 && last.cy == 0) {
        SetItemSize(extent->cx / 10, extent->cy / 10);
    } else if (!IsActiveInPlace()) {
        // A side never seen before takes the new extent as a first one.
        SetItemSize(last.cx ? MulDiv(size.cx, extent->cx, last.cx) : extent->cx / 10,
                    last.cy ? MulDiv(size.cy, extent->cy, last.cy) : extent->cy / 10);
    }
    SetLastExtent(extent->cx, extent->cy);
    InvalidateItem();
    return 1;
}

int CRectItem::ResetExtent() {
    InvalidateItem();
    // A zero last extent sends UpdateExtent down its first-extent branch, which drops earlier
    // scaling. Without a usable extent the size stays as it was, but the last extent remains
    // cleared.
    SetLastExtent(0, 0);
    return UpdateExtent();
}

void CRectItem::Draw(DeviceContext& dc, const Rect& logicalRect) const {
    // Converted before UseDevicePixels changes the mapping, because logicalRect is meant for the
    // mapping the caller set up.
    const Rect device = dc.LPtoDP(logicalRect).Normalized();
    if (device.IsEmpty()) {
        return;
    }
    const int saved = UseDevicePixels(dc);
    bool drawn = false;
    if (m_presentation.picture) {
        const Size natural = m_presentation.picture->NaturalSize();
        drawn = m_presentation.picture->Render(dc, device, Rect{0, 0, natural.cx, natural.cy});
    }
    // Reached both without a picture and when the picture fails to render.
    if (!drawn) {
        dc.SelectPen(Pen{PenStyle::Solid, 1, MakeRgb(128, 128, 128)});
        dc.SelectBrush(Brush::MakeNull());
        dc.Rectangle(device);
        if (!m_presentation.typeName.empty()) {
            // Keeps a long type name inside the frame; RestoreDC lifts the clip again.
            dc.IntersectClipRect(device);
            dc.SetBkMode(BkMode::Transparent);
            dc.SetTextColor(MakeRgb(96, 96, 96));
            dc.TextOut(device.left + 4, device.top + 4, m_presentation.typeName);
        }
    }
    dc.RestoreDC(saved);
}

// All or nothing: one piece that does not parse discards the items already built. An empty run
// gives an empty list, not a failure.
std::optional<std::vector<std::unique_ptr<CRectItem>>> SplitItemRun(std::span<const std::uint8_t> run) {
    std::vector<std::unique_ptr<CRectItem>> items;
    std::size_t at = 0;
    while (at < run.size()) {
        if (!IsItemTagAt(run, at)) {
            return std::nullopt;
        }
        const std::optional<std::size_t> end = ItemEnd(run, at + 4);
        if (!end) {
            return std::nullopt;
        }
        // The piece excludes the tag and includes the tail: an item at 0 that ends at 150 passes
        // 146 bytes from offset 4.
        std::unique_ptr<CRectItem> item = CRectItem::FromStoredBytes(run.subspan(at + 4, *end - at - 4));
        if (!item) {
            return std::nullopt;
        }
        items.push_back(std::move(item));
        at = *end;
    }
    return items;
}

std::optional<std::size_t> FindItemRun(std::span<const std::uint8_t> kept) {
    // The first item of a trailer names its class in full: the tag, then WORD 0xFFFF, the schema 0 and the
    // nine letters of "CRectItem".
    static constexpr std::uint8_t kFirstItem[] = {0x31, 0x4C, 0x5A, 0x00, 0xFF, 0xFF, 0x00, 0x00, 0x09, 0x00,
                                                  'C',  'R',  'e',  'c',  't',  'I',  't',  'e',  'm'};
    for (std::size_t at = 0; at + sizeof kFirstItem <= kept.size(); ++at) {
        // Matching the class name is not enough; the rest of the bytes must also split cleanly to
        // the end, or the search goes on. The items built by this trial are dropped.
        if (std::equal(std::begin(kFirstItem), std::end(kFirstItem), kept.begin() + static_cast<std::ptrdiff_t>(at)) &&
            SplitItemRun(kept.subspan(at))) {
            return at;
        }
    }
    return std::nullopt;
}
