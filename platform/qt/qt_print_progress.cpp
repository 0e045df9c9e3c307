/*
 * Shows a print job's progress in a QProgressDialog that lives as long as the object Open returns.
 */
#include "platform/qt/qt_print_progress.h"

#include <QApplication>
#include <QProgressDialog>

#include "platform/qt/qt_gbk_text.h"

namespace {

class QtPrintProgress : public PrintProgress {
public:
    QtPrintProgress(const std::string& title, const std::string& printer) {
        m_dialog.setWindowTitle(GbkToQString("\xB4\xF2\xD3\xA1"));  // 打印
        m_dialog.setLabelText(GbkToQString("\xD5\xFD\xD4\xDA\xB4\xF2\xD3\xA1 " + title + " \xB5\xBD " + printer));  // 正在打印   到 
        m_dialog.setCancelButtonText(GbkToQString("\xC8\xA1\xCF\xFB"));  // 取消
        m_dialog.setWindowModality(Qt::ApplicationModal);
        m_dialog.setMinimumDuration(0);
        // Reaching the maximum must neither reset nor hide the dialog; it stays while the job
        // runs.
        m_dialog.setAutoReset(false);
        m_dialog.setAutoClose(false);
    }

    void SetPage(int page, int count) override {
        m_dialog.setMaximum(count);
        // The bar counts finished pages: starting page 3 of 10 sets it to 2.
        m_dialog.setValue(page - 1);
        // Keeps the first line of the label and replaces the second, so page lines do not pile up.
        m_dialog.setLabelText(m_dialog.labelText().section('\n', 0, 0) + '\n' +
                              GbkToQString("\xB5\xDA ") + QString::number(page) + " / " + QString::number(count));  // 第 
    }

    bool Cancelled() override {
        QApplication::processEvents();
        return m_dialog.wasCanceled();
    }

private:
    QProgressDialog m_dialog;
};

}  // namespace

std::unique_ptr<PrintProgress> QtPrintProgressService::Open(const std::string& title, const std::string& printer) {
    // A widget cannot exist without a QApplication, so callers must expect null.
    if (QApplication::instance() == nullptr) {
        return nullptr;
    }
    return std::make_unique<QtPrintProgress>(title, printer);
}
