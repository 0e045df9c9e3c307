/*
 * Copies a document's block into the process-wide buffer and hands block lines back in one form,
 * whether they come from that buffer or straight from a document. A copy clears the buffer, cuts
 * the block line by line and, for text inside one table column, works the paragraph ends out
 * again. The buffer and its type are shared by the documents, so a new copy replaces the last one.
 * Buffer kinds and block types are separate numberings, so a type has meaning only together with
 * the source it was read from.
 */
#include "document/block_buffer.h"

#include <algorithm>
#include <vector>

#include "document/zolt_doc.h"
#include "textlib/char_class.h"
#include "textlib/display_width.h"
#include "textlib/line_break.h"
#include "textlib/line_limit.h"

namespace {

// The smallest indent of a cell block's lines when none of them has text.
constexpr int kNoCellIndent = 201;

}  // namespace

std::vector<std::string> theBlockBuffer;
int theBlockBufferType = kBufferEmpty;
CBaseCom* theClipboardObject = nullptr;

void CZOLTDoc::ClearBlockBuffer() {
    theBlockBuffer.clear();
    theBlockBufferType = kBufferEmpty;
}

int CZOLTDoc::GetSourceBlockType(BlockSource source) const {
    if (source == BlockSource::Buffer) {
        return theBlockBufferType;
    }
    // A block without lines counts as no block, whatever type it still carries.
    return m_block.lineCount <= 0 ? BLOCK_NONE : m_block.type;
}

int CZOLTDoc::GetSourceBlockLastIndex(BlockSource source) const {
    if (source == BlockSource::Buffer) {
        return static_cast<int>(theBlockBuffer.size()) - 1;
    }
    // With no lines this gives -1, as an empty buffer does, so loops up to the last index do not
    // run.
    return m_block.lineCount - 1;
}

// Cuts line k of the block, counted from the block's first line. The bounds are clipped to the
// text, so a line that ends before the block starts yields no text after its kind byte.
std::string CZOLTDoc::BlockBufferLine(int k) const {
    const int line = m_block.startLine + k;
    const std::string_view text = TextOf(line);
    const char kind = LineExists(line) ? m_lines.GetAt(line)[0] : static_cast<char>(LINE_HARD);
    std::string out(1, kind);
    switch (m_block.type) {
        case BLOCK_LINE:
            out.append(text);
            break;
        case BLOCK_RECT: {
            int right = 0;
            int left = GetBlockColumns(right);
            GetRectBlockColumns(k, left, right);
            out[0] = static_cast<char>(LINE_HARD);
            if (left < static_cast<int>(text.size())) {
                out.append(text.substr(
                    static_cast<std::size_t>(left),
                    static_cast<std::size_t>(std::min(right, static_cast<int>(text.size())) - left)));
            }
            // The extra 1 is the kind byte. A rectangle from 4 to 10 over a line with 7 bytes of
            // text takes 3 bytes and is filled up to 6 blanks and text together, size 7.
            out.resize(static_cast<std::size_t>(std::max(right - left, 0)) + 1, ' ');
            break;
        }
        default: {
            int start = 0;
            int end = 0;
            int cellColumn = -1;
            GetCharBlockExtent(k, start, end, cellColumn);
            if (start < static_cast<int>(text.size())) {
                out.append(text.substr(
                    static_cast<std::size_t>(start),
                    static_cast<std::size_t>(std::min(end, static_cast<int>(text.size())) - start)));
            }
            // Text cut from a table cell drops the blanks that fill the cell and starts out as a
            // hard line; a copy to the buffer then decides its real paragraph end.
            if (cellColumn > 0) {
                TrimTrailingBlanks(out);
                out[0] = static_cast<char>(LINE_HARD);
            }
            break;
        }
    }
    return out;
}

int CZOLTDoc::CopyBlockToBuffer() {
    ClearBlockBuffer();
    if (!m_block.HasBlock()) {
        return 0;
    }
    int kind = kBufferLines;
    if (m_block.type == BLOCK_RECT) {
        kind = kBufferRectangle;
    } else if (m_block.type == BLOCK_CHAR || m_block.type == BLOCK_TEMP) {
        int cellColumn = 0;
        kind = IsBlockInCellColumn(cellColumn) != 0 ? kBufferCellText : kBufferCharacters;
    }
    for (int k = 0; k < m_block.lineCount; ++k) {
        theBlockBuffer.push_back(BlockBufferLine(k));
    }
    // Has to wait until every row is in the buffer, because it overwrites the kind bytes of the
    // stored rows.
    if (kind == kBufferCellText) {
        RebuildCellParagraphEnds();
    }
    // A single line with nothing after its kind byte counts as empty. The line itself stays in the
    // vector, so the type is what tells whether there is something to paste.
    const bool empty =
        theBlockBuffer.empty() || (theBlockBuffer.size() == 1 && theBlockBuffer[0].size() <= 1);
    theBlockBufferType = empty ? kBufferEmpty : kind;
    return theBlockBufferType != kBufferEmpty ? 1 : 0;
}

