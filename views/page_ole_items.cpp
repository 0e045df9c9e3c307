// The item commands that would need an item's program: paste link, insert object, and a paste special of
// anything but the own format. Items are kept as data and cannot be made or linked here, so these beep.

#include <chrono>

#include "document/status_message.h"
#include "platform/api/beep.h"
#include "views/main_view.h"
#include "views/page_item_commands.h"

namespace {

void ItemBeep() {
    Beep(kStatusBeepFrequency, kStatusBeepDuration);
}

}  // namespace

void CMainView::OnPasteSpecial() {
    // The own format is the only one the paste-special choice could offer here, so choosing it is a paste.
    if (PasteClipItem() == 0) {
        ItemBeep();
    }
}

void CMainView::OnPasteLink() {
    ItemBeep();
}

void CMainView::OnInsertObject() {
    ItemBeep();
}
