// Dialogs on Qt: QtDialogWindow renders any dialog description as a real window, one widget per control at
// its place in dialog units (mapped by the dialog font's base units), and mirrors the Dialog's state. The
// user's actions go back to the Dialog through its User* calls, so the Dialog alone decides focus, checks,
// selections and notifications; the widgets never act on their own (their own default-button and click
// handling is switched off). Owner-drawn items paint through the program's device context.
#pragma once

#include <QDialog>
#include <QFont>
#include <QPointer>
#include <QIcon>
#include <functional>
#include <map>
#include <optional>
#include <vector>

#include "platform/api/dialog.h"

class QTreeWidget;
class QTreeWidgetItem;

class QtDialogWindow : public QDialog, public DialogView {
    Q_OBJECT
public:
    explicit QtDialogWindow(Dialog& dialog, QWidget* parent = nullptr);
    ~QtDialogWindow() override;

    // Builds the widgets and opens the dialog on this window (OnInitDialog runs).
    void OpenDialog();
    Dialog* GetDialog() const { return m_dialog; }
    // The widget of a control, null when there is none.
    QWidget* Widget(int id) const;
    bool DialogEnded() const { return m_ended; }

    // DialogView.
    void ItemChanged(int id) override;
    void FocusChanged(int id) override;
    void Invalidate(int id) override;
    void UpdateItem(int id) override;
    void ItemAdded(int id) override;
    void Ended(int result) override;
    DialogBaseUnits BaseUnits() override;
    std::unique_ptr<DeviceContext> CreateMeasureDC() override;
    Font ItemFont() override;
    Rect ScreenRect() override;
    Rect ScreenWorkArea() override;
    void MoveWindowTo(Point topLeft) override;
    void IconChanged() override;
    void ResizeClient(Size pixels) override;
    void TitleChanged() override;

    // Makes this modeless captionless window a popup of its owner: a frameless tool window placed where the
    // program moves it, or, where the window system gives no absolute positions (Wayland), a popup that the
    // system places relative to its owner and closes on a click outside. Either way the dialog hears of
    // losing the activation through OnActivate.
    void BecomePopup();

    // The open window that shows the dialog, null when none does.
    static QtDialogWindow* WindowOf(const Dialog* dialog);

    // The dialog font (the description's face through the substitution table).
    static QFont DialogFont(const DialogDesc& desc);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    void reject() override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildWidget(const Dialog::Item& item);
    void Sync(int id);
    // Gives the Qt focus back to the control that has the dialog's focus, when Qt put it elsewhere.
    void KeepDialogFocus();
    void SyncTree(QTreeWidget& tree, const Dialog::Item& item);
    // What a widget was last given of its item, so that a sync redoes only what changed: the font it was
    // given, whether it was coloured, and the count of list changes its entries follow.
    struct KeptLook {
        std::optional<FontDesc> font;
        bool colored = false;
        int listChanges = -1;
    };
    // The control's colours and font as the dialog asks for them.
    void SyncLook(QWidget& widget, const Dialog::Item& item, KeptLook& kept);
    int IdOf(QObject* object) const;
    // A letter or digit typed while a button has the focus presses the button it marks with '&'; true when
    // one took it.
    bool PressMnemonicOfLetter(int focusId, const QKeyEvent& key);

    Dialog* m_dialog;
    std::map<int, QPointer<QWidget>> m_widgets;
    std::map<QObject*, int> m_ids;
    std::map<int, std::vector<QTreeWidgetItem*>> m_treeNodes;
    std::map<int, std::vector<QIcon>> m_treeIcons;
    std::map<int, KeptLook> m_looks;  // by item id, forgotten when its widget goes or is built again
    bool m_syncing = false;
    // The control whose edit shows its selection: the dialog's focus as last handed to Qt.
    int m_shownFocus = 0;
    bool m_ended = false;
    bool m_open = false;
    bool m_popup = false;
    bool m_active = false;  // a popup: it holds the activation
    // The Qt key of a shortcut override a control object took: its press is then swallowed.
    int m_takenKey = 0;
};

// Runs dialogs as Qt windows. Tests set a hook that drives the shown window and ends it, so exec() never
// waits for a user; a hook that leaves the dialog open makes it cancelled.
class QtDialogService : public DialogService {
public:
    using TestHook = std::function<void(QtDialogWindow&)>;
    int RunModal(Dialog& dialog) override;
    bool CreateModeless(Dialog& dialog) override;
    void SetTestHook(TestHook hook) { m_hook = std::move(hook); }

private:
    TestHook m_hook;
};
