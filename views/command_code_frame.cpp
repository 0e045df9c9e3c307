/*
 * Keeps the deleted-characters flag byte in step with each command code, and forwards codes that
 * the windows did not take.
 */
#include "views/command_code_frame.h"

#include "controls/application_services.h"
#include "views/command_code_view.h"

namespace {

constexpr CommandCode kDelete = MakeCommandCode('5', '5');
constexpr CommandCode kDeleteBack = MakeCommandCode('6', '5');

// Bits of the deleted-characters flag byte: a Del run, a Backspace run, and the bit both clear.
constexpr char kDelRun = 0x01;
constexpr char kBackRun = 0x02;
constexpr char kRunMerged = static_cast<char>(0x80);

}  // namespace

void MarkDeletedRun(CZOLTDoc& doc, CommandCode code) {
    const char runFlags = doc.DeletedCharsBuffer()[0];
    if (code == kDelete) {
        // The masks leave the remaining bits alone: 0x81 followed by Del-back becomes 0x02.
        doc.SetDeletedRunFlags(static_cast<char>((runFlags & ~(kBackRun | kRunMerged)) | kDelRun));
    } else if (code == kDeleteBack) {
        doc.SetDeletedRunFlags(static_cast<char>((runFlags & ~(kDelRun | kRunMerged)) | kBackRun));
    } else {
        doc.SetDeletedRunFlags(0);
    }
}

// An installed hook counts as having run the code, whatever it did; the application gets it only
// without a hook.
void PassCodeToFrame(CommandCode code) {
    if (!ExecuteFrameCode(code)) {
        theApplication().ExecuteFrameCode(code);
    }
}
