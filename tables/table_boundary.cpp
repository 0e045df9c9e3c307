#include "tables/table_boundary.h"

#include "document/zolt_doc.h"
#include "textlib/string_transforms.h"

namespace {

int RuleClass(const CZOLTDoc& doc, int line) {
    int columns = 0;
    return ClassifyRuleLine(doc.Lines().GetAt(line).substr(1), columns);
}

// Whether a page-level command at the start of the line would cut into what the line above began: a soft
// return above, or a table line (classes 3-8) under a table line that is no bottom rule (classes 2-8 but 5).
bool ContinuesLineAbove(const CZOLTDoc& doc, int line) {
    const int above = line - 1;
    if ((doc.Lines().GetAt(above)[0] & 0x0F) == LINE_SOFT) {
        return true;
    }
    const int here = RuleClass(doc, line);
    const int there = RuleClass(doc, above);
    return here >= kRowThroughRule && there >= kTopRule && there != kBottomRule;
}

}  // namespace

int FindTableBoundary(const CZOLTDoc& doc, int line, int upper, int lower) {
    const int lastLine = doc.Lines().GetUpperBound();
    if (line > lastLine) {
        return line;
    }
    for (int l = line; l >= upper; --l) {
        if (l <= 0) {
            return 0;
        }
        if (!ContinuesLineAbove(doc, l)) {
            return l;
        }
    }
    for (int l = line + 1; l <= lower; ++l) {
        if (l > lastLine) {
            return lastLine + 1;
        }
        if (!ContinuesLineAbove(doc, l)) {
            return l;
        }
    }
    return -1;
}
