/*
 * Keeps one replaceable service for the whole program and passes each beep to it, dropping the
 * beep when none is set.
 */
#include "platform/api/beep.h"

namespace {
BeepService* theBeepService = nullptr;
}

void SetBeepService(BeepService* service) {
    theBeepService = service;
}

BeepService* CurrentBeepService() {
    return theBeepService;
}

void Beep(unsigned frequency, std::chrono::milliseconds duration) {
    if (theBeepService != nullptr) {
        theBeepService->Beep(frequency, duration);
    }
}
