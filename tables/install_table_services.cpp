#include "tables/install_table_services.h"

#include "document/document_hooks.h"
#include "document/table_services.h"

void InstallTableServices() {
    [[maybe_unused]] TableServices& services = theTableServices();
    [[maybe_unused]] DocumentHooks& hooks = theDocumentHooks();
}
