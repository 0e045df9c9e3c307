#pragma once
// A benchmark's document text set up in one step, as a loader sets it (without undo).

#include "document/line_array.h"
#include "document/zolt_doc.h"

inline void LoadLines(CZOLTDoc& doc, const CLineArray& lines) {
    doc.RemoveAllLines();
    for (int i = 0; i < lines.GetSize(); ++i) {
        doc.AppendLine(lines.GetAt(i));
    }
}
