/*
 * Keeps one set of service functions, built on first use; an uninstalled recalculation is skipped
 * without error.
 */
#include "document/table_services.h"

#include "document/zolt_doc.h"

TableServices& theTableServices() {
    static TableServices services;
    return services;
}

void CZOLTDoc::AutoCalcEditedCell(int line, int caret) {
    if (theTableServices().autoCalcEditedCell) {
        theTableServices().autoCalcEditedCell(*this, line, caret);
    }
}
