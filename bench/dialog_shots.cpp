// Saves pictures of the small dialogs and of a grid of flat buttons, so that their look can be checked by
// eye. Usage: dialog_shots [output folder]   (default: the current folder)
#include <cstdio>
#include <memory>
#include <string>

#include "platform/api/graphics.h"
#include "platform/qt/qt_dialog_shot.h"
#include "platform/qt/qt_graphics.h"
#include "shell/about_dlg.h"
#include "controls/flat_button.h"
#include "controls/input_dlg.h"
#include "controls/separator_line.h"
#include "shell/user_notice_dlg.h"

namespace {

// The input dialog as CInputDlg::Ask shows it.
class ShownInputDlg : public CInputDlg {
public:
    bool OnInitDialog() override {
        CInputDlg::OnInitDialog();
        // The base set-up has already run, so these texts replace what it left in the two
        // controls.
        SetDlgItemText(1009, "\xc7\xeb\xca\xe4\xc8\xeb\xd2\xaa\xd7\xaa\xb5\xbd\xb5\xc4\xd0\xd0\xba\xc5:");
        SetDlgItemText(1010, "128");
        SetSel(1010, 0, -1);
        return false;
    }
};

// Flat buttons in their states: normal, hot, current, disabled, a text button, and a separator line.
class FlatButtonSample : public Dialog {
public:
    // Desc() is passed to the base before m_buttons, m_text and m_line exist; the body then ties
    // them to controls by number. The numbers here must match those in Desc(): 10 to 14, 20 and
    // 30.
    FlatButtonSample() : Dialog(Desc()) {
        for (int i = 0; i < 5; ++i) {
            SubclassDlgItem(10 + i, m_buttons[i]);
        }
        SubclassDlgItem(20, m_text);
        SubclassDlgItem(30, m_line);
        // The states are set directly in the fields, so the picture needs no mouse movement.
        m_buttons[1].m_pendingHot = 1;
        m_buttons[2].m_current = 1;
        m_buttons[4].m_thinEdge = 1;
        m_buttons[4].m_pendingHot = 1;
    }
    bool OnInitDialog() override {
        // 13 is 10 + 3, the fourth button, which the constructor left without a special state.
        EnableItem(13, false);
        return false;
    }
    // Static, because it runs while the base is still being built.
    static DialogDesc Desc() {
        DialogDesc d;
        d.caption = "\xb0\xb4\xc5\xa5";  // buttons
        d.fontFace = "\xcb\xce\xcc\xe5";
        d.size = {240, 80};
        const char* captions[] = {"&A:\xd7\xd6\xcc\xe5^11", "&B:\xd7\xd6\xba\xc5^12",
                                  "&C:\xb4\xd6\xcc\xe5^13", "&D:\xd0\xb1\xcc\xe5^21",
                                  "&E:\xcf\xc2\xbb\xae\xcf\xdf^22"};
        for (int i = 0; i < 5; ++i) {
            // Three buttons to a row: i = 4 gives x = 6 + 1 * 78 = 84 and y = 6 + 1 * 22 = 28. The
            // text button at (162, 28) takes the free third cell of that row.
            d.controls.push_back(MakeControl(ControlKind::OwnerButton, 10 + i, captions[i], 6 + (i % 3) * 78,
                                             6 + (i / 3) * 22, 72, 18));
        }
        d.controls.push_back(
            MakeControl(ControlKind::OwnerButton, 20, "\xd7\xf3\xb6\xd4\xc6\xeb", 162, 28, 72, 18));
        d.controls.push_back(MakeControl(ControlKind::OwnerStatic, 30, "", 6, 54, 228, 4));
        d.controls.push_back(MakeControl(ControlKind::PushButton, IDOK, "\xc8\xb7\xb6\xa8", 184, 62, 50, 14));
        return d;
    }

private:
    CFlatButton m_buttons[5];
    CFlatTextButton m_text;
    CSeparatorLine m_line;
};

}  // namespace

int main(int argc, char** argv) {
    std::string folder = argc > 1 ? argv[1] : ".";
    // Qt needs its application object before any widget is made.
    EnsureQtWidgetApplication();
    std::unique_ptr<Graphics> graphics = CreateQtGraphics();
    // Only a bare pointer is handed over; the local unique_ptr stays the owner.
    SetGraphics(graphics.get());
    int failures = 0;
    // A failed picture is reported and counted, and the remaining ones are still tried.
    auto save = [&](Dialog& dialog, const char* name) {
        std::string path = folder + "/" + name;
        if (!SaveDialogScreenshot(dialog, path)) {
            std::fprintf(stderr, "cannot write %s\n", path.c_str());
            ++failures;
        }
    };
    ShownInputDlg input;
    save(input, "input_dialog.png");
    CUserNoticeDlg notice;
    save(notice, "user_notice.png");
    CAboutDlg about;
    save(about, "about.png");
    FlatButtonSample flat;
    save(flat, "flat_buttons.png");
    SetGraphics(nullptr);
    // The exit code is 1 however many pictures failed.
    return failures == 0 ? 0 : 1;
}
