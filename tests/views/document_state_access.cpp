// Compiled, not run, by the document state access tests (tests/CMakeLists.txt): code of the windows reads a
// document's state through its read-only accessors and changes it only through its operations. Case 0 must
// compile; each other case writes to the state another way and must be refused by the compiler.
#include "document/zolt_doc.h"

int ReadAndChange(CZOLTDoc& doc) {
    int sum = doc.Lines().GetSize() + doc.Block().lineCount + doc.InsertMode() + doc.GetPageSettings().width;
    doc.SetInsertMode(0);
    BlockState block = doc.Block();
    block.type = BLOCK_LINE;
    doc.SetBlock(block);
    doc.AppendLine("\x0D");
#if ACCESS_CASE == 1
    doc.m_bInsertMode = 0;
#elif ACCESS_CASE == 2
    doc.m_block.type = BLOCK_LINE;
#elif ACCESS_CASE == 3
    doc.m_lines.Add("\x0D");
#elif ACCESS_CASE == 4
    doc.Block().type = BLOCK_LINE;
#elif ACCESS_CASE == 5
    doc.Lines().Add("\x0D");
#elif ACCESS_CASE == 6
    doc.GetPageSettings().width = 1;
#elif ACCESS_CASE == 7
    sum += doc.m_nPageCount;
#endif
    return sum;
}
