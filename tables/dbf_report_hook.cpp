/*
 * Keeps one report function for the whole program, empty until SetDbfReportHook stores one, and
 * lets RunDbfReport call it or return false.
 */
#include "tables/dbf_report_hook.h"

#include <utility>

namespace {

DbfReportHook& ReportHook() {
    static DbfReportHook hook;
    return hook;
}

}  // namespace

void SetDbfReportHook(DbfReportHook hook) {
    ReportHook() = std::move(hook);
}

bool RunDbfReport(CZOLTDoc& doc, const std::string& path, CDbfFile& file) {
    const DbfReportHook& hook = ReportHook();
    if (!hook) {
        return false;
    }
    hook(doc, path, file);
    return true;
}
