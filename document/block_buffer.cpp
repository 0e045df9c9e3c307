#include "document/block_buffer.h"

#include "document/zolt_doc.h"

std::vector<std::string> theBlockBuffer;
int theBlockBufferType = kBufferEmpty;
CBaseCom* theClipboardObject = nullptr;

void CZOLTDoc::ClearBlockBuffer() {
    theBlockBuffer.clear();
    theBlockBufferType = kBufferEmpty;
}
