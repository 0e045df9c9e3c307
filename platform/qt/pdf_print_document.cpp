/*
 * Turns pages drawn through a device context into the page objects of one PDF and ties them
 * together when the document is finished. BeginPage starts a content string and hands out a
 * context whose surface appends to it; EndPage closes the surface and writes the page. Finish
 * writes the fonts, the shared resource dictionary and the page tree, which are complete only
 * after the last page. The constructor reserves the numbers of these shared objects so that pages
 * can refer to them earlier.
 */
#include "platform/qt/pdf_print_document.h"

#include <algorithm>

// The paper size counts 254 units to the inch: A4 as 2100 x 2970 is about 595.28 x 841.89 points,
// and at 600 dpi a pixel is 0.12 point. A dpi below 1 counts as 1 to avoid dividing by zero. The
// fonts and resources take the writer, scale and height, so those members must stay declared
// before them.
PdfPrintDocument::PdfPrintDocument(QtFontEngine& fonts, const PrintTarget& target)
    : m_fonts(fonts),
      m_target(target),
      m_size{MulDiv(target.paperSize.cx, std::max(1, target.dpi), 254),
             MulDiv(target.paperSize.cy, std::max(1, target.dpi), 254)},
      m_scale(72.0 / std::max(1, target.dpi)),
      m_width(target.paperSize.cx * 72.0 / 254.0),
      m_height(target.paperSize.cy * 72.0 / 254.0),
      m_writer(target.name),
      m_pdfFonts(m_writer),
      m_resources(m_writer, m_scale, m_height) {
    m_target.dpi = std::max(1, target.dpi);
    m_catalog = m_writer.NewObject();
    m_pages = m_writer.NewObject();
    m_resourceDict = m_writer.NewObject();
    m_info = m_writer.NewObject();
}

DeviceContext* PdfPrintDocument::BeginPage() {
    // A page still open is finished first, so a caller that skips EndPage does not lose it.
    EndPage();
    if (m_finished || !m_writer.IsOk()) {
        return nullptr;
    }
    // The transform has to stand in the content before the surface appends any drawing to it.
    StartContent();
    m_surface =
        std::make_unique<PdfSurface>(m_fonts, m_pdfFonts, m_resources, m_target.dpi, m_size, m_content);
    m_dc = std::make_unique<DeviceContext>(*m_surface);
    return m_dc.get();
}

bool PdfPrintDocument::EndPage() {
    if (m_surface) {
        // The context is built on the surface and goes first. The surface's Finish then puts its
        // pending stroke or text and the closing of the clip into m_content, which WritePage
        // reads.
        m_dc.reset();
        m_surface->Finish();
        m_surface.reset();
        WritePage();
    }
    return m_writer.IsOk();
}

void PdfPrintDocument::StartContent() {
    // Device pixels with y down onto the page's points with y up.
    m_content.clear();
    // For A4 at 600 dpi this is "0.12 0 0 -0.12 0 841.89 cm": pixel row 0 lands on the top edge
    // and row 600 lies 72 points below it.
    AppendPdfNumber(m_content, m_scale);
    m_content += " 0 0 ";
    AppendPdfNumber(m_content, -m_scale);
    m_content += " 0 ";
    AppendPdfNumber(m_content, m_height);
    m_content += " cm\n";
}

void PdfPrintDocument::WritePage() {
    const int contents = m_writer.NewObject();
    m_writer.WriteStream(contents, "", m_content);
    const int object = m_writer.NewObject();
    std::string dict = "<</Type/Page/Parent " + std::to_string(m_pages) + " 0 R/MediaBox[0 0 ";
    AppendPdfNumber(dict, m_width);
    dict += ' ';
    AppendPdfNumber(dict, m_height);
    dict += "]/Resources " + std::to_string(m_resourceDict) + " 0 R/Contents " + std::to_string(contents) +
            " 0 R>>";
    m_writer.WriteObject(object, dict);
    // The order of this list is the order of the pages in the document.
    m_pageObjects.push_back(object);
}

bool PdfPrintDocument::Finish() {
    EndPage();
    // A second call writes nothing and reports failure.
    if (m_finished) {
        return false;
    }
    m_finished = true;
    // A document without pages gets one blank page, so the page tree is never empty.
    if (m_pageObjects.empty()) {
        StartContent();
        WritePage();
    }
    // No glyph may be marked after this, since the subsets are cut here.
    m_pdfFonts.Write();
    m_writer.WriteObject(m_resourceDict, "<</ProcSet[/PDF/Text/ImageB/ImageC]/Font<<" +
                                             m_pdfFonts.ResourceEntries() + ">>" + m_resources.Entries() +
                                             ">>");
    std::string kids = "<</Type/Pages/Kids[";
    for (const int page : m_pageObjects) {
        kids += std::to_string(page) + " 0 R ";
    }
    kids += "]/Count " + std::to_string(m_pageObjects.size()) + ">>";
    m_writer.WriteObject(m_pages, kids);
    m_writer.WriteObject(m_catalog, "<</Type/Catalog/Pages " + std::to_string(m_pages) + " 0 R>>");
    m_writer.WriteObject(m_info, "<</Title" + PdfFileWriter::TextString(m_target.title) + "/Creator" +
                                     PdfFileWriter::TextString("ZOLT98") + "/Producer" +
                                     PdfFileWriter::TextString("ZOLT98") + ">>");
    return m_writer.Finish(m_catalog, m_info);
}
