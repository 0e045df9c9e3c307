// The text window's block and clipboard commands: deleting, clearing and erasing blocks, the clipboard,
// copying, moving and overlaying the block at the caret, and table rules from a rectangle block. Each checks
// what the window sees and what block exists, refuses on the status line with a beep, or runs one document
// operation in the edit shape.

#include "document/block_buffer.h"
#include "document/status_message.h"
#include "document/table_services.h"
#include "platform/api/beep.h"
#include "views/block_codes.h"
#include "views/text_window_edit.h"

namespace {

// "视窗中看不见所定义的块,所以不能删除"
constexpr char kBlockNotVisible[] =
    "\xCA\xD3\xB4\xB0\xD6\xD0\xBF\xB4\xB2\xBB\xBC\xFB\xCB\xF9\xB6\xA8\xD2\xE5\xB5\xC4\xBF\xE9,"
    "\xCB\xF9\xD2\xD4"
    "\xB2\xBB\xC4\xDC\xC9\xBE\xB3\xFD";
// "当前文档中没有定义矩形块,所以不能产生表格线"
constexpr char kNoRectForRules[] =
    "\xB5\xB1\xC7\xB0\xCE\xC4\xB5\xB5\xD6\xD0\xC3\xBB\xD3\xD0\xB6\xA8\xD2\xE5\xBE\xD8\xD0\xCE\xBF\xE9,"
    "\xCB\xF9"
    "\xD2\xD4\xB2\xBB\xC4\xDC\xB2\xFA\xC9\xFA\xB1\xED\xB8\xF1\xCF\xDF";

// The block the copy commands take: this document's, else the block owner's; null when neither has one.
CZOLTDoc* CopySource(CZOLTDoc& doc) {
    // This document's own block wins; the block owner is asked only when there is none here.
    if (doc.Block().HasBlock()) {
        return &doc;
    }
    if (theBlockOwner != nullptr && theBlockOwner->Block().HasBlock()) {
        return theBlockOwner;
    }
    return nullptr;
}

bool HasTempBlock(const CZOLTDoc& doc) {
    return doc.Block().HasBlock() && doc.Block().type == BLOCK_TEMP;
}

// A block whose line count says there is none is no block: its type becomes 0 before a handler looks at it.
void ForgetEmptyBlock(CZOLTDoc& doc) {
    if (doc.Block().lineCount <= 0) {
        {
            // The state is changed in a copy and handed back through SetBlock, so the other fields
            // keep their values.
            BlockState changedBlock = doc.Block();
            changedBlock.type = BLOCK_NONE;
            doc.SetBlock(changedBlock);
        }
    }
}

}  // namespace

void CZOLTView::PostViewMessage(std::string_view text) {
    m_doc.PostStatusMessage(text);
}

// Answers 1 when there is no block, so a caller that refuses on 0 must test for a missing block
// itself, as DeleteBlock and DrawBlockRules do.
int CZOLTView::IsBlockVisible() const {
    if (!m_doc.Block().HasBlock()) {
        return 1;
    }
    return m_doc.BlockShown();
}

// A missing block ends the command silently, a hidden one with a message. A nonzero forcedType
// replaces the block's type and so selects the kind of deletion; mode matters for rectangles only.
void CZOLTView::DeleteBlock(int mode, int forcedType) {
    ForgetEmptyBlock(m_doc);
    if (!m_doc.Block().HasBlock()) {
        return;
    }
    if (IsBlockVisible() == 0) {
        PostViewMessage(kBlockNotVisible);
        return;
    }
    // Comes after the refusals, so a refused command leaves the block's type as it was.
    if (forcedType != 0) {
        m_doc.SetBlockType(forcedType);
    }
    RunEdit([&](int& line, int& caret) {
        const BlockState& b = m_doc.Block();
        switch (b.type) {
            case BLOCK_CHAR:
            case BLOCK_TEMP:
                m_doc.DeleteCharBlock(line, caret, 1);
                break;
            case BLOCK_RECT:
                m_doc.DeleteRectBlock(mode);
                break;
            default:
                // The caret keeps its text line when the lines above it go.
                if (line > b.LastLine()) {
                    line -= b.lineCount;
                }
                m_doc.DeleteLineBlock();
                break;
        }
        return 0;
    });
}

void CZOLTView::CopyToClipboard() {
    m_doc.CopyBlockToClipboard();
}

void CZOLTView::CutToClipboard() {
    // The copy has to come before the deletion takes the text away. If DeleteBlock refuses because
    // the block is out of sight, the text stays and the copy has already been made.
    m_doc.CopyBlockToClipboard();
    DeleteBlock(0, 0);
}

void CZOLTView::PasteClipboard() {
    ForgetEmptyBlock(m_doc);
    // The buffer type is looked at only after PasteFromClipboard has reported success.
    if (m_doc.PasteFromClipboard() == 0 || theBlockBufferType == kBufferEmpty) {
        PostViewMessage(kClipboardEmpty);
        return;
    }
    const bool temp = HasTempBlock(m_doc);
    // Whole lines and rectangles cannot replace a temporary block; this is settled before the edit
    // starts, so the block is still there after the refusal.
    if (temp && (theBlockBufferType == kBufferLines || theBlockBufferType == kBufferRectangle)) {
        PostViewMessage(kNoLinesOverTemp);
        return;
    }
    RunEdit([&](int& line, int& caret) {
        if (temp) {
            // The temporary block is replaced by the pasted text. Deletion and insertion share one
            // RunEdit, and the insertion uses line and caret as they stand after the deletion.
            m_doc.DeleteCharBlock(line, caret, 0);
        }
        return m_doc.InsertBlock(line, caret, BlockSource::Buffer, true);
    });
}

