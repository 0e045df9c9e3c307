#include "printing/install_printing_services.h"

#include "views/printing_services.h"

void InstallPrintingServices() {
    [[maybe_unused]] PrintingServices& services = thePrintingServices();
}
