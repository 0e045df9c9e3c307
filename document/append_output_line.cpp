/*
 * Builds an output document top to bottom through a line index the caller owns. Each append moves
 * the index on, so it then names the line after the one written, and finishing comes last.
 */
#include "document/append_output_line.h"

#include "document/zolt_doc.h"

void AppendOutputLine(CZOLTDoc& output, std::string_view text, int& line) {
    output.InsertEmptyLines(line);
    if (!text.empty()) {
        output.InsertBytes(line, 0, text);
    }
    ++line;
}

void AppendToOutputLine(CZOLTDoc& output, int line, std::string_view text) {
    if (line < 0 || line >= output.Lines().GetSize()) {
        return;
    }
    const std::string_view stored = output.Lines().GetAt(line);
    // The stored size includes the kind byte, so a size of 6 means five bytes of text and the
    // addition goes in at offset 5.
    output.InsertBytes(line, stored.empty() ? 0 : static_cast<int>(stored.size()) - 1, text);
}

void FinishOutputDocument(CZOLTDoc& output) {
    {
        EditorSettings changedSettings = output.Settings();
        changedSettings.pageCaretLine = 0;
        changedSettings.pageCaretColumn = 0;
        changedSettings.textCaretLine = 0;
        changedSettings.textCaretColumn = 0;
        output.SetSettings(changedSettings);
    }
    output.SetShowCodes(0);
    output.SetModifiedFlag(false);
}