void CZOLTView::OverlayClipboard() {
    ForgetEmptyBlock(m_doc);
    if (m_doc.PasteFromClipboard() == 0 || theBlockBufferType == kBufferEmpty) {
        PostViewMessage(kClipboardEmpty);
        return;
    }
    // Characters or cell text with at most one buffer entry pass as a rectangle one line high;
    // with two entries the command is refused.
    const bool oneLineOfCharacters =
        (theBlockBufferType == kBufferCharacters || theBlockBufferType == kBufferCellText) &&
        theBlockBuffer.size() <= 1;
    if (theBlockBufferType != kBufferRectangle && !oneLineOfCharacters) {
        PostViewMessage(kClipboardNotRect);
        return;
    }
    if (HasTempBlock(m_doc)) {
        PostViewMessage(kTempBlockFirst);
        return;
    }
    RunEdit([&](int& line, int& caret) {
        // OverlayBlock asks for this variable, but its value is not used here.
        int last = 0;
        return m_doc.OverlayBlock(line, caret, BlockSource::Buffer, last);
    });
}

void CZOLTView::CopyBlockHere(int type) {
    ForgetEmptyBlock(m_doc);
    // Tested before CopySource, which would otherwise accept a temporary block as this document's
    // own.
    if (HasTempBlock(m_doc)) {
        PostViewMessage(kTempBlockFirst);
        return;
    }
    CZOLTDoc* source = CopySource(m_doc);
    if (source == nullptr) {
        PostViewMessage(kNoLastingBlock);
        return;
    }
    RunEdit([&](int& line, int& caret) {
        // The source block takes the requested type for the copy. Another document gets its
        // earlier type back afterwards, while a block of this document keeps the new one.
        const int before = source->SetBlockType(type);
        const int result = m_doc.CopyBlock(line, caret);
        if (source != &m_doc) {
            source->SetBlockType(before);
        }
        return result;
    });
}

// Overlays a rectangle block directly and leaves every other case, a missing source included, to
// OverlayClipboard.
void CZOLTView::OverlayCopyHere() {
    ForgetEmptyBlock(m_doc);
    if (HasTempBlock(m_doc)) {
        PostViewMessage(kTempBlockFirst);
        return;
    }
    CZOLTDoc* source = CopySource(m_doc);
    int type = source != nullptr ? source->Block().type : BLOCK_NONE;
    const bool ownBlock = m_doc.Block().HasBlock();
    const bool oneLine = (ownBlock && m_doc.Block().lineCount == 1) ||
                         (theBlockOwner != nullptr && theBlockOwner->Block().HasBlock() &&
                          theBlockOwner->Block().lineCount == 1);
    // A character block of this document that lies on one line covers a plain strip of columns, so
    // it can be overlaid as a rectangle.
    if (type == BLOCK_CHAR && ownBlock && oneLine) {
        type = BLOCK_RECT;
    }
    // Past this test source is not null: without a source the type is BLOCK_NONE and the function
    // returns here.
    if (type != BLOCK_RECT) {
        OverlayClipboard();
        return;
    }
    RunEdit([&](int& line, int& caret) {
        const int before = source->SetBlockType(BLOCK_RECT);
        const int result = m_doc.OverlayCopyBlock(line, caret);
        // As in CopyBlockHere, only a foreign document's block type is put back.
        if (source != &m_doc) {
            source->SetBlockType(before);
        }
        return result;
    });
}

void CZOLTView::MoveBlockHere(int type) {
    ForgetEmptyBlock(m_doc);
    const BlockState& b = m_doc.Block();
    // Only this document's own block can be moved; the block owner is not asked. The range test
    // relies on the numeric order of the block type constants.
    if (!b.HasBlock() || b.type < BLOCK_LINE || b.type > BLOCK_CHAR) {
        PostViewMessage(kNothingToMove);
        return;
    }
    RunEdit([&](int& line, int& caret) {
        // BLOCK_TEMP as the argument does not name a block type here but selects the overlaying
        // move, which works on a rectangle. In both branches the block keeps the type it is given.
        if (type == BLOCK_TEMP) {
            m_doc.SetBlockType(BLOCK_RECT);
            return m_doc.OverlayMoveBlock(line, caret);
        }
        m_doc.SetBlockType(type);
        return m_doc.MoveBlock(line, caret);
    });
}

void CZOLTView::DrawBlockRules() {
    ForgetEmptyBlock(m_doc);
    if (!m_doc.Block().HasBlock() || m_doc.Block().type != BLOCK_RECT) {
        PostViewMessage(kNoRectForRules);
        return;
    }
    if (IsBlockVisible() == 0) {
        PostViewMessage(kBlockNotVisible);
        return;
    }
    const auto& draw = theTableServices().drawRulesFromBlock;
    // Tested before RunEdit, so that no edit is started when there is nothing to draw with.
    if (!draw) {
        // The table tools draw the rules; until they are installed the command changes nothing.
        Beep(kStatusBeepFrequency, kStatusBeepDuration);
        return;
    }
    RunEdit([&](int& line, int& caret) {
        const int result = draw(m_doc, line, caret, 0, 0, 0);
        // This result also switches the display of codes on; like the others, it is still passed
        // on to RunEdit.
        if (result == 9) {
            m_doc.SetShowCodes(1);
        }
        return result;
    });
}
