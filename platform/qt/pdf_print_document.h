// A PDF file as a print document: pages drawn through PdfSurface, the faces and pictures they use written
// once for the whole document at its end.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/api/device_context.h"
#include "platform/api/graphics.h"
#include "platform/qt/pdf_file_writer.h"
#include "platform/qt/pdf_fonts.h"
#include "platform/qt/pdf_resources.h"
#include "platform/qt/pdf_surface.h"
#include "platform/qt/qt_font_engine.h"

class PdfPrintDocument : public PrintDocument {
public:
    // Starts the file for target.name (written in place when Finish succeeds); IsOpen() tells whether it
    // could be started.
    PdfPrintDocument(QtFontEngine& fonts, const PrintTarget& target);
    bool IsOpen() const { return m_writer.IsOk(); }
    // Why it could not be started (an errno value), 0 when it was.
    int OpenError() const { return m_writer.OpenError(); }

    DeviceContext* BeginPage() override;
    bool EndPage() override;
    bool Finish() override;

private:
    // Starts the content of a page with the page's transform.
    void StartContent();
    void WritePage();

    QtFontEngine& m_fonts;
    PrintTarget m_target;
    Size m_size;         // device pixels
    double m_scale = 1;  // points per device pixel
    double m_width = 0;  // points
    double m_height = 0;
    PdfFileWriter m_writer;
    PdfFonts m_pdfFonts;
    PdfResources m_resources;
    int m_catalog = 0;
    int m_pages = 0;
    int m_resourceDict = 0;
    int m_info = 0;
    std::vector<int> m_pageObjects;
    bool m_finished = false;
    std::string m_content;  // the page's content, its room kept from page to page
    std::unique_ptr<PdfSurface> m_surface;
    std::unique_ptr<DeviceContext> m_dc;
};
