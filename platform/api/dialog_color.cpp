/*
 * Holds one program-wide pointer to the colour dialog service and forwards requests to it; the
 * pointer is not owned, so a service must be replaced or reset to null before it is destroyed.
 */
#include "platform/api/dialog_color.h"

namespace {

ColorDialogService* theColorDialogService = nullptr;

}  // namespace

void SetColorDialogService(ColorDialogService* service) {
    theColorDialogService = service;
}

ColorDialogService* CurrentColorDialogService() {
    return theColorDialogService;
}

std::optional<ColorRef> ShowColorDialog(const ColorDialogRequest& request) {
    return theColorDialogService ? theColorDialogService->Show(request) : std::nullopt;
}
