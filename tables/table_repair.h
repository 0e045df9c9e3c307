#pragma once
// Correct-BG: tables whose rule lines and rows were wrapped onto several text lines are joined back into
// whole lines, and each row's cells are fitted again under the columns of the line above it.
//
// Each operation runs inside the caller's undo group and edits only through the document's text primitives.
// Lines are indexes, columns byte offsets into a line's text.

#include <cstdint>
#include <string>
#include <vector>

class CZOLTDoc;

// A horizontal rule spread over one or more lines: where its first character stands, where it ends (the end
// column is the byte just past the region), 2 bytes for each of its box-drawing characters, and how many
// rules stand side by side in it.
struct RuleRegion {
    int startLine = 0;
    int startColumn = 0;
    int endLine = 0;
    int endColumn = 0;
    int segments = 0;
    int width = 0;
};

// Results of FindRuleRegion.
inline constexpr int kNoRuleRegion = -1;
inline constexpr int kRuleRegionFound = 0;
inline constexpr int kRuleRegionAfterBox = 1;  // a box-drawing character stands before it on its first line

// Results of the joins besides a length.
inline constexpr int kNoTableLine = -1;   // nothing more belongs to the table
inline constexpr int kJoinWouldCut = -2;  // the joined line would lose bytes at a line limit: not joined

// Scans from region.startLine and region.startColumn on, across line ends, for the next rule region; on
// success region holds it. A region ends at the first line end after its last rule closed, or at a vertical
// character or a rule of another kind that follows it on that line.
int FindRuleRegion(const CZOLTDoc& doc, RuleRegion& region);

// The lines first to last as one line: blanks inside a rule dropped, other text inside a rule moved behind
// it, box-drawing characters at even byte offsets. The joined length, or kJoinWouldCut (buffer empty).
int JoinRuleLines(const CZOLTDoc& doc, std::string& buffer, int first, int last);

// What JoinNextTableLine learnt about the lines below a table line, kept while the table is repaired row by
// row so that each row costs the same however many rows follow. Lines are counted from the end of the
// document, so that joining the lines above the cached ones leaves it valid.
class TableGapCache {
public:
    struct Gap {
        bool regionFound = false;
        RuleRegion region;
        int searchEnd = 0;
        bool tooWide = false;
        bool anyVertical = false;
    };
    // The gap from line on (the line after the table line) for a table of these segments and width, when
    // the cache holds it.
    bool Find(const CZOLTDoc& doc, int line, int segments, int width, Gap& gap) const;
    // Searches the gap from line on and keeps what it found.
    Gap Search(const CZOLTDoc& doc, int line, int segments, int width);
    // The line was split at the point a join stopped: its rest is now the line after it.
    void LineSplit(const CZOLTDoc& doc, int restLine);
    // The rule below was taken into a line: the next search starts afresh.
    void Invalidate() { m_valid = false; }

private:
    bool m_valid = false;
    int m_segments = 0;
    int m_width = 0;
    int m_endFromEnd = 0;   // distance of the search end from the document's end
    int m_safeFromEnd = 0;  // a search from a line closer to the end than this gives the same gap
    bool m_regionFound = false;
    RuleRegion m_region;  // lines as distances from the document's end
    // Per gap line, nearest the search end first: whether it or a line after it in the gap is too wide, or
    // holds a vertical rule.
    std::vector<std::uint8_t> m_tooWide;
    std::vector<std::uint8_t> m_vertical;
};

// The next line of the table below line (the line just joined): the stray text and the next rule joined, or
// the row re-laid under the columns of line. line and column give back the last line consumed and the byte
// column where the consumption stopped on it. The joined length, kNoTableLine or kJoinWouldCut.
int JoinNextTableLine(const CZOLTDoc& doc, std::string& buffer, int& line, int& column, int segments,
                      int width, TableGapCache* cache = nullptr);

// How CorrectTable looks below each row: through the cache, or searching afresh for every row (the plain
// steps, which the tests compare against).
enum class GapSearch { Cached, Fresh };

// Correct-BG: repairs every wrapped table of the document from its first line; "无须或无法纠正" when there is
// no rule at all. Rule protection is off while it runs and comes back on every way out.
void CorrectTable(CZOLTDoc& doc, int line, int column, GapSearch search = GapSearch::Cached);
