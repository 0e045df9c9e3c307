// The page window's block and clipboard commands: deletion, copy, move and overlay of the block by kind, and
// copy, cut and paste of the block, the selected page component or the clipboard's text. Every refusal goes
// through ShowCommandStatus.

#include <memory>
#include <optional>

#include "document/block_buffer.h"
#include "document/clipboard_exchange.h"
#include "document/text_box.h"
#include "document/zolt_doc.h"
#include "views/block_codes.h"
#include "views/main_view.h"
#include "views/page_command_frame.h"
#include "views/page_window_edit.h"

namespace {

// A line count of 0 or less leaves the document's block no kind.
void NormaliseBlock(CZOLTDoc& doc) {
    // Only the type changes; the block's other values are written back as they were.
    if (doc.Block().lineCount <= 0 && doc.Block().type != BLOCK_NONE) {
        BlockState block = doc.Block();
        block.type = BLOCK_NONE;
        doc.SetBlock(block);
    }
}

// The operation with the block that counts set to the type (0 keeps it): this document's block when it has
// one (own), else the block owner's, whose own type is put back afterwards.
template <class Operation>
void WithBlockTypeLent(CZOLTDoc& doc, CZOLTDoc& owner, bool own, int type, Operation operation) {
    // Read before the type is lent, since SetBlockType() overwrites it.
    const std::int8_t ownerType = owner.Block().type;
    if (type != 0) {
        owner.SetBlockType(type);
    }
    operation();
    // This document's own block keeps the lent type. For another owner only the type is put back,
    // into the block as it stands after the operation, so other changes made to it survive.
    if (!own && &owner != &doc) {
        {
            BlockState changedBlock = owner.Block();
            changedBlock.type = ownerType;
            owner.SetBlock(changedBlock);
        }
    }
}

// Where a copy or overlay of the block takes it from: this document's block when it has one (own), else the
// block owner's (null when no document has one).
struct BlockOrigin {
    bool own;
    // Can be null when own is false, so callers test it before use.
    CZOLTDoc* owner;
};

// The origin of the block for a copy or overlay in the view's document, whose empty block is cleared first;
// nothing, with the refusal shown, while the document has a temporary block.
std::optional<BlockOrigin> FindBlockOrigin(CMainView& view, CZOLTDoc& doc) {
    NormaliseBlock(doc);
    const BlockState& block = doc.Block();
    if (block.type == BLOCK_TEMP) {
        view.ShowCommandStatus(kTempBlockFirst);
        return std::nullopt;
    }
    const bool own = block.type != BLOCK_NONE;
    return BlockOrigin{own, own ? &doc : theBlockOwner};
}

// A copy of a page object through its stored form.
std::unique_ptr<CBaseCom> CloneObject(CBaseCom& object) {
    // Storing and loading gives an object independent of the source. The result can be null, which
    // PasteClip() checks.
    const std::vector<std::uint8_t> stored = StoreComObject(object);
    return LoadComObject(stored);
}

}  // namespace

// Kind 0 deletes the block as the type it has, any other kind sets the type first. The mode
// matters only for a rectangle.
void CMainView::DeleteBlock(int mode, int kind) {
    NormaliseBlock(m_doc);
    const BlockState& block = m_doc.Block();
    if (block.type == BLOCK_NONE) {
        return;
    }
    if (kind != 0) {
        m_doc.SetBlockType(kind);
    }
    RunWrapper([&](int& line, int& column) {
        if (block.type == BLOCK_CHAR || block.type == BLOCK_TEMP) {
            m_doc.DeleteCharBlock(line, column, 1);
        } else if (block.type == BLOCK_RECT) {
            m_doc.DeleteRectBlock(mode);
        } else if (block.type == BLOCK_LINE) {
            if (line > block.LastLine()) {
                line -= block.lineCount;
            }
            m_doc.DeleteLineBlock();
        }
        return 0;
    });
}

