#include "document/page_record.h"

void PageRecord::ResetPageValues() {
    for (auto& value : pageValues) {
        value.reset();
    }
    pageValues[PAGE_NUMBER_PREFIX - 1] = std::string("\xA1\xA4 ");
    pageValues[PAGE_NUMBER_SUFFIX - 1] = std::string(" \xA1\xA4");
}
