/*
 * Keeps one program-wide handler in a function-local static, built on first use, and runs it on a
 * report; while it is empty, a stop box appears.
 */
#include "document/out_of_memory.h"

#include <string>
#include <utility>

#include "platform/api/message_box.h"

namespace {

OutOfMemoryHandler& Handler() {
    static OutOfMemoryHandler handler;
    return handler;
}

}  // namespace

void SetOutOfMemoryHandler(OutOfMemoryHandler handler) {
    Handler() = std::move(handler);
}

void ReportOutOfMemory() {
    if (Handler()) {
        Handler()();
        return;
    }
    ShowMessageBox(std::string(kOutOfMemoryMessage), MessageBoxIcon::kStop);
}
