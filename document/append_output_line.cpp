#include "document/append_output_line.h"

#include "document/zolt_doc.h"

void AppendOutputLine(CZOLTDoc& output, std::string_view text, int& line) {
    output.InsertEmptyLines(line);
    if (!text.empty()) {
        output.InsertBytes(line, 0, text);
    }
    ++line;
}
