// The header, footer and page-number text dialog through the fake dialog driver: every command form followed
// by its text, flag 8 and the length, the section enabling, a text that fills the edit stored whole, Cancel
// leaving the result alone; and the command inserted on a line of its own outside a table.

#include "printing/header_footer_text_dlg.h"

#include <gtest/gtest.h>

#include "document/document_hooks.h"
#include "document/zolt_doc.h"
#include "platform/testing/fake_dialog_driver.h"
#include "tests/document/doc_test_support.h"

namespace {

// Each test queues a script for the fake driver and then runs the dialog modally. The script plays
// while DoModal is active, so it must be queued first, and the built code is read only after
// DoModal returns. Most tests construct the dialog directly over m_doc. The last one reaches it
// through the document's print-code hook, which shows how the built bytes end up as a line of the
// document.
class HeaderFooterTextDlgTest : public ::testing::Test {
protected:
    // Takes exactly length bytes instead of stopping at a zero byte, so a comparison checks the
    // stored length as well as the text: "^@%Title" must report 8.
    static std::string Result(const PrintCodeResult& code) {
        return std::string(code.bytes.data(), static_cast<std::size_t>(code.length));
    }

    FakeDialogDriver m_driver;
    CZOLTDoc m_doc;
};

TEST_F(HeaderFooterTextDlgTest, EveryFormIsFollowedDirectlyByItsText) {
    struct Case {
        int section;
        int kind;
        int edit;
        const char* text;
        // The whole expected result, prefix and text together. Number rows have no section sign,
        // so "^@<- " is "^@<" followed by the text "- ".
        std::string command;
    } cases[] = {
        {IDC_HF_HEADER, IDC_HF_HEADER_ALL, IDC_HF_HEADER_TEXT, "Title", "^@%Title"},
        {IDC_HF_HEADER, IDC_HF_HEADER_LEFT, IDC_HF_HEADER_TEXT, "L", "^@%<L"},
        {IDC_HF_HEADER, IDC_HF_HEADER_RIGHT, IDC_HF_HEADER_TEXT, "R", "^@%>R"},
        {IDC_HF_FOOTER, IDC_HF_FOOTER_ALL, IDC_HF_FOOTER_TEXT, "\xD2\xB3", "^@$\xD2\xB3"},
        {IDC_HF_FOOTER, IDC_HF_FOOTER_LEFT, IDC_HF_FOOTER_TEXT, "f", "^@$<f"},
        {IDC_HF_FOOTER, IDC_HF_FOOTER_RIGHT, IDC_HF_FOOTER_TEXT, "g", "^@$>g"},
        {IDC_HF_NUMBER, IDC_HF_NUMBER_LEFT, IDC_HF_NUMBER_TEXT, "- ", "^@<- "},
        {IDC_HF_NUMBER, IDC_HF_NUMBER_RIGHT, IDC_HF_NUMBER_TEXT, " -", "^@> -"},
        {IDC_HF_HEADER, IDC_HF_HEADER_ALL, IDC_HF_HEADER_TEXT, "", "^@%"},  // an empty header
    };
    for (const Case& c : cases) {
        CHeaderFooterTextDlg dialog(m_doc);
        // Capturing by reference works because the script runs inside this iteration's DoModal,
        // while c still exists.
        m_driver.Queue([&](FakeDialogView& view) {
            Dialog& d = view.GetDialog();
            // Another section's text is kept but not used.
            view.Type(IDC_HF_HEADER_TEXT, "unused");
            // The section comes before the kind and the text because the controls of the other
            // sections are disabled until theirs is chosen.
            view.Click(c.section);
            view.Click(c.kind);
            view.Type(c.edit, c.text);
            // In the header rows this edit is the one just retyped, so "unused" has been replaced
            // there and the check would not apply.
            if (c.edit != IDC_HF_HEADER_TEXT) {
                EXPECT_FALSE(d.IsItemEnabled(IDC_HF_HEADER_TEXT));
                EXPECT_EQ(d.GetDlgItemText(IDC_HF_HEADER_TEXT), "unused");
            }
            view.Click(IDOK);
        });
        EXPECT_EQ(dialog.DoModal(), IDOK) << c.command;
        EXPECT_EQ(Result(dialog.BuiltCode()), c.command);
        EXPECT_EQ(dialog.BuiltCode().flags, kPrintCodePageLevel);
    }
}

TEST_F(HeaderFooterTextDlgTest, OpensOnTheHeaderWithOnlyItsSectionEnabled) {
    CHeaderFooterTextDlg dialog(m_doc);
    m_driver.Queue([](FakeDialogView& view) {
        Dialog& d = view.GetDialog();
        EXPECT_EQ(d.GetFocusId(), IDC_HF_HEADER_TEXT);
        EXPECT_EQ(d.IsDlgButtonChecked(IDC_HF_HEADER), 1);
        EXPECT_EQ(d.IsDlgButtonChecked(IDC_HF_FOOTER), 0);
        // Each section has a checked kind of its own from the start, even while that section is
        // disabled.
        for (const int id : {IDC_HF_HEADER_ALL, IDC_HF_FOOTER_ALL, IDC_HF_NUMBER_LEFT}) {
            EXPECT_EQ(d.IsDlgButtonChecked(id), 1) << id;
        }
        for (const int id : {IDC_HF_FOOTER_ALL, IDC_HF_FOOTER_LEFT, IDC_HF_FOOTER_TEXT, IDC_HF_NUMBER_RIGHT,
                             IDC_HF_NUMBER_TEXT}) {
            EXPECT_FALSE(d.IsItemEnabled(id)) << id;
        }
        // Choosing another section must disable the old one as well as enable the new one.
        view.Click(IDC_HF_NUMBER);
        EXPECT_FALSE(d.IsItemEnabled(IDC_HF_HEADER_LEFT));
        EXPECT_TRUE(d.IsItemEnabled(IDC_HF_NUMBER_RIGHT));
        EXPECT_TRUE(d.IsItemEnabled(IDC_HF_NUMBER_TEXT));
        view.Click(IDCANCEL);
    });
    dialog.DoModal();
}

TEST_F(HeaderFooterTextDlgTest, ATextThatFillsTheEditIsStoredAndCancelBuildsNothing) {
    const std::string full(kHeaderFooterTextLimit, 'x');
    {
        CHeaderFooterTextDlg dialog(m_doc);
        m_driver.Queue([&](FakeDialogView& view) {
            view.Type(IDC_HF_HEADER_TEXT, full + "more");  // the edit keeps its limit
            EXPECT_EQ(view.GetDialog().GetDlgItemText(IDC_HF_HEADER_TEXT), full);
            view.Click(IDOK);
        });
        EXPECT_EQ(dialog.DoModal(), IDOK);
        EXPECT_EQ(Result(dialog.BuiltCode()), "^@%" + full);
        // The 3 is the length of "^@%". The full limit is stored after it, with no byte of the
        // text given up.
        EXPECT_EQ(dialog.BuiltCode().length, 3 + kHeaderFooterTextLimit);
    }
    // A new dialog, so the zero length and flags below belong to the cancelled run and not to the
    // accepted one above.
    CHeaderFooterTextDlg dialog(m_doc);
    m_driver.Queue([](FakeDialogView& view) {
        view.Type(IDC_HF_HEADER_TEXT, "changed");
        view.Click(IDCANCEL);
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(dialog.BuiltCode().length, 0);
    EXPECT_EQ(dialog.BuiltCode().flags, 0u);
}

TEST_F(HeaderFooterTextDlgTest, TheCommandGoesOnALineOfItsOwnOutsideTheTable) {
    DocumentHooks& hooks = theDocumentHooks();
    // The hooks are shared by the whole program, so a copy is kept and put back after the
    // insertion. Otherwise later tests would still open this dialog.
    const DocumentHooks saved = hooks;
    // The dialog is local to the hook, so its code is handed back by value.
    hooks.printCodePicker = [](CZOLTDoc& doc, int, int) {
        CHeaderFooterTextDlg dialog(doc);
        dialog.DoModal();
        return dialog.BuiltCode();
    };
    // The table ends at line 2: the command goes in front of the line after it.
    hooks.tableBoundary = [](const CZOLTDoc&, int, int, int) { return 3; };
    doctest::SetLines(m_doc, {"a", "\xA9\xA6x\xA9\xA6", "\xA9\xA6y\xA9\xA6", "b"});
    m_doc.SetLoading(0);
    m_driver.Queue([](FakeDialogView& view) {
        view.Type(IDC_HF_HEADER_TEXT, "Head");
        view.Click(IDOK);
    });
    // The position starts in the first table row, counting lines from 0. The call changes it
    // through the reference.
    int line = 1;
    int column = 2;
    m_doc.InsertPrintControl(line, column);
    hooks = saved;
    EXPECT_EQ(doctest::Dump(m_doc), "a|\xA9\xA6x\xA9\xA6|\xA9\xA6y\xA9\xA6|^@%Head|b");
    EXPECT_EQ(line, 3);
}

}  // namespace
