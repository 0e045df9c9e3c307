/*
 * Holds a borrowed pointer to the installed print progress service, null until one is set.
 */
#include "platform/api/print_progress.h"

namespace {

PrintProgressService* theService = nullptr;

}  // namespace

void SetPrintProgressService(PrintProgressService* service) { theService = service; }

PrintProgressService* CurrentPrintProgressService() { return theService; }
