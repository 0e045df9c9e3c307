// The gradient, border preset, picture and preset list dialogs as real widgets: a direction chosen and a
// third colour added to the gradient, a border preset picked, a shipped picture of data/PIC chosen among its
// thumbnails, and a foreground gradient preset picked with its sample; a screenshot of each.

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QListWidget>

#include "document/zolt_doc.h"
#include "formatter/picture_folder.h"
#include "platform/api/dialog_color.h"
#include "printing/gradient_dlgs.h"
#include "printing/picture_dlg.h"
#include "printing/preset_list_dlg.h"
#include "tests/platform_qt/dialog_shot_fixture.h"
#include "tests/platform_qt/system_mouse.h"

namespace {

// The colour dialog's answer, without a window of its own.
class AnsweringColorDialog : public ColorDialogService {
public:
    std::optional<ColorRef> Show(const ColorDialogRequest&) override { return m_answer; }
    ColorDialogService* m_previous = CurrentColorDialogService();
    ColorRef m_answer = MakeRgb(255, 0, 0);
};

class QtFillDialogs : public QtDialogFixture {
protected:
    void TearDown() override {
        SetPictureFolder({});
        QtDialogFixture::TearDown();
    }
    static void Open(QtDialogWindow& window) {
        window.OpenDialog();
        window.show();
        Settle();
    }
    // Chooses a row of a list box widget with a click.
    static void ChooseRow(QWidget* widget, int row) {
        auto* list = qobject_cast<QListWidget*>(widget);
        ASSERT_NE(list, nullptr);
        QListWidgetItem* item = list->item(row);
        ASSERT_NE(item, nullptr);
        SystemClick(list->viewport(), list->visualItemRect(item).center());
        Settle();
    }
};

TEST_F(QtFillDialogs, TheGradientFillTakesADirectionAndAThirdColour) {
    AnsweringColorDialog colors;
    SetColorDialogService(&colors);
    CGradientFillDlg dialog(kGradientRectFill);
    QtDialogWindow window(dialog);
    Open(window);
    // The direction list opens on its second row; the down arrow takes the third.
    QWidget* direction = window.Widget(IDC_GRADIENT_DIRECTION);
    direction->setFocus();
    SystemKey(direction, Qt::Key_Down, Qt::NoModifier);
    Settle();
    ASSERT_EQ(qobject_cast<QComboBox*>(direction)->currentIndex(), 2);
    QWidget* third = window.Widget(IDC_SLOT_FIRST + 2);
    SystemClick(third, Centre(third));
    Settle();
    EXPECT_EQ(dialog.Slots()[2], MakeRgb(255, 0, 0));
    EXPECT_EQ(dialog.Swatch().m_count, 3);
    Shoot(window, "gradient_fill_dialog.png");
    SystemClick(window.Widget(IDOK), Centre(window.Widget(IDOK)));
    SetColorDialogService(colors.m_previous);
    ASSERT_TRUE(window.DialogEnded());
    EXPECT_EQ(dialog.Result(), IDOK);
    EXPECT_EQ(dialog.GetText(), "3,(255,255,255),(0,0,0),(255,0,0)");
}

TEST_F(QtFillDialogs, TheBorderPresetsShowTheChosenPresetsBorder) {
    CBorderPresetDlg dialog;
    QtDialogWindow window(dialog);
    Open(window);
    ChooseRow(window.Widget(IDC_PRESET_LIST), 3);
    EXPECT_GE(dialog.Table().m_count, 2);
    Shoot(window, "border_preset_dialog.png");
    SystemClick(window.Widget(IDOK), Centre(window.Widget(IDOK)));
    ASSERT_TRUE(window.DialogEnded());
    EXPECT_EQ(dialog.Result(), IDOK);
    EXPECT_EQ(dialog.GetText(), "0,3,3");
}

TEST_F(QtFillDialogs, ThePictureDialogShowsTheShippedPicturesAsThumbnails) {
    SetPictureFolder(ZOLT_SOURCE_DIR "/data/PIC");
    CPictureDlg dialog(kPictureFill);
    QtDialogWindow window(dialog);
    Open(window);
    ASSERT_EQ(dialog.Files().size(), 10u);
    QWidget* thumbnail = window.Widget(IDC_THUMBNAIL_FIRST + 5);
    SystemClick(thumbnail, Centre(thumbnail));
    Settle();
    EXPECT_EQ(dialog.ChosenThumbnail(), 5);
    EXPECT_TRUE(dialog.Thumbnail(5).m_highlight);
    EXPECT_FALSE(dialog.Thumbnail(0).m_highlight);
    EXPECT_EQ(dialog.Preview().m_name, ZOLT_SOURCE_DIR "/data/PIC/005.jpg");
    // Every thumbnail of a shipped picture paints more than its frame.
    const QImage shot = thumbnail->grab().toImage();
    EXPECT_NE(shot.pixelColor(shot.width() / 2, shot.height() / 2), shot.pixelColor(2, 2));
    Shoot(window, "picture_dialog.png");
    SystemClick(window.Widget(IDOK), Centre(window.Widget(IDOK)));
    ASSERT_TRUE(window.DialogEnded());
    EXPECT_EQ(dialog.Result(), IDOK);
    EXPECT_EQ(dialog.GetText(), "10,005");
}

TEST_F(QtFillDialogs, ThePresetListShowsTheChosenPresetsSample) {
    CZOLTDoc doc;
    CPresetListDlg dialog(doc, kPresetForegroundGradient);
    QtDialogWindow window(dialog);
    Open(window);
    ChooseRow(window.Widget(IDC_PRESET_LIST), 1);
    EXPECT_NE(dialog.SampleLine().find("\xC8\xD5\xB3\xF6\xBD\xAD\xC9\xBD"), std::string::npos);  // 日出江山
    Shoot(window, "preset_list_foreground_gradient.png");
    SystemClick(window.Widget(IDOK), Centre(window.Widget(IDOK)));
    ASSERT_TRUE(window.DialogEnded());
    EXPECT_EQ(dialog.Result(), IDOK);
    ASSERT_EQ(dialog.BuiltCode().length, 2);
    EXPECT_EQ(static_cast<unsigned char>(dialog.BuiltCode().bytes[0]), 0x81);
    EXPECT_EQ(static_cast<unsigned char>(dialog.BuiltCode().bytes[1]), 0xC1);
}

}  // namespace
