// The item commands that would need an item's program: paste special, paste link and insert object. Items
// are kept as data and cannot be made or linked here, so these commands beep.

#include <chrono>

#include "document/status_message.h"
#include "views/main_view.h"
#include "platform/api/beep.h"

namespace {

void ItemBeep() {
    Beep(kStatusBeepFrequency, kStatusBeepDuration);
}

}  // namespace

void CMainView::OnPasteSpecial() {
    ItemBeep();
}

void CMainView::OnPasteLink() {
    ItemBeep();
}

void CMainView::OnInsertObject() {
    ItemBeep();
}
