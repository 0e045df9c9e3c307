/*
 * Keeps a text box's margins and lines, and the layout data built over them. Storing and loading
 * go through one routine, which runs the base class part first, then the margins, then the lines
 * as a string array. The state block is held by handle from construction to destruction, while a
 * layout reset only empties it.
 */
#include "document/text_box.h"

#include <string>
#include <vector>

#include "textlib/archive_helpers.h"
#include "textlib/line_limit.h"

CTextBox::CTextBox()
    : m_hStates(theDataManager().NewHandle(0)), m_attrNodes(std::make_unique<AttrNodeList>()) {
    m_dwFlags |= COMFLAG_TEXTBOX;
}

CTextBox::~CTextBox() {
    theDataManager().Release(m_hStates);
}

void CTextBox::Serialize(Archive& archive) {
    CRectCom::Serialize(archive);
    if (archive.IsStoring()) {
        archive << m_margins.left << m_margins.top << m_margins.right << m_margins.bottom;
        std::vector<std::string> lines;
        lines.reserve(static_cast<std::size_t>(m_lines.GetSize()));
        for (int i = 0; i < m_lines.GetSize(); ++i) {
            lines.emplace_back(m_lines.GetAt(i));
        }
        SerializeStringArray(lines, archive);
        return;
    }
    // Must read in the order the storing branch writes, or all that follows shifts.
    archive >> m_margins.left >> m_margins.top >> m_margins.right >> m_margins.bottom;
    std::vector<std::string> lines;
    SerializeStringArray(lines, archive);
    CLineArray read;
    read.Reserve(static_cast<int>(lines.size()));
    for (std::string& line : lines) {
        // The first byte stands apart from the text, so the limit is one more than kMaxLineText.
        if (line.size() > 1 + kMaxLineText) {
            std::string cut = line.substr(0, 1);
            AppendWithinLimit(cut, std::string_view(line).substr(1), 1 + kMaxLineText);
            line = std::move(cut);
        }
        read.Add(line);
    }
    read.ResetChangeRange();
    // Replaced only after every line is read, so an exception before this keeps the old lines.
    m_lines = std::move(read);
}

void CTextBox::ClampMargins() {
    const Rect r = m_rect.Normalized();
    auto clamp = [](int extent, int& low, int& high) {
        // With an extent of kComMinExtent + 10 and margins 8 and 6, both become 5; below
        // kComMinExtent both become 0.
        if (extent < low + high + kComMinExtent) {
            const int margin = extent - kComMinExtent < 0 ? 0 : (extent - kComMinExtent) / 2;
            low = margin;
            high = margin;
        }
    };
    clamp(r.Width(), m_margins.left, m_margins.right);
    clamp(r.Height(), m_margins.top, m_margins.bottom);
}

Rect CTextBox::GetInnerRect() const {
    return {m_rect.left + m_margins.left, m_rect.top + m_margins.top, m_rect.right - m_margins.right,
            m_rect.bottom - m_margins.bottom};
}

void CTextBox::ResetLayout() {
    m_layout.Clear();
    States().Truncate(0);
    m_attrNodes = std::make_unique<AttrNodeList>();
}