void CMainView::CopyBlockCommand(int kind) {
    const std::optional<BlockOrigin> origin = FindBlockOrigin(*this, m_doc);
    if (!origin) {
        return;
    }
    CZOLTDoc* owner = origin->owner;
    if (owner == nullptr || !owner->Block().HasBlock()) {
        ShowCommandStatus(kNoLastingBlock);
        return;
    }
    RunWrapper([&](int& line, int& column) {
        // CopyBlock() runs on this view's document even when the block belongs to another one; the
        // owner only has its type changed for the call.
        WithBlockTypeLent(m_doc, *owner, origin->own, kind, [&] { m_doc.CopyBlock(line, column); });
        return 0;
    });
}

void CMainView::OverlayCommand() {
    const std::optional<BlockOrigin> origin = FindBlockOrigin(*this, m_doc);
    if (!origin) {
        return;
    }
    CZOLTDoc* owner = origin->owner;
    const BlockState& block = m_doc.Block();
    int kind = owner != nullptr && owner->Block().HasBlock() ? owner->Block().type : BLOCK_NONE;
    // A one-line character block of this document covers the same cells as a rectangle, so it can
    // be overlaid as one.
    if (origin->own && kind >= BLOCK_CHAR &&
        (block.lineCount == 1 || (owner != nullptr && owner->Block().lineCount == 1))) {
        kind = BLOCK_RECT;
    }
    // Having no block at all also leads here, so the clipboard serves as the source. Past this
    // point the owner can't be null, because only an existing owner's block yields a rectangle.
    if (kind != BLOCK_RECT) {
        OverlayWithClip();
        return;
    }
    RunWrapper([&](int& line, int& column) {
        WithBlockTypeLent(m_doc, *owner, origin->own, BLOCK_RECT,
                          [&] { m_doc.OverlayCopyBlock(line, column); });
        return 0;
    });
}

void CMainView::OverlayWithClip() {
    // The clipboard has to be read into the buffer first, as the checks below judge the buffer's
    // type and size.
    if (m_doc.PasteFromClipboard() == 0 || theBlockBufferType == kBufferEmpty) {
        ShowCommandStatus(kClipboardEmpty);
        return;
    }
    // Besides a rectangle, a buffer of a higher type passes if it holds at most one line, since it
    // then has no line breaks to place.
    if (!(theBlockBufferType == kBufferRectangle ||
          (theBlockBufferType > kBufferRectangle && theBlockBuffer.size() <= 1))) {
        ShowCommandStatus(kClipboardNotRect);
        return;
    }
    if (m_doc.Block().type == BLOCK_TEMP) {
        ShowCommandStatus(kTempBlockFirst);
        return;
    }
    RunWrapper([&](int& line, int& column) {
        int lastColumn = 0;
        m_doc.OverlayBlock(line, column, BlockSource::Buffer, lastColumn);
        return 0;
    });
}

void CMainView::MoveBlockCommand(int kind) {
    NormaliseBlock(m_doc);
    const BlockState& block = m_doc.Block();
    if (block.type < BLOCK_LINE || block.type > BLOCK_CHAR) {
        ShowCommandStatus(kNothingToMove);
        return;
    }
    RunWrapper([&](int& line, int& column) {
        // Kind 4 is not a block type but asks for a rectangle moved by overlay; other non-zero
        // kinds set the type for an ordinary move.
        if (kind == 4) {
            m_doc.SetBlockType(BLOCK_RECT);
            m_doc.OverlayMoveBlock(line, column);
        } else {
            if (kind != 0) {
                m_doc.SetBlockType(kind);
            }
            m_doc.MoveBlock(line, column);
        }
        return 0;
    });
}

// A selected item comes first, then a selected component, then the text block. The kept object is
// freed and nulled at the start, so no later return leaves a dangling pointer.
void CMainView::CopyOrCut(int cut) {
    delete theClipboardObject;
    theClipboardObject = nullptr;
    theBlockBufferType = kBufferEmpty;
    if (m_pSelItem != nullptr) {
        CopyOrCutSelectedItem(cut);
        return;
    }
    if (m_pSelComponent == nullptr) {
        m_doc.CopyBlockToClipboard();
        if (cut != 0) {
            DeleteBlock(0, 0);
        }
        return;
    }
    // The copy is kept, and the component deleted on a cut, only once the clipboard has taken the
    // mark.
    if (m_doc.PutOnClipboard(kMarkPageObject) != 0) {
        // theClipboardObject owns the copy from here on, until the next CopyOrCut() deletes it.
        theClipboardObject = CloneObject(*m_pSelComponent).release();
        if (cut != 0) {
            DeleteSelectedComponent();
        }
    }
}

