// CTextBox: a framed rectangle holding lines of document text, laid out on their own inside the box's
// margins. The lines are in the document's line form (a line-kind byte, then the text with its code
// characters); their layout lives in the box and is rebuilt by CZOLTDoc::LayoutTextBox, never stored.
#pragma once

#include "document/line_array.h"
#include "document/line_layout.h"
#include "document/rect_com.h"
#include "document/state_record_block.h"
#include "formatter/attr_node_list.h"
#include "textlib/block_store.h"

class CTextBox : public CRectCom {
public:
    static const SerializableClass theClass;
    static constexpr int kDefaultMargin = 10;

    CTextBox();
    ~CTextBox() override;
    CTextBox(const CTextBox&) = delete;
    CTextBox& operator=(const CTextBox&) = delete;

    const SerializableClass* GetClass() const override { return &theClass; }
    // The CRectCom form, the margins as four 32-bit values, the lines as a string array. A stored line
    // whose text passes the line limit is cut at a whole character.
    void Serialize(Archive& archive) override;
    bool IsTextBox() const override { return true; }

    // Keeps the margins inside the box: when width < left + right margin + 20 both become (width - 20) / 2
    // (0 when negative); the same for the height with top and bottom.
    void ClampMargins();
    // The rectangle less the margins: where the lines are placed.
    Rect GetInnerRect() const;
    // Empties the layout and the state-record block and starts a new attribute-node list.
    void ResetLayout();

    StateRecordBlock States() const { return StateRecordBlock(m_hStates); }

    CLineArray m_lines;
    // The box's own block in theDataManager() for the state-change records of its layout.
    BlockHandle m_hStates = 0;
    LineLayout m_layout;
    std::unique_ptr<AttrNodeList> m_attrNodes;
    // Left, top, right, bottom.
    Rect m_margins{kDefaultMargin, kDefaultMargin, kDefaultMargin, kDefaultMargin};
};
