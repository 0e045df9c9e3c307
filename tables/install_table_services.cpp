#include "tables/install_table_services.h"

#include "document/document_hooks.h"
#include "document/table_services.h"
#include "document/table_shape.h"
#include "document/zolt_doc.h"
#include "tables/table_boundary.h"
#include "tables/table_dialogs.h"
#include "tables/table_formulas.h"

namespace {

std::optional<TableShape> AskTableShape(const CZOLTDoc& doc) {
    CTableCreateDlg dialog([&doc](int request) { return doc.CanPaste(request); });
    if (dialog.DoModal() != IDOK) {
        return std::nullopt;
    }
    TableShape shape;
    shape.fromClipboard = dialog.m_bFromClipboard;
    shape.rows = dialog.m_nRows;
    shape.textLines = dialog.m_nTextLines;
    shape.widths.assign(dialog.m_widths.begin(), dialog.m_widths.begin() + dialog.m_nColumns);
    return shape;
}

bool AskDecimals(int& decimals) {
    CAutoCalcDlg dialog(decimals);
    if (dialog.DoModal() != IDOK) {
        return false;
    }
    decimals = dialog.m_nDecimals;
    return true;
}

}  // namespace

void InstallTableServices() {
    TableServices& services = theTableServices();
    services.chooseDecimals = AskDecimals;
    services.autoCalcEditedCell = [](CZOLTDoc& doc, int line, int caret) { AutoCalcEditedCell(doc, line, caret); };
    theDocumentHooks().tableBoundary = [](const CZOLTDoc& doc, int caretLine, int firstLine, int lastLine) {
        return FindTableBoundary(doc, caretLine, firstLine, lastLine);
    };
    SetTableShapeProvider(AskTableShape);
}