void CMainView::PasteClip() {
    // The clipboard holds only a mark for a page object; the object itself is in
    // theClipboardObject, so both are needed.
    if (m_doc.CanPaste(kPastePageObject) == 1 && theClipboardObject != nullptr) {
        // Pasting a fresh clone leaves the kept object in place for further pastes.
        std::unique_ptr<CBaseCom> clone = CloneObject(*theClipboardObject);
        if (!clone) {
            return;
        }
        const Point at = GetCaretItemPosition();
        clone->m_nPage = GetCaretItemPage();
        const Rect size = theClipboardObject->m_rect;
        // The size is kept and the corner moved: 300 by 200 at (100, 50) gives (100, 50, 400,
        // 250).
        clone->m_rect = {at.x, at.y, at.x + size.Width(), at.y + size.Height()};
        // The document owns the object now and clone is empty, so the steps below use the returned
        // reference.
        CBaseCom& added = m_doc.AddObject(std::move(clone));
        m_doc.BeginUndoGroup(m_nCaretLine, m_nCaretColumn);
        m_doc.RecordObjectInserted(added);
        m_doc.EndUndoGroup(m_nCaretLine, m_nCaretColumn);
        if ((theClipboardObject->m_dwFlags & 0x200) != 0 && added.IsTextBox()) {
            m_doc.LayoutTextBox(static_cast<CTextBox&>(added));
        }
        SelectComponent(&added);
        InvalidateComponent(added);
        return;
    }
    if (m_doc.CanPaste(kPastePlainText | kPasteTextBlock) == 0) {
        if (PasteClipItem() == 0) {
            ShowCommandStatus(kClipboardEmpty);
        }
        return;
    }
    if (m_doc.PasteFromClipboard() == 0 || theBlockBufferType == kBufferEmpty) {
        ShowCommandStatus(kClipboardEmpty);
        return;
    }
    const bool temp = m_doc.Block().type == BLOCK_TEMP;
    if (temp && theBlockBufferType <= kBufferRectangle) {
        ShowCommandStatus(kNoLinesOverTemp);
        return;
    }
    RunWrapper([&](int& line, int& column) {
        // The temporary block is removed in the same wrapper run as the insertion, so the pasted
        // text takes its place.
        if (temp) {
            m_doc.DeleteCharBlock(line, column, 0);
        }
        m_doc.InsertBlock(line, column, BlockSource::Buffer, true);
        return 0;
    });
}

// True means the code is a block command, even if the command was refused; false leaves it to the
// caller.
bool CMainView::RunPageBlockCode(CommandCode code, PageCommandFrame& frame) {
    const std::optional<BlockCode> block = FindBlockCode(code);
    if (!block) {
        return false;
    }
    switch (block->command) {
        case BlockCommand::Delete:
            DeleteBlock(block->mode, block->kind);
            break;
        case BlockCommand::Copy:
            CopyBlockCommand(block->kind);
            break;
        case BlockCommand::Move:
            MoveBlockCommand(block->kind);
            break;
        case BlockCommand::Overlay:
            OverlayCommand();
            break;
        case BlockCommand::OverlayClipboard:
            OverlayWithClip();
            break;
        case BlockCommand::CopyToClipboard:
            // Only a plain copy clears dropBlock; the other commands leave it as the frame had it.
            frame.dropBlock = false;
            CopyOrCut(0);
            break;
        case BlockCommand::CutToClipboard:
            CopyOrCut(1);
            break;
        case BlockCommand::Paste:
            PasteClip();
            break;
    }
    return true;
}
