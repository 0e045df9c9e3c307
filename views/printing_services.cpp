/*
 * Keeps the one shared set of printing services and guards the picture dialog call against a
 * service not installed.
 */
#include "views/printing_services.h"

#include "views/page_gesture.h"

PrintingServices& thePrintingServices() {
    static PrintingServices services;
    return services;
}

void EditSelectedPictureBox(CMainView& view, CPictureBox& box) {
    const auto& edit = thePrintingServices().editPictureBox;
    if (!edit) {
        BeepMissingService();
        return;
    }
    edit(view, box);
}
