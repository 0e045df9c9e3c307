// The page window's side of OLE items as the commands reach it. Items are kept as data and cannot be
// activated here; the container's selection, paste and insertion of items come with the page window's
// mouse and item handling, so until then no item is ever selected and these commands beep.

#include <chrono>

#include "document/status_message.h"
#include "views/main_view.h"
#include "platform/api/beep.h"

namespace {

void ItemBeep() {
    Beep(kStatusBeepFrequency, kStatusBeepDuration);
}

}  // namespace

void CMainView::ActivateSelectedItem() {
    ItemBeep();
}

void CMainView::DeleteSelectedItem() {
    ItemBeep();
}

void CMainView::OnPasteSpecial() {
    ItemBeep();
}

void CMainView::OnPasteLink() {
    ItemBeep();
}

void CMainView::OnInsertObject() {
    ItemBeep();
}
