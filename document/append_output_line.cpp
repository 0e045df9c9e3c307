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
    if (line < 0 || line >= output.m_lines.GetSize()) {
        return;
    }
    const std::string_view stored = output.m_lines.GetAt(line);
    output.InsertBytes(line, stored.empty() ? 0 : static_cast<int>(stored.size()) - 1, text);
}

void FinishOutputDocument(CZOLTDoc& output) {
    output.m_settings.pageCaretLine = 0;
    output.m_settings.pageCaretColumn = 0;
    output.m_settings.textCaretLine = 0;
    output.m_settings.textCaretColumn = 0;
    output.m_bShowCodes = 0;
    output.SetModifiedFlag(false);
}
