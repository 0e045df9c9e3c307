/*
 * Adapts a page window to the PageWindowTools interface by forwarding each call: measuring and
 * editing go to the view, while looking at or taking the armed component goes to its document.
 */
#include "views/page_window_tools.h"

#include "document/page_object.h"
#include "document/zolt_doc.h"
#include "views/main_view.h"

namespace {

class ViewWindowTools : public PageWindowTools {
public:
    explicit ViewWindowTools(CMainView& view) : m_view(view) {}

    int LineAtY(int y, int page) override { return m_view.LineAtY(y, page); }
    int ColumnAtX(int x, int line, Rect* rect) override { return m_view.ColumnAtX(x, line, rect); }
    CBaseCom* ArmedComponent() const override { return m_view.Doc().NewComponent(); }
    std::unique_ptr<CBaseCom> TakeArmedComponent() override { return m_view.Doc().TakeNewComponent(); }
    // Arming goes through the view, unlike the two calls above, which reach the document directly.
    void ArmComponent(std::unique_ptr<CBaseCom> component) override { m_view.ArmComponent(std::move(component)); }
    int OpenTextBoxEditor(CTextBox& box) override { return m_view.OpenTextBoxEditor(box); }

private:
    CMainView& m_view;
};

}  // namespace

std::unique_ptr<PageWindowTools> MakeViewWindowTools(CMainView& view) {
    return std::make_unique<ViewWindowTools>(view);
}
