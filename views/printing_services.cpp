#include "views/printing_services.h"

PrintingServices& thePrintingServices() {
    static PrintingServices services;
    return services;
}
