#pragma once
// States of a document that no operation of it makes, for the tests that need them.

#include <vector>

#include "document/zolt_doc.h"

struct DocumentTestAccess {
    // The sheet list as BuildPrintSheets left it, to list a page that pagination no longer has.
    static std::vector<SheetHalves>& SheetPages(CZOLTDoc& doc) { return doc.m_sheetPages; }
    // The page records, to give a laid-out page values its text does not set.
    static std::vector<PageRecord>& Pages(CZOLTDoc& doc) { return doc.m_pages; }
    // Whether the undo journal holds a group, as the menus see it, without a group in it.
    static void SetCanUndo(CZOLTDoc& doc, int canUndo) { doc.m_bCanUndo = canUndo; }
};
