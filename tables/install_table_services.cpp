/*
 * Connects the table code to the document layer by filling shared slots with functions: the
 * service table, the boundary hook, the shape provider and the report hook. Small adapters run a
 * dialog and hand back plain values, so a caller of these slots needs no dialog type. A dialog
 * that does not end with OK yields an empty shape or false.
 */
#include "tables/install_table_services.h"

#include "document/document_hooks.h"
#include "document/table_services.h"
#include "document/table_shape.h"
#include "document/zolt_doc.h"
#include "tables/dbf_report.h"
#include "tables/dbf_report_hook.h"
#include "tables/record_form_dlg.h"
#include "tables/table_boundary.h"
#include "tables/table_dialogs.h"
#include "tables/table_formulas.h"
#include "tables/table_rules.h"
#include "textlib/dbf_field_list.h"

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
    // Takes only the first m_nColumns widths of the dialog's array, so that count must not exceed
    // the array's size.
    shape.widths.assign(dialog.m_widths.begin(), dialog.m_widths.begin() + dialog.m_nColumns);
    return shape;
}

bool AskDecimals(int& decimals) {
    // The dialog starts from the caller's value, and decimals changes only after OK.
    CAutoCalcDlg dialog(decimals);
    if (dialog.DoModal() != IDOK) {
        return false;
    }
    decimals = dialog.m_nDecimals;
    return true;
}

// A field list with the same fields and values as another.
class FieldListCopy : public CDbfFieldList {
public:
    explicit FieldListCopy(const CDbfFieldList& other) {
        for (int i = 0; i < other.GetCount(); ++i) {
            const DbfField* field = other.GetField(i);
            AddField(field->name, field->length, field->type, field->decimals);
            if (DbfField* copy = Field(GetCount() - 1)) {
                copy->value = field->value;
            }
        }
    }
};

// The record form without callbacks: name and value pairs that Write and Cancel simply close.
void ShowRecordForm(CZOLTDoc&, const RecordFormRequest& request) {
    // The form wants a list it can change, while the request's record is const. The copy takes the
    // edits and is dropped at the end; it is declared before the form, which refers to it.
    FieldListCopy fields(request.record);
    CRecordFormDlg form(request.caption, fields, request.currentRecord, nullptr, nullptr);
    if (!request.firstButtonCaption.empty()) {
        // Set before DoModal, because OnInitDialog takes the template's caption only for a button
        // whose text is still empty.
        form.m_buttons[0].text = request.firstButtonCaption;
    }
    form.m_nMinLabelChars = request.nameColumnWidth;
    form.DoModal();
}

}  // namespace

void InstallTableServices() {
    TableServices& services = theTableServices();
    services.chooseDecimals = AskDecimals;
    services.autoCalcEditedCell = [](CZOLTDoc& doc, int line, int caret) { AutoCalcEditedCell(doc, line, caret); };
    services.showRecordForm = ShowRecordForm;
    services.drawRulesFromBlock = DrawRulesFromBlock;
    services.getTableCellExtent = [](CZOLTDoc& doc, int line, int column, int whole, TableCellExtent& out) {
        RuleExtent extent;
        // out is written only when an extent was found; otherwise the caller's value stays as it
        // was.
        if (GetTableCellExtent(doc, line, column, whole, extent) != kExtentFound) {
            return false;
        }
        out = TableCellExtent{extent.topLine, extent.bottomLine, extent.leftColumn, extent.rightColumn};
        return true;
    };
    services.moveTableRule = MoveTableRule;
    theDocumentHooks().tableBoundary = [](const CZOLTDoc& doc, int caretLine, int firstLine, int lastLine) {
        return FindTableBoundary(doc, caretLine, firstLine, lastLine);
    };
    SetTableShapeProvider(AskTableShape);
    SetDbfReportHook(MakeDbfReport);
}