// An index outside the source gives an empty hard line. Rectangle rows keep their padding, while
// lines of the other kinds are tidied according to their place in the block.
std::string CZOLTDoc::GetBlockLine(const CZOLTDoc& source, int index, BlockSource from) {
    const int kind = source.GetSourceBlockType(from);
    std::string line;
    if (from == BlockSource::Buffer) {
        if (index < 0 || index >= static_cast<int>(theBlockBuffer.size())) {
            return std::string(1, static_cast<char>(LINE_HARD));
        }
        line = theBlockBuffer[static_cast<std::size_t>(index)];
    } else {
        if (index < 0 || index >= source.m_block.lineCount) {
            return std::string(1, static_cast<char>(LINE_HARD));
        }
        line = source.BlockBufferLine(index);
    }
    const int last = source.GetSourceBlockLastIndex(from);
    const bool characters = from == BlockSource::Buffer
                                ? (kind == kBufferCharacters || kind == kBufferCellText)
                                : (kind == BLOCK_CHAR || kind == BLOCK_TEMP);
    const bool lines = from == BlockSource::Buffer ? kind == kBufferLines : kind == BLOCK_LINE;
    if (characters) {
        // Starts after the kind byte, so that a kind value is never taken for a soft space.
        line.erase(std::remove(line.begin() + 1, line.end(), static_cast<char>(SOFT_SPACE)), line.end());
        if (index == last) {
            // The last piece of running text does not end its paragraph, so it is marked soft and
            // keeps its trailing blanks; the first piece keeps its blanks too.
            line[0] = static_cast<char>(LINE_SOFT);
        } else if (index > 0) {
            TrimTrailingBlanks(line);
        }
    } else if (lines) {
        TrimTrailingBlanks(line);
    }
    // The limit counts text alone, hence one more for the kind byte.
    if (line.size() > kMaxLineText + 1) {
        line.resize(kMaxLineText + 1);
    }
    return line;
}

// A row goes on into the next one if its cell text leaves at most one byte free and the next row
// is indented by no more than 2 beyond the smallest indent. With indents 5, 3, 3 a full first row
// becomes soft; were the second indent 6 with a 3 elsewhere, it would start a new paragraph and
// the first row would stay hard.
void CZOLTDoc::RebuildCellParagraphEnds() {
    int cellColumn = 0;
    IsBlockInCellColumn(cellColumn);
    const int count = static_cast<int>(theBlockBuffer.size());
    std::vector<int> indents(static_cast<std::size_t>(count));
    int smallest = kNoCellIndent;
    for (int k = 0; k < count; ++k) {
        int column = cellColumn + 1;
        int length = 0;
        int start = 0;
        int width = 0;
        const int indent = GetTextIndent(m_block.startLine + k, column, length, start, width);
        indents[static_cast<std::size_t>(k)] = indent;
        // Rows with indent 0 do not count, so if no row has a positive indent the start value
        // stays and every row ends hard.
        if (indent > 0) {
            smallest = std::min(smallest, indent);
        }
    }
    for (int k = 0; k < count; ++k) {
        const std::string_view text = TextOf(m_block.startLine + k);
        int start = 0;
        int length = 0;
        GetCellAt(text, cellColumn + 1, start, length);
        // Measured on the whole cell in the document, since the buffered piece may start or stop
        // in mid-cell and has lost its blanks. The start is clamped because substr throws beyond
        // the end of the text.
        const int trailing =
            length -
            GetTrimmedLengthN(text.substr(std::min(static_cast<std::size_t>(start), text.size())), length);
        const int next = k + 1 < count ? indents[static_cast<std::size_t>(k) + 1] : 0;
        const bool goesOn = trailing <= 1 && smallest < kNoCellIndent && next > 0 && next <= smallest + 2;
        theBlockBuffer[static_cast<std::size_t>(k)][0] = static_cast<char>(goesOn ? LINE_SOFT : LINE_HARD);
    }
}
