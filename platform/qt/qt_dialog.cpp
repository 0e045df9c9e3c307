/*
 * Shows a Dialog as Qt widgets: the dialog holds the items' state and decides what input does, the
 * widgets display it. BuildWidget makes a control's widget and wires its signals to the dialog's
 * User calls; Sync writes the item's state back into the widget, with m_syncing raised so that the
 * signals this sets off are not taken for input. A call into the dialog may end it, and Ended may
 * then clear m_dialog, hence the checks after such calls. A window is constructed, filled by
 * OpenDialog and then run by the service, modally or modeless.
 */
#include "platform/qt/qt_dialog.h"

#include <utility>

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QGroupBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QShortcutEvent>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>
#include <QTreeWidget>
#include <QWindow>

#include <algorithm>
#include <cstdlib>

#include "platform/api/dialog_page_keys.h"
#include "platform/api/dialog_popup.h"
#include "platform/api/font_substitution.h"
#include "platform/api/gbk_codec.h"
#include "platform/api/graphics.h"
#include "platform/api/key_state.h"
#include "platform/qt/qt_convert.h"
#include "platform/qt/qt_desktop_services.h"
#include "platform/qt/qt_gbk_text.h"

namespace {

// Fonts and images are laid out for this density whatever the screen is; a sharper screen comes in
// separately, as the pixel ratio given to PaintThroughDC.
constexpr int kScreenDpi = 96;

// The characters of a GBK byte prefix (for edit selections, which the dialog keeps in bytes).
int CharsOfBytes(const std::string& text, int bytes) {
    int chars = 0;
    int i = 0;
    // A position of zero or less gives 0, and one past the text gives the whole length, because
    // the size bound stops the reading there. A position inside a two-byte character counts that
    // character whole, as the loop steps by characters.
    while (i < bytes && i < static_cast<int>(text.size())) {
        GbkChar c = DecodeGbkChar(std::string_view(text).substr(i));
        i += c.byteCount;
        // Qt's edit positions count UTF-16 units, so a code point above 0xFFFF, stored as a
        // surrogate pair, counts twice. For "A" and a two-byte character of the basic plane, 3
        // bytes give 1 + 1 = 2.
        chars += (c.codePoint > 0xFFFF) ? 2 : 1;
    }
    return chars;
}

// A label's text with the '&' prefixes taken out ("&&" stays one '&').
QString WithoutPrefix(const std::string& gbk) {
    std::string out;
    for (std::size_t i = 0; i < gbk.size(); ++i) {
        // Looking at single bytes is enough: the second byte of a two-byte GBK character is 0x40
        // or above and so cannot be mistaken for '&', which is 0x26.
        if (gbk[i] == '&') {
            // "&Open" becomes "Open", "a&&b" becomes "a&b", and a single '&' at the end is
            // dropped.
            if (i + 1 < gbk.size() && gbk[i + 1] == '&') {
                out += '&';
                ++i;
            }
            continue;
        }
        out += gbk[i];
    }
    return GbkToQString(out);
}

// Paints an item through the program's device context into an image of the widget's size at the screen's
// pixel ratio. Over a dialog that paints its own background, the item starts on its part of that background
// (`offset` is the item's place in the dialog), else on the button face.
QImage PaintThroughDC(const std::function<void(DeviceContext&)>& paint, QSize size, double ratio,
                      Dialog* backdrop = nullptr, QPoint offset = {}, QSize client = {}) {
    // Callers get a null image here and may draw it without a check, as QPainter draws nothing for
    // it.
    if (!HasGraphics() || size.isEmpty()) {
        return {};
    }
    std::unique_ptr<DeviceContext> dc =
        GetGraphics().CreateImageDCAtRatio(size.width(), size.height(), kScreenDpi, ratio);
    // The fill comes first so that pixels which `paint` leaves alone still have a defined colour.
    dc->FillSolidRect(Rect{0, 0, size.width(), size.height()}, GetSysColor(SystemColor::kButtonFace));
    if (backdrop != nullptr && backdrop->HasOwnBackground()) {
        // With the origin shifted, the dialog paints in its own client coordinates and the part
        // beneath the item lands on the image: for an item at (30, 40) the dialog's point (30, 40)
        // falls on (0, 0). The old origin must be back before `paint` runs, since the item draws
        // from its own corner.
        const Point origin = dc->SetViewportOrg(-offset.x(), -offset.y());
        backdrop->OnEraseBkgnd(*dc, Rect{0, 0, client.width(), client.height()});
        dc->SetViewportOrg(origin.x, origin.y);
    }
    paint(*dc);
    const Bitmap* pixels = dc->GetSurface().Pixels();
    if (pixels == nullptr) {
        return {};
    }
    QImage image = ToQImage(*pixels);
    // Without the ratio Qt would take image pixels for widget units. At ratio 2 an image 200
    // pixels wide must cover 100 units.
    image.setDevicePixelRatio(dc->GetSurface().PixelRatio());
    return image;
}

// Multi-line edits hold their lines with CR LF, as the system's edits do; the widget shows them with LF.
std::string WithLineFeeds(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A CR goes only when an LF follows it directly: "a\r\nb" becomes "a\nb", while a CR
        // standing alone stays.
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            continue;
        }
        out += text[i];
    }
    return out;
}

// The way back from the widget to the dialog. An LF gets a CR before it unless one is there, so
// "a\nb" becomes "a\r\nb" and text that already has CR LF passes unchanged.
std::string WithCarriageReturns(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) {
            out += '\r';
        }
        out += text[i];
    }
    return out;
}

// A picture with the pixels of the mask colour made clear.
QPixmap MaskedPixmap(const Bitmap& bitmap, ColorRef mask) {
    // The conversion makes a pixel exactly one QRgb, which the access by row below depends on, and
    // gives it an alpha value that can be cleared.
    QImage image = ToQImage(bitmap).convertToFormat(QImage::Format_ARGB32);
    const QRgb clear = qRgb(RedOf(mask), GreenOf(mask), BlueOf(mask));
    for (int y = 0; y < image.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            // The alpha byte is left out of the comparison, so a pixel matches by colour alone.
            // The match is exact: a shade one step away from the mask stays visible.
            if ((row[x] & 0xFFFFFFu) == (clear & 0xFFFFFFu)) {
                row[x] = qRgba(0, 0, 0, 0);
            }
        }
    }
    return QPixmap::fromImage(image);
}

// A picture of the control's own wins over the shape, which then is not looked at. The picture's
// mask colour becomes transparent, and the hot spot is counted in pixels from its top left corner.
void ApplyCursor(QWidget& widget, const ControlCursor& cursor) {
    if (cursor.picture != nullptr) {
        widget.setCursor(QCursor(MaskedPixmap(*cursor.picture, cursor.mask), cursor.hotSpot.x, cursor.hotSpot.y));
    } else {
        widget.setCursor(ToQtCursor(cursor.shape));
    }
}

// Translates a Qt key to the virtual key that the dialog understands. 0 stands for a key not
// listed here, which the callers leave to Qt. Tab is missing on purpose of this split:
// focusNextPrevChild and the combo branch of eventFilter bring VK_TAB to the dialog themselves.
int VirtualKeyOf(int qtKey) {
    switch (qtKey) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            return VK_RETURN;
        case Qt::Key_Escape:
            return VK_ESCAPE;
        case Qt::Key_Space:
            return VK_SPACE;
        case Qt::Key_End:
            return VK_END;
        case Qt::Key_PageUp:
            return VK_PRIOR;
        case Qt::Key_PageDown:
            return VK_NEXT;
        case Qt::Key_Home:
            return VK_HOME;
        case Qt::Key_Left:
            return VK_LEFT;
        case Qt::Key_Up:
            return VK_UP;
        case Qt::Key_Right:
            return VK_RIGHT;
        case Qt::Key_Down:
            return VK_DOWN;
        case Qt::Key_Insert:
            return VK_INSERT;
        case Qt::Key_F1:
            return VK_F1;
        default:
            // Digits and letters come as their capital characters, shifted or not; Shift with a digit key
            // gives the character above it on the usual keyboard, read as the digit.
            if ((qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) || (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z)) {
                // No table is needed, as Qt's codes for these keys equal the virtual key codes:
                // Key_A and the virtual key 'A' are both 0x41.
                return qtKey;
            }
            switch (qtKey) {
                case Qt::Key_Exclam:
                    return '1';
                case Qt::Key_At:
                    return '2';
                case Qt::Key_NumberSign:
                    return '3';
                case Qt::Key_Dollar:
                    return '4';
                case Qt::Key_Percent:
                    return '5';
                case Qt::Key_AsciiCircum:
                    return '6';
                case Qt::Key_Ampersand:
                    return '7';
                case Qt::Key_Asterisk:
                    return '8';
                case Qt::Key_ParenLeft:
                    return '9';
                default:
                    return 0;
            }
    }
}

// An owner button or owner static: its face comes from the dialog; mouse and keys go to the dialog. Hover is
// followed by enter and leave events (mouse tracking), never by grabbing the mouse.
class OwnerItemWidget : public QWidget {
public:
    OwnerItemWidget(Dialog& dialog, int id, QWidget* parent) : QWidget(parent), m_dialog(dialog), m_id(id) {
        setMouseTracking(true);
        // paintEvent covers the whole area with one image, so Qt can skip erasing the background
        // before it.
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QWidget* window = parentWidget();
        // The dialog, the item's place and the window's size go along so that a dialog with its
        // own background shows through where the item leaves its area unpainted.
        QImage image = PaintThroughDC([&](DeviceContext& dc) { m_dialog.PaintItem(m_id, dc); }, size(),
                                      devicePixelRatioF(), &m_dialog, pos(),
                                      window != nullptr ? window->size() : QSize());
        QPainter painter(this);
        painter.drawImage(0, 0, image);
        // What the item shows may change its cursor (a preview that has loaded its document).
        ApplyCursor(*this, m_dialog.ItemCursor(m_id));
    }
    // The window's event filter also watches this widget but lets its mouse events pass, as it is
    // no QAbstractButton; they reach the dialog from here, in the item's own coordinates. Buttons
    // other than the left one are not reported.
    void mousePressEvent(QMouseEvent* e) override {
        if (e->button() == Qt::LeftButton) {
            m_dialog.UserLButtonDown(m_id, FromQPoint(e->position().toPoint()));
        }
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        if (e->button() == Qt::LeftButton) {
            m_dialog.UserLButtonUp(m_id, FromQPoint(e->position().toPoint()));
        }
    }
    void mouseMoveEvent(QMouseEvent* e) override {
        // Moves arrive without a held button too, because of the mouse tracking, so the dialog is
        // told whether the left one is down. The cursor is asked for afterwards, when the dialog
        // already knows the new position.
        m_dialog.UserMouseMove(m_id, FromQPoint(e->position().toPoint()), e->buttons() & Qt::LeftButton);
        ApplyCursor(*this, m_dialog.ItemCursor(m_id));
    }
    void enterEvent(QEnterEvent*) override { ApplyCursor(*this, m_dialog.ItemCursor(m_id)); }
    void leaveEvent(QEvent*) override { m_dialog.UserMouseLeave(m_id); }
    void keyPressEvent(QKeyEvent* e) override {
        int vk = VirtualKeyOf(e->key());
        // An ignored key event travels on to the parent widget, so a key that neither the item nor
        // the dialog takes is not swallowed here.
        if (vk == 0 || !m_dialog.UserKey(vk)) {
            e->ignore();
        }
    }
    // The control's tooltip, shown also while the item is disabled (a disabled button tells why).
    bool event(QEvent* e) override {
        if (e->type() != QEvent::ToolTip) {
            return QWidget::event(e);
        }
        const std::string tip = m_dialog.ItemTipText(m_id);
        if (tip.empty()) {
            // Takes away a tip still on the screen from before; ignoring the event then lets Qt
            // offer it to the parent widget.
            QToolTip::hideText();
            e->ignore();
        } else {
            QToolTip::showText(static_cast<QHelpEvent*>(e)->globalPos(), GbkToQString(tip), this);
        }
        return true;
    }

private:
    static Point FromQPoint(QPoint p) { return {p.x(), p.y()}; }
    Dialog& m_dialog;
    int m_id;
};

// A combo whose list opening and closing the dialog hears of (and decides, for the program's own opening).
class DialogComboBox : public QComboBox {
public:
    // `dropped` is called with true before the list opens and with false after it has closed.
    DialogComboBox(std::function<void(bool)> dropped, QWidget* parent)
        : QComboBox(parent), m_dropped(std::move(dropped)) {}
    // The dialog hears of the opening first: the entries its owner adds then are in the list when it opens,
    // which is then as tall as they need. The dialog may have opened the list itself meanwhile.
    void showPopup() override {
        if (m_dropped) {
            // The owner may destroy this combo while it hears of the opening. The guarded pointer
            // becomes null then, and it is tested before a member is touched again.
            const QPointer<DialogComboBox> self(this);
            m_dropped(true);
            if (!self || view()->isVisible()) {
                return;
            }
        }
        QComboBox::showPopup();
    }
    void hidePopup() override {
        // The list closes before the dialog hears of it, so a Sync made from within that call
        // finds the view hidden and does not try to close it a second time.
        QComboBox::hidePopup();
        if (m_dropped) {
            m_dropped(false);
        }
    }
    // The window is going: the list closing as it is destroyed tells nobody.
    void Forget() { m_dropped = nullptr; }

private:
    std::function<void(bool)> m_dropped;
};

// Owner-drawn combo and list items, painted and measured by the dialog.
class OwnerItemDelegate : public QStyledItemDelegate {
public:
    OwnerItemDelegate(Dialog& dialog, int id, QObject* parent)
        : QStyledItemDelegate(parent), m_dialog(dialog), m_id(id) {}
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        // The dialog's painting code knows the owner-draw flags, not Qt's, so selection and focus
        // are translated. Both may be set at once.
        unsigned state = (option.state & QStyle::State_Selected) ? ODS_SELECTED : 0;
        if (option.state & QStyle::State_HasFocus) {
            state |= ODS_FOCUS;
        }
        QSize size = option.rect.size();
        QImage image = PaintThroughDC(
            [&](DeviceContext& dc) {
                // An entry lies on the window colour of its list, not on the button face that
                // PaintThroughDC has laid down, so the ground is filled again.
                dc.FillSolidRect(Rect{0, 0, size.width(), size.height()}, GetSysColor(SystemColor::kWindow));
                m_dialog.PaintListItem(m_id, index.row(), dc, Rect{0, 0, size.width(), size.height()}, state);
            },
            size, painter->device() != nullptr ? painter->device()->devicePixelRatioF() : 1.0);
        // The entry was painted with its corner at (0, 0), and its place in the list comes in
        // here. PaintListItem therefore needs to know nothing of scrolling.
        painter->drawImage(option.rect.topLeft(), image);
    }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        Size s = m_dialog.MeasureListItem(m_id, index.row());
        // A size without a width or a height counts as no answer from the dialog, and the style's
        // own measure is used.
        if (s.cx <= 0 || s.cy <= 0) {
            return QStyledItemDelegate::sizeHint(option, index);
        }
        return QSize(s.cx, s.cy);
    }

private:
    Dialog& m_dialog;
    int m_id;
};

// Plain list items of the height that the layout gives them.
class FixedHeightDelegate : public QStyledItemDelegate {
public:
    FixedHeightDelegate(int height, QObject* parent) : QStyledItemDelegate(parent), m_height(height) {}
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        // The width stays the style's measure of the text, so the list still knows how far long
        // entries reach.
        return QSize(QStyledItemDelegate::sizeHint(option, index).width(), m_height);
    }

private:
    int m_height;
};

// Tree labels are edited through the dialog: the editor opens only when the dialog agrees, and its text goes
// to the dialog, which decides whether the label takes it.
class TreeLabelDelegate : public QStyledItemDelegate {
public:
    TreeLabelDelegate(Dialog& dialog, int id, QObject* parent)
        : QStyledItemDelegate(parent), m_dialog(dialog), m_id(id) {}
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override {
        // SyncTree stores the item's number in the user role; it is an index into the dialog's
        // items, not a row on the screen.
        const int item = index.data(Qt::UserRole).toInt();
        // An edit can start from either side. If the dialog began it, SyncTree called editItem and
        // the dialog names this item already, so it is not asked again; if the user clicked the
        // label, the dialog is asked first.
        if (m_dialog.EditedLabelItem(m_id) != item) {
            // The dialog's consent shows in the tree at once; the editor made here counts as open already,
            // so that showing it does not open a second one whose loss of the focus would end the edit.
            const bool wasOpen = m_open;
            m_open = true;
            m_dialog.UserBeginLabelEdit(m_id, item);
            // The dialog has refused: the mark returns to its former value, and null tells the
            // tree that there is no editor to show.
            if (m_dialog.EditedLabelItem(m_id) != item) {
                m_open = wasOpen;
                return nullptr;
            }
        }
        QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
        m_open = editor != nullptr;
        return editor;
    }
    bool EditorOpen() const { return m_open; }
    void EditorClosed() { m_open = false; }
    void setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex&) const override {
        // The model is not written, as SyncTree sets the label from the dialog's item afterwards.
        // Qt commits before it emits closeEditor, so an accepted text is handed over here before
        // the closeEditor handler looks for an edit still in progress. A cancelled edit does not
        // pass through here.
        if (auto* line = qobject_cast<QLineEdit*>(editor); line && m_dialog.EditedLabelItem(m_id) >= 0) {
            m_dialog.UserTypeLabel(m_id, QStringToGbk(line->text()));
            m_dialog.UserEndLabelEdit(m_id, true);
        }
    }

private:
    Dialog& m_dialog;
    int m_id;
    // Mutable because createEditor is const in Qt's interface. SyncTree reads it to avoid opening
    // a second editor over the first.
    mutable bool m_open = false;
};

// Up and down arrows that step a spin by one.
class SpinWidget : public QWidget {
public:
    SpinWidget(Dialog& dialog, int id, bool horizontal, QWidget* parent) : QWidget(parent) {
        auto* more = new QToolButton(this);
        auto* less = new QToolButton(this);
        more->setArrowType(horizontal ? Qt::RightArrow : Qt::UpArrow);
        less->setArrowType(horizontal ? Qt::LeftArrow : Qt::DownArrow);
        // A click on an arrow leaves the focus where it is, so stepping does not move the dialog
        // away from the current field.
        more->setFocusPolicy(Qt::NoFocus);
        less->setFocusPolicy(Qt::NoFocus);
        // A held arrow emits `clicked` again and again, and each of these is one step for the
        // dialog.
        more->setAutoRepeat(true);
        less->setAutoRepeat(true);
        QObject::connect(more, &QToolButton::clicked, this, [&dialog, id] { dialog.UserSpin(id, 1); });
        QObject::connect(less, &QToolButton::clicked, this, [&dialog, id] { dialog.UserSpin(id, -1); });
        m_more = more;
        m_less = less;
        m_horizontal = horizontal;
    }

protected:
    void resizeEvent(QResizeEvent*) override {
        if (m_horizontal) {
            // The second arrow gets what halving leaves over, so that odd sizes show no gap: a
            // width of 17 gives 8 to the left arrow and 17 - 8 = 9 to the right one.
            m_less->setGeometry(0, 0, width() / 2, height());
            m_more->setGeometry(width() / 2, 0, width() - width() / 2, height());
        } else {
            m_more->setGeometry(0, 0, width(), height() / 2);
            m_less->setGeometry(0, height() / 2, width(), height() - height() / 2);
        }
    }

private:
    QToolButton* m_more;
    QToolButton* m_less;
    bool m_horizontal;
};

// The picture of an icon static: the program's own mark, drawn here (resources are the program's to draw).
QPixmap ProgramIcon(int size) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(0, 64, 160));
    p.setPen(QPen(QColor(0, 0, 64), 1));
    // Keeping one pixel from the edge leaves room for the smoothed outline, which would be cut off
    // at the border of the pixmap.
    p.drawRoundedRect(QRectF(1, 1, size - 2, size - 2), 4, 4);
    p.setPen(Qt::white);
    QFont font("DejaVu Sans");
    font.setBold(true);
    // The letter grows with the icon: a size of 32 gives 32 * 2 / 3 = 21 pixels.
    font.setPixelSize(size * 2 / 3);
    p.setFont(font);
    p.drawText(QRect(0, 0, size, size), Qt::AlignCenter, "Z");
    return pixmap;
}

// The open windows by the dialog they show.
std::map<const Dialog*, QtDialogWindow*>& OpenWindows() {
    // The map does not own the windows. OpenDialog enters a window, and Ended or the destructor
    // takes it out, so a window found here may be used at once but should not be kept.
    static std::map<const Dialog*, QtDialogWindow*> windows;
    return windows;
}

}  // namespace

// Null means that the dialog has no open window. A null dialog gives null too, which
// CreateModeless uses for an owner that is not a Dialog.
QtDialogWindow* QtDialogWindow::WindowOf(const Dialog* dialog) {
    const auto it = OpenWindows().find(dialog);
    return it == OpenWindows().end() ? nullptr : it->second;
}

QtDialogWindow::QtDialogWindow(Dialog& dialog, QWidget* parent) : QDialog(parent), m_dialog(&dialog) {
    const DialogDesc& desc = dialog.Desc();
    Qt::WindowFlags flags = Qt::Dialog;
    if (!desc.hasCaption) {
        flags |= Qt::FramelessWindowHint;
    }
    setWindowFlags(flags);
    setWindowTitle(GbkToQString(desc.caption));
    // Child widgets inherit this font, so an item without a font of its own appears in the
    // dialog's font with no further work.
    setFont(DialogFont(desc));
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, ToQColor(GetSysColor(SystemColor::kButtonFace)));
    palette.setColor(QPalette::Button, ToQColor(GetSysColor(SystemColor::kButtonFace)));
    // Widgets draw their text with one of these three roles depending on their kind, so the gray
    // for disabled controls must be set in each of them.
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text}) {
        palette.setColor(QPalette::Disabled, role, ToQColor(GetSysColor(SystemColor::kGrayText)));
    }
    setPalette(palette);
    setAutoFillBackground(true);
    // The description gives the size in dialog units, which depend on the font's measure. The size
    // is fixed against the user's dragging; ResizeClient is the way to change it.
    Size size = DialogUnitsToPixels(desc.size, BaseUnits());
    setFixedSize(size.cx, size.cy);
}

QtDialogWindow::~QtDialogWindow() {
    // The search goes by window and not by dialog, because Ended may have cleared m_dialog
    // already. Erasing gives the next iterator, so the loop does not advance on its own after it.
    for (auto it = OpenWindows().begin(); it != OpenWindows().end();) {
        it = it->second == this ? OpenWindows().erase(it) : std::next(it);
    }
    // The combos live on until the QWidget base destroys its children, when the members of this
    // class are gone. Their callbacks hold `this`, so they must be cut off here while the map
    // still exists.
    for (auto& [id, widget] : m_widgets) {
        if (auto* combo = dynamic_cast<DialogComboBox*>(widget.data())) {
            combo->Forget();
        }
    }
    if (m_dialog) {
        Dialog* dialog = m_dialog;
        // m_dialog is cleared before the dialog is told, so that a call which DetachView brings
        // back into this window finds no dialog to act on.
        m_dialog = nullptr;
        dialog->DetachView(this);
    }
}

QFont QtDialogWindow::DialogFont(const DialogDesc& desc) {
    // The family is the substitute for the face if there is one, else the face as named, else the
    // default when the description names none.
    std::string family = SubstituteFaceName(desc.fontFace);
    if (family.empty()) {
        family = desc.fontFace.empty() ? kDefaultFaceFamily : GbkToUtf8(desc.fontFace);
    }
    QFont font(Utf8ToQString(family));
    // Points become pixels at 96 to the inch, rounded: 9 points give 9 * 96 / 72 = 12 pixels, and
    // 10 points give 13.
    font.setPixelSize(MulDiv(desc.fontPoints, kScreenDpi, 72));
    return font;
}

// The order matters: the widgets must exist before Open, since the dialog may call back into this
// view from there. The later pass of Sync then shows what Open changed in the items.
void QtDialogWindow::OpenDialog() {
    for (int id : m_dialog->ItemIds()) {
        if (const Dialog::Item* item = m_dialog->FindItem(id)) {
            BuildWidget(*item);
        }
    }
    // Statics without ids are labels and frames nobody addresses: shown as built from the description.
    for (const ControlDesc& c : m_dialog->Desc().controls) {
        if (c.id != IDC_STATIC) {
            continue;
        }
        // A temporary item is enough for these: BuildWidget does not enter them in m_widgets, so
        // no later Sync comes looking for their state, and Qt destroys them with the window.
        Dialog::Item item;
        item.desc = c;
        item.text = c.text;
        item.pixels = DialogUnitsToPixels(c.rect, BaseUnits());
        BuildWidget(item);
    }
    // Group boxes go beneath the controls they frame, and tab controls beneath everything (a group box on a
    // tab page stays above its tab control, whatever their ids).
    for (auto& [id, widget] : m_widgets) {
        if (widget && qobject_cast<QGroupBox*>(widget.data())) {
            widget->lower();
        }
    }
    // lower() puts a widget beneath all its siblings, so whichever kind is lowered last lies
    // deepest. Exchanging the two loops would let a tab control cover the group boxes on its page.
    for (auto& [id, widget] : m_widgets) {
        if (widget && qobject_cast<QTabWidget*>(widget.data())) {
            widget->lower();
        }
    }
    m_open = true;
    OpenWindows()[m_dialog] = this;
    // Installed once, at the first opening, for all the windows. The function captures nothing and
    // looks the window up by its dialog at each call, so it stays valid after this window has
    // gone.
    static const bool originKnown = [] {
        SetDialogClientOrigin([](const Dialog& shown) -> std::optional<Point> {
            const QtDialogWindow* window = WindowOf(&shown);
            if (window == nullptr) {
                return std::nullopt;
            }
            const QPoint origin = window->mapToGlobal(QPoint(0, 0));
            return Point{origin.x(), origin.y()};
        });
        return true;
    }();
    static_cast<void>(originKnown);
    m_dialog->Open(this);
    IconChanged();
    for (int id : m_dialog->ItemIds()) {
        Sync(id);
    }
    // The focus comes after the Syncs because Qt gives none to a disabled widget, and the enabled
    // state is settled only then.
    FocusChanged(m_dialog->GetFocusId());
}

// Null for an id that has no widget, for instance one that Sync has removed. Callers must test for
// it.
QWidget* QtDialogWindow::Widget(int id) const {
    auto it = m_widgets.find(id);
    return it == m_widgets.end() ? nullptr : it->second.data();
}

// 0 stands for an object that is no addressable control. The edit part of a combo answers with the
// combo's id, since both are entered in m_ids.
int QtDialogWindow::IdOf(QObject* object) const {
    auto it = m_ids.find(object);
    return it == m_ids.end() ? 0 : it->second;
}

// Makes the widget for one item and connects the user's actions on it to the dialog. Lists, checks
// and selections are left to the Sync that follows in OpenDialog and ItemAdded. Statics without an
// id get no Sync, which is why text, visibility and enabled state are dealt with here as well.
void QtDialogWindow::BuildWidget(const Dialog::Item& item) {
    Dialog& dialog = *m_dialog;
    const ControlDesc& c = item.desc;
    const int id = c.id;
    QWidget* w = nullptr;
    // A widget built again for the same id has none of the font, colours or entries of the one
    // before. If the remembered look stayed, Sync would take them as already given and skip them.
    m_looks.erase(id);
    // A control inside a pane is a child of the pane's widget, which clips it and carries it along.
    QWidget* host = this;
    if (c.pane != 0) {
        // A pane without a widget at this moment leaves the control on the window itself, so a
        // pane has to be built before the controls it holds.
        if (QWidget* pane = Widget(c.pane)) {
            host = pane;
        }
    }
    switch (c.kind) {
        case ControlKind::Static: {
            auto* label = new QLabel(WithoutPrefix(item.text), host);
            label->setWordWrap(true);
            label->setAlignment((c.style & kStyleCenter)  ? Qt::AlignHCenter | Qt::AlignTop
                                : (c.style & kStyleRight) ? Qt::AlignRight | Qt::AlignTop
                                                          : Qt::AlignLeft | Qt::AlignTop);
            if (c.style & kStyleBorder) {
                label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
            }
            w = label;
            break;
        }
        case ControlKind::Icon: {
            auto* label = new QLabel(host);
            label->setPixmap(ProgramIcon(32));
            w = label;
            break;
        }
        case ControlKind::GroupBox:
            w = new QGroupBox(WithoutPrefix(item.text), host);
            // The box is a sibling of the controls it frames, not their parent. Clicks pass
            // through it to whatever lies beneath.
            w->setAttribute(Qt::WA_TransparentForMouseEvents);
            break;
        case ControlKind::Edit:
            if (c.style & kStyleMultiLine) {
                auto* edit = new QPlainTextEdit(host);
                edit->setReadOnly(c.style & kStyleReadOnly);
                // Tab leaves the edit instead of typing a tab character, and so reaches the
                // dialog's own tab order through focusNextPrevChild.
                edit->setTabChangesFocus(true);
                // textChanged is also emitted for setPlainText, so the m_syncing check is what
                // keeps Sync's own writing from returning as typed text. After real typing, Sync
                // shows what the dialog made of it, which may differ from what was typed.
                connect(edit, &QPlainTextEdit::textChanged, this, [this, edit, id] {
                    if (!m_syncing) {
                        m_dialog->UserEditText(id, WithCarriageReturns(QStringToGbk(edit->toPlainText())));
                        Sync(id);
                    }
                });
                w = edit;
            } else {
                auto* edit = new QLineEdit(host);
                edit->setReadOnly(c.style & kStyleReadOnly);
                edit->setEchoMode((c.style & kStylePassword) ? QLineEdit::Password : QLineEdit::Normal);
                edit->setFrame(c.style & kStyleBorder);
                // textEdited reports the user's changes and not setText. The Sync afterwards puts
                // the dialog's text back where it refused or altered the input.
                connect(edit, &QLineEdit::textEdited, this, [this, id](const QString& text) {
                    if (!m_syncing) {
                        m_dialog->UserEditText(id, QStringToGbk(text));
                        Sync(id);
                    }
                });
                w = edit;
            }
            break;
        case ControlKind::PushButton: {
            auto* button = new QPushButton(GbkToQString(item.text), host);
            // Otherwise a push button in a QDialog takes on the look of the default button as soon
            // as it has the focus. Here that mark follows the description's style.
            button->setAutoDefault(false);
            button->setDefault(c.style & kStyleDefault);
            button->installEventFilter(this);
            w = button;
            break;
        }
        case ControlKind::CheckBox:
            w = new QCheckBox(GbkToQString(item.text), host);
            w->installEventFilter(this);
            break;
        case ControlKind::RadioButton: {
            auto* radio = new QRadioButton(GbkToQString(item.text), host);
            radio->setAutoExclusive(false);  // the dialog keeps the groups
            radio->installEventFilter(this);
            w = radio;
            break;
        }
        case ControlKind::OwnerButton:
        case ControlKind::OwnerStatic:
            w = new OwnerItemWidget(dialog, id, host);
            if (c.kind == ControlKind::OwnerButton) {
                // The letter marked with '&' in the caption it draws, as a push button's.
                if (const QKeySequence mnemonic = QKeySequence::mnemonic(GbkToQString(item.text));
                    !mnemonic.isEmpty()) {
                    // Qt's own buttons register the letter from their text; this widget has no
                    // text that Qt knows of, so the shortcut is grabbed by hand. It arrives as
                    // QEvent::Shortcut in eventFilter.
                    w->grabShortcut(mnemonic);
                }
            }
            break;
        case ControlKind::ComboBox: {
            auto* combo = new DialogComboBox(
                [this, id](bool open) {
                    // The dialog hears of the list for combos with a control object, and not while
                    // Sync itself opens or closes it. The list may also close when the dialog has
                    // already gone, hence the test of m_dialog.
                    if (!m_syncing && m_dialog && m_dialog->GetControl(id)) {
                        m_dialog->UserDropDown(id, open);
                    }
                },
                host);
            combo->setEditable(!(c.style & kStyleDropList));
            // Without this, Enter in the edit part would add the typed text to the widget's list,
            // which would then no longer match the item's entries.
            combo->setInsertPolicy(QComboBox::NoInsert);
            if (c.style & kStyleOwnerDrawItems) {
                combo->setItemDelegate(new OwnerItemDelegate(dialog, id, combo));
            }
            // `activated` reports the user's choice, also when the same entry is chosen again, and
            // stays silent for changes made by code.
            connect(combo, &QComboBox::activated, this, [this, id](int index) {
                if (!m_syncing) {
                    m_dialog->UserPick(id, index);
                    Sync(id);
                }
            });
            if (combo->lineEdit()) {
                connect(combo->lineEdit(), &QLineEdit::textEdited, this, [this, id](const QString& text) {
                    if (!m_syncing) {
                        m_dialog->UserEditText(id, QStringToGbk(text));
                    }
                });
                // Keys typed into the edit part reach the combo's control object first.
                combo->lineEdit()->installEventFilter(this);
                // With the edit part listed under the combo's id, eventFilter finds the right item
                // for keys typed there. Sync removes both entries together when the item goes.
                m_ids[combo->lineEdit()] = id;
            }
            w = combo;
            break;
        }
        case ControlKind::ListBox:
        case ControlKind::CheckListBox: {
            auto* list = new QListWidget(host);
            if (c.style & kStyleOwnerDrawItems) {
                list->setItemDelegate(new OwnerItemDelegate(dialog, id, list));
            } else if (c.itemHeight > 0) {
                // A height of zero, as for a list whose layout gives none, keeps the rows that the
                // style chooses.
                list->setItemDelegate(new FixedHeightDelegate(c.itemHeight, list));
            }
            connect(list, &QListWidget::currentRowChanged, this, [this, id](int row) {
                if (!m_syncing) {
                    m_dialog->UserSelect(id, row);
                }
            });
            connect(list, &QListWidget::itemDoubleClicked, this, [this, id, list](QListWidgetItem* li) {
                if (!m_syncing) {
                    m_dialog->UserDoubleClick(id, list->row(li));
                }
            });
            if (c.kind == ControlKind::CheckListBox) {
                // itemChanged says that an entry changed, not what changed. The dialog therefore
                // toggles its own check, and Sync writes that state over the tick which Qt has
                // already flipped.
                connect(list, &QListWidget::itemChanged, this, [this, id, list](QListWidgetItem* li) {
                    if (!m_syncing) {
                        m_dialog->UserToggleItemCheck(id, list->row(li));
                        Sync(id);
                    }
                });
            }
            w = list;
            break;
        }
        case ControlKind::Spin:
            w = new SpinWidget(dialog, id, c.style & kStyleSpinHorizontal, host);
            break;
        case ControlKind::Tab: {
            auto* tabs = new QTabWidget(host);
            connect(tabs, &QTabWidget::currentChanged, this, [this, id](int index) {
                // currentChanged also comes when Sync adds the first tab or sets the index, and
                // neither is a choice of the user.
                if (!m_syncing) {
                    m_dialog->UserSelect(id, index);
                }
            });
            w = tabs;
            break;
        }
        case ControlKind::TreeView: {
            auto* tree = new QTreeWidget(host);
            tree->setHeaderHidden(true);
            // A double click is for the dialog to answer, through itemDoubleClicked below, so the
            // tree must not open or close a branch on it as well.
            tree->setExpandsOnDoubleClick(false);
            // A click on the selected label or the platform's edit key starts an edit; both lead
            // to createEditor, where the dialog may still refuse.
            tree->setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed);
            auto* labels = new TreeLabelDelegate(dialog, id, tree);
            tree->setItemDelegate(labels);
            // Comes after an accepted and after a cancelled edit. One that the dialog still holds
            // open at this point was not committed, so it ends with false. EditorClosed goes
            // first, so that a SyncTree run from these calls sees that no editor is open; the last
            // Sync shows the label as the dialog keeps it.
            connect(labels, &QAbstractItemDelegate::closeEditor, this, [this, id, labels] {
                labels->EditorClosed();
                if (m_dialog && m_dialog->EditedLabelItem(id) >= 0) {
                    m_dialog->UserEndLabelEdit(id, false);
                }
                if (m_dialog) {
                    Sync(id);
                }
            });
            connect(tree, &QTreeWidget::currentItemChanged, this, [this, id](QTreeWidgetItem* current) {
                // `current` is null when the tree loses its current node, for example on clearing,
                // and there is nothing to report then.
                if (!m_syncing && current) {
                    m_dialog->UserSelect(id, current->data(0, Qt::UserRole).toInt());
                    if (m_dialog) {
                        Sync(id);
                    }
                }
            });
            connect(tree, &QTreeWidget::itemDoubleClicked, this, [this, id](QTreeWidgetItem* node) {
                if (!m_syncing && node) {
                    m_dialog->UserDoubleClick(id, node->data(0, Qt::UserRole).toInt());
                }
            });
            w = tree;
            break;
        }
        case ControlKind::Progress:
            w = new QProgressBar(host);
            static_cast<QProgressBar*>(w)->setTextVisible(false);
            break;
    }
    if (!w) {
        return;
    }
    const bool pixels = (c.style & kStylePixels) != 0;
    QRect geometry = ToQRect(pixels ? c.rect : DialogUnitsToPixels(c.rect, BaseUnits()));
    if (c.kind == ControlKind::ComboBox) {
        // A combo's rectangle includes its dropped list; the closed box is one line high.
        geometry.setHeight(std::min(geometry.height(), w->sizeHint().height()));
    }
    w->setGeometry(geometry);
    // Controls with the tab stop style, and edits, take the focus by Tab and by click; labels,
    // icons, frames, owner statics and progress bars take none; the rest take it by click. The
    // order of the tab stops is not Qt's affair, as focusNextPrevChild gives Tab to the dialog.
    w->setFocusPolicy((c.style & kStyleTabStop) || c.kind == ControlKind::Edit ? Qt::StrongFocus
                      : c.kind == ControlKind::Static || c.kind == ControlKind::Icon ||
                              c.kind == ControlKind::GroupBox || c.kind == ControlKind::OwnerStatic ||
                              c.kind == ControlKind::Progress
                          ? Qt::NoFocus
                          : Qt::ClickFocus);
    // Lets eventFilter see focus, mouse, key and shortcut events before the control itself does.
    w->installEventFilter(this);
    // A child added to a window already on the screen stays hidden until it is shown explicitly,
    // as happens with items from ItemAdded.
    w->setVisible(item.visible);
    // Anonymous statics share one id, so a map by id could hold just one of them. They are left
    // out, and their enabled state is set here once.
    if (id != IDC_STATIC) {
        m_widgets[id] = w;
        m_ids[w] = id;
    } else {
        w->setEnabled(item.enabled);
    }
}

// Brings one widget in line with the dialog's item, after input and when the dialog reports a
// change. Much is compared before it is set, because setting an equal value can still cost the
// user the cursor, the undo history or the scroll position. An id without a widget is passed over.
void QtDialogWindow::Sync(int id) {
    const Dialog::Item* item = m_dialog ? m_dialog->FindItem(id) : nullptr;
    QWidget* w = Widget(id);
    if (!w) {
        return;
    }
    if (!item) {
        // The item is gone from the dialog, or the dialog itself is. A combo has two entries in
        // m_ids, so they are erased by value. The widget is deleted later and not at once, since
        // this may run inside one of its own signals.
        std::erase_if(m_ids, [id](const auto& entry) { return entry.second == id; });
        m_widgets.erase(id);
        m_looks.erase(id);
        w->deleteLater();
        return;
    }
    m_syncing = true;
    w->setEnabled(item->enabled);
    w->setVisible(item->visible);
    KeptLook& kept = m_looks[id];
    SyncLook(*w, *item, kept);
    // An empty rectangle in the item leaves the place that BuildWidget gave the widget.
    if (!item->pixels.IsEmpty()) {
        QRect geometry = ToQRect(item->pixels);
        if (item->desc.kind == ControlKind::ComboBox) {
            geometry.setHeight(std::min(geometry.height(), w->sizeHint().height()));
        }
        if (w->geometry() != geometry) {
            w->setGeometry(geometry);
        }
    }
    QString text = GbkToQString(item->text);
    if (auto* edit = qobject_cast<QLineEdit*>(w)) {
        edit->setReadOnly(item->desc.style & kStyleReadOnly);
        // setText moves the cursor to the end and clears the undo history, so it is left out when
        // the text is the same, as it is after plain typing.
        if (edit->text() != text) {
            edit->setText(text);
        }
        int start = CharsOfBytes(item->text, item->selStart);
        int end = CharsOfBytes(item->text, item->selEnd);
        // Only the edit with the dialog's focus shows its selection, as the system's edits hide theirs.
        if (start != end && m_dialog->GetFocusId() == id) {
            edit->setSelection(start, end - start);
        } else {
            edit->setCursorPosition(start);
        }
    } else if (auto* label = qobject_cast<QLabel*>(w); label && item->desc.kind == ControlKind::Static) {
        label->setText(WithoutPrefix(item->text));
    } else if (auto* multi = qobject_cast<QPlainTextEdit*>(w)) {
        multi->setReadOnly(item->desc.style & kStyleReadOnly);
        const QString shown = GbkToQString(WithLineFeeds(item->text));
        // The comparison is made with LF on both sides, since toPlainText gives LF. Comparing
        // against the item's CR LF would find a difference each time, and the cursor would jump to
        // the start with each letter typed.
        if (multi->toPlainText() != shown) {
            multi->setPlainText(shown);
        }
    } else if (auto* button = qobject_cast<QPushButton*>(w)) {
        button->setText(text);
        // eventFilter takes the mouse events of the buttons, so Qt does not show the press by
        // itself; the look follows the item's own state.
        button->setDown(item->pressed);
    } else if (auto* check = qobject_cast<QCheckBox*>(w)) {
        check->setText(text);
        check->setTristate(item->desc.style & kStyleThreeState);
        // 0 is clear and 1 is ticked; another value, such as 2, shows as the third, partial state.
        check->setCheckState(item->check == 0   ? Qt::Unchecked
                             : item->check == 1 ? Qt::Checked
                                                : Qt::PartiallyChecked);
        check->setDown(item->pressed);
    } else if (auto* radio = qobject_cast<QRadioButton*>(w)) {
        radio->setText(text);
        radio->setChecked(item->check != 0);
        radio->setDown(item->pressed);
    } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
        // The entries are converted only when the item's list changed since the widget was given it: a record
        // form's value list of thousands stays while only the edit text changes.
        bool same = combo->count() == static_cast<int>(item->items.size());
        if (!same || kept.listChanges != item->listChanges) {
            for (int i = 0; same && i < combo->count(); ++i) {
                same = combo->itemText(i) == GbkToQString(item->items[i].text);
            }
            if (!same) {
                combo->clear();
                for (const Dialog::ListItem& li : item->items) {
                    combo->addItem(GbkToQString(li.text));
                }
            }
            // Remembered also when the texts turned out equal, so the next Sync does not compare
            // them again.
            kept.listChanges = item->listChanges;
        }
        // Setting the index again would put the item's text into an editable combo's edit first.
        if (combo->currentIndex() != item->curSel) {
            combo->setCurrentIndex(item->curSel);
        }
        if (combo->isEditable() && combo->currentText() != text) {
            combo->setEditText(text);
        }
        // A combo with a control object (the record form's edits) follows the dialog's selection and list.
        const bool controlled = m_dialog->GetControl(id) != nullptr;
        if (QLineEdit* edit = combo->lineEdit(); edit && controlled) {
            const int start = CharsOfBytes(item->text, item->selStart);
            const int end = CharsOfBytes(item->text, item->selEnd);
            if (start != end) {
                edit->setSelection(start, end - start);
            } else {
                edit->setCursorPosition(start);
            }
        }
        if (item->dropHeight > 0 && combo->count() > 0) {
            // The item gives the height of the open list in pixels and Qt wants a number of rows:
            // 100 pixels with rows of 16 give 6. The lower bound of 1 on the row keeps a missing
            // size hint from causing a division by zero.
            const int row = std::max(1, combo->view()->sizeHintForRow(0));
            combo->setMaxVisibleItems(std::max(1, item->dropHeight / row));
        }
        // Opening and closing here is the dialog's own wish. The combo still calls its `dropped`
        // function, which stays silent under m_syncing, so the dialog is not told of its own
        // action.
        if (controlled && item->dropped != combo->view()->isVisible() && combo->isVisible()) {
            if (item->dropped) {
                combo->showPopup();
            } else {
                combo->hidePopup();
            }
        }
    } else if (auto* list = qobject_cast<QListWidget*>(w)) {
        bool checks = item->desc.kind == ControlKind::CheckListBox;
        // The widget's entries are made anew only when their number differs. Otherwise they are
        // overwritten in place below, which keeps the list where the user scrolled it.
        if (list->count() != static_cast<int>(item->items.size())) {
            list->clear();
            for (std::size_t i = 0; i < item->items.size(); ++i) {
                list->addItem(QString());
            }
        }
        for (int i = 0; i < list->count(); ++i) {
            QListWidgetItem* li = list->item(i);
            li->setText(GbkToQString(item->items[i].text));
            if (checks) {
                li->setFlags(li->flags() | Qt::ItemIsUserCheckable);
                li->setCheckState(item->items[i].check ? Qt::Checked : Qt::Unchecked);
            }
        }
        list->setCurrentRow(item->curSel);
    } else if (auto* tabs = qobject_cast<QTabWidget*>(w)) {
        // Surplus tabs go from the end, so the ones that remain keep their index, and their labels
        // are set below in any case.
        while (tabs->count() > static_cast<int>(item->items.size())) {
            tabs->removeTab(tabs->count() - 1);
        }
        for (std::size_t i = 0; i < item->items.size(); ++i) {
            if (static_cast<int>(i) >= tabs->count()) {
                // The pages stay empty: the controls of a tab page are not its children but lie
                // above the tab control, which OpenDialog has lowered beneath them.
                tabs->addTab(new QWidget(), QString());
            }
            tabs->setTabText(static_cast<int>(i), WithoutPrefix(item->items[i].text));
        }
        if (item->curSel >= 0) {
            tabs->setCurrentIndex(item->curSel);
        }
    } else if (auto* tree = qobject_cast<QTreeWidget*>(w)) {
        SyncTree(*tree, *item);
    } else if (auto* progress = qobject_cast<QProgressBar*>(w)) {
        // The item's bounds may come in reverse, while Qt wants the smaller one first: lower 100
        // and upper 0 give a range of 0 to 100.
        progress->setRange(std::min(item->lower, item->upper), std::max(item->lower, item->upper));
        progress->setValue(item->pos);
    } else if (dynamic_cast<OwnerItemWidget*>(w)) {
        // An owner-drawn item keeps no copy of its state; it asks the dialog when it paints, so a
        // repaint is enough.
        w->update();
    }
    m_syncing = false;
}

// Gives the widget the item's colours and font. The colours are asked of the dialog at each Sync,
// while `kept` remembers between calls what the widget has already been given.
void QtDialogWindow::SyncLook(QWidget& widget, const Dialog::Item& item, KeptLook& kept) {
    const ControlColors colors = m_dialog->OnCtlColor(item.desc.id);
    const bool text = qobject_cast<QPlainTextEdit*>(&widget) || qobject_cast<QLineEdit*>(&widget) ||
                      qobject_cast<QListWidget*>(&widget);
    // A multi-line edit draws its text on its viewport, a widget of its own, so the palette and
    // the background fill have to reach that one too.
    QWidget& painted = qobject_cast<QPlainTextEdit*>(&widget)
                           ? *static_cast<QPlainTextEdit&>(widget).viewport()
                           : widget;
    // A widget that has had no special colours and needs none keeps its inherited palette
    // untouched. Once coloured, it comes through here each time; starting again from the window's
    // palette is what removes a colour that the dialog no longer gives.
    if (colors != ControlColors{} || kept.colored) {
        QPalette palette = this->palette();
        // The role that a widget draws its text with depends on its kind. A colour set in another
        // role would have no visible effect.
        const QPalette::ColorRole fore = text ? QPalette::Text
                                         : qobject_cast<QAbstractButton*>(&widget) ? QPalette::ButtonText
                                                                                   : QPalette::WindowText;
        const QPalette::ColorRole back = text ? QPalette::Base : QPalette::Window;
        if (colors.text) {
            // The Disabled group is left out, so a coloured control still turns gray when it is
            // disabled.
            palette.setColor(QPalette::Active, fore, ToQColor(*colors.text));
            palette.setColor(QPalette::Inactive, fore, ToQColor(*colors.text));
        }
        if (colors.background == ControlBackground::kBrush) {
            palette.setColor(back, ToQColor(colors.brush));
        } else if (colors.background == ControlBackground::kTransparent) {
            palette.setColor(back, Qt::transparent);
        }
        if (widget.palette() != palette) {
            widget.setPalette(palette);
            painted.setPalette(palette);
        }
        // A brush is always filled in. With default colours, edits and lists fill their base
        // colour while the other kinds let the dialog show through; a transparent background is
        // not filled for any kind.
        painted.setAutoFillBackground(colors.background == ControlBackground::kBrush ||
                                      (text && colors.background == ControlBackground::kDefault));
        kept.colored = true;
    }
    // The font is built only when the item's font changed since the widget was given it.
    if (item.font && item.font != kept.font) {
        kept.font = item.font;
        const FontDesc& desc = *item.font;
        std::string family = SubstituteFaceName(desc.faceName);
        if (family.empty()) {
            family = desc.faceName.empty() ? kDefaultFaceFamily : GbkToUtf8(desc.faceName);
        }
        QFont font(Utf8ToQString(family));
        // The height may carry a minus sign, which is dropped: -12 gives 12 pixels. Qt wants a
        // size above zero, so a height of 0 becomes 1.
        font.setPixelSize(std::max(1, std::abs(desc.height)));
        // Weights are reduced to two steps: 700 shows bold, 500 normal.
        font.setWeight(desc.weight >= 600 ? QFont::Bold : QFont::Normal);
        font.setItalic(desc.italic);
        font.setUnderline(desc.underline);
        if (widget.font() != font) {
            widget.setFont(font);
        }
    }
}

void QtDialogWindow::paintEvent(QPaintEvent* event) {
    // Without a background of its own, the dialog shows the button face that the constructor put
    // into the palette.
    if (m_dialog == nullptr || !m_dialog->HasOwnBackground()) {
        QDialog::paintEvent(event);
        return;
    }
    // No backdrop is passed here, since the background is itself what is painted, in the window's
    // client coordinates.
    const QImage image = PaintThroughDC(
        [&](DeviceContext& dc) { m_dialog->OnEraseBkgnd(dc, Rect{0, 0, width(), height()}); }, size(),
        devicePixelRatioF());
    QPainter painter(this);
    painter.drawImage(0, 0, image);
}

void QtDialogWindow::IconChanged() {
    if (m_dialog == nullptr || m_dialog->GetIcon() == 0) {
        setWindowIcon(QIcon());
        return;
    }
    // Several sizes are drawn so that the window system can choose a fitting one for the title bar
    // or a task list instead of scaling a single picture.
    QIcon icon;
    icon.addPixmap(ProgramIcon(16));
    icon.addPixmap(ProgramIcon(32));
    icon.addPixmap(ProgramIcon(48));
    setWindowIcon(icon);
}

// Shows the dialog's flat list of items as a tree. `nodes` runs parallel to the items, with null
// where an item is removed, so an item's number finds its node directly. Nodes are rebuilt when
// the shape or the number of items changes; otherwise texts, icons and selection are updated in
// place, and branches that the user closed stay closed.
void QtDialogWindow::SyncTree(QTreeWidget& tree, const Dialog::Item& item) {
    const int id = item.desc.id;
    std::vector<QTreeWidgetItem*>& nodes = m_treeNodes[id];
    if (tree.property("treeShape").toInt() != item.treeShape || nodes.size() != item.items.size()) {
        tree.clear();
        nodes.assign(item.items.size(), nullptr);
        std::vector<QIcon>& icons = m_treeIcons[id];
        icons.clear();
        for (const Bitmap& image : item.images) {
            icons.emplace_back(MaskedPixmap(image, item.imageMask));
        }
        for (std::size_t i = 0; i < item.items.size(); ++i) {
            const Dialog::ListItem& li = item.items[i];
            if (li.removed) {
                continue;
            }
            // A parent counts only if it comes earlier in the list, as its node must exist by now.
            // For item 3, parent 1 gives nodes[1]; parent -1 or 5 makes a node at the top level,
            // and so does a parent that is itself removed, as its entry is null.
            QTreeWidgetItem* parent =
                li.parent >= 0 && li.parent < static_cast<int>(i) ? nodes[static_cast<std::size_t>(li.parent)]
                                                                   : nullptr;
            QTreeWidgetItem* node = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(&tree);
            node->setData(0, Qt::UserRole, static_cast<int>(i));
            // The flag merely permits an edit; whether one opens is settled in createEditor with
            // the dialog.
            node->setFlags(node->flags() | Qt::ItemIsEditable);
            nodes[i] = node;
        }
        tree.expandAll();
        tree.setProperty("treeShape", item.treeShape);
    }
    const std::vector<QIcon>& icons = m_treeIcons[id];
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        if (QTreeWidgetItem* node = nodes[i]) {
            const QString text = GbkToQString(item.items[i].text);
            if (node->text(0) != text) {
                node->setText(0, text);
            }
            const int image = item.items[i].image;
            // An image number outside the list, such as -1, gives an empty icon, which also clears
            // one shown before.
            node->setIcon(0, image >= 0 && image < static_cast<int>(icons.size()) ? icons[image] : QIcon());
        }
    }
    // A selection that is out of range or names a removed item leaves the tree without a current
    // node.
    QTreeWidgetItem* current =
        item.curSel >= 0 && item.curSel < static_cast<int>(nodes.size()) ? nodes[item.curSel] : nullptr;
    if (tree.currentItem() != current) {
        tree.setCurrentItem(current);
    }
    const auto* labels = dynamic_cast<const TreeLabelDelegate*>(tree.itemDelegate());
    // An edit begun by the dialog is opened here. editItem leads to createEditor, which sees that
    // the dialog already names this item. The EditorOpen test matters because Sync may run again
    // during the edit and must not open another editor.
    if (item.labelEdit >= 0 && item.labelEdit < static_cast<int>(nodes.size()) && nodes[item.labelEdit] &&
        labels != nullptr && !labels->EditorOpen()) {
        tree.editItem(nodes[item.labelEdit]);
    }
}

void QtDialogWindow::ItemChanged(int id) {
    Sync(id);
}

void QtDialogWindow::FocusChanged(int id) {
    // The edit that had the focus hides its selection, the one that gets it shows its own.
    const int previous = std::exchange(m_shownFocus, id);
    // Sync shows a selection only in the edit that has the dialog's focus, so the one left behind
    // is written again now that the focus has moved. Other kinds of widget have no such selection
    // to hide.
    if (previous != id && qobject_cast<QLineEdit*>(Widget(previous))) {
        Sync(previous);
    }
    QWidget* w = Widget(id);
    if (!w) {
        return;
    }
    // setFocus sends a FocusIn event through eventFilter. The flag marks it as the dialog's own
    // doing, so it is not reported back as the user's move.
    m_syncing = true;
    w->setFocus(Qt::OtherFocusReason);
    m_syncing = false;
    if (qobject_cast<QLineEdit*>(w)) {
        Sync(id);
    }
}

void QtDialogWindow::KeepDialogFocus() {
    // Qt gave a clicked control the focus; the dialog may have kept it where it was (a field failed its
    // check, or the click was not one that moves the focus).
    if (m_dialog && m_dialog->GetFocusId() != 0) {
        QWidget* w = Widget(m_dialog->GetFocusId());
        if (w && !w->hasFocus()) {
            FocusChanged(m_dialog->GetFocusId());
        }
    }
}

void QtDialogWindow::Invalidate(int id) {
    if (QWidget* w = Widget(id)) {
        w->update();
    }
}

void QtDialogWindow::UpdateItem(int id) {
    if (QWidget* w = Widget(id)) {
        // `w` remains usable afterwards even if Sync drops the widget, since that only schedules
        // its deletion.
        Sync(id);
        // repaint draws before it returns, unlike the update in Invalidate, which waits for the
        // event loop. A dialog busy with long work can thus still show its progress.
        w->repaint();
    }
}

void QtDialogWindow::ItemAdded(int id) {
    if (const Dialog::Item* item = m_dialog->FindItem(id)) {
        BuildWidget(*item);
        Sync(id);
    }
}

void QtDialogWindow::Ended(int result) {
    // Set before done(), because closeEvent refuses to close and reject still sends Escape as long
    // as the dialog has not ended.
    m_ended = true;
    // The entry is removed while m_dialog is still known, and only if it belongs to this window.
    if (WindowOf(m_dialog) == this) {
        OpenWindows().erase(m_dialog);
    }
    if (result < 0) {
        // The dialog object is going away: forget it before anything can call back into it.
        m_dialog = nullptr;
    }
    // A negative result marks a dialog being destroyed and is passed to Qt as 0. RunModal does not
    // read Qt's result but asks the dialog. For a modeless window, done() also leads to its
    // deletion through WA_DeleteOnClose.
    done(result < 0 ? 0 : result);
}

Rect QtDialogWindow::ScreenRect() {
    const QRect frame = frameGeometry();
    // The right and bottom edges lie one past the last pixel, whereas QRect::right() names the
    // last pixel itself. For left 10 and width 100 this gives 110, not 109.
    return Rect{frame.left(), frame.top(), frame.left() + frame.width(), frame.top() + frame.height()};
}

Rect QtDialogWindow::ScreenWorkArea() {
    const QScreen* shown = screen();
    if (shown == nullptr) {
        return {};
    }
    // The available area leaves out panels and task bars where the window system reports them.
    // Without a screen the caller gets an empty rectangle.
    const QRect area = shown->availableGeometry();
    return Rect{area.left(), area.top(), area.left() + area.width(), area.top() + area.height()};
}

void QtDialogWindow::MoveWindowTo(Point topLeft) {
    // move() places the corner of the frame, the same corner that ScreenRect reports, so the two
    // can be used together.
    move(topLeft.x, topLeft.y);
}

void QtDialogWindow::TitleChanged() {
    if (m_dialog) {
        setWindowTitle(GbkToQString(m_dialog->GetWindowText()));
    }
}

void QtDialogWindow::ResizeClient(Size pixels) {
    // Counted without the window frame. Fixing the size anew replaces the old limits, so the
    // window takes the new size and still cannot be dragged larger.
    setFixedSize(pixels.cx, pixels.cy);
}

// Turns a dialog without a caption into a popup that learns when it gains and loses the
// activation. It has to be called before the window is shown, since setWindowFlags hides a window.
void QtDialogWindow::BecomePopup() {
    m_popup = true;
    // A Wayland client cannot choose the position of its windows, so the compositor has to place
    // the popup. Elsewhere a frameless tool window is used, which the program can position itself.
    const bool placedBySystem = QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
    setWindowFlags(placedBySystem ? Qt::Popup : Qt::Tool | Qt::FramelessWindowHint);
    // The focus window tells the activation apart from the owner's: a tool window shares the owner's
    // activation in Qt's own sense, but not the window system's focus.
    connect(qApp, &QGuiApplication::focusWindowChanged, this, [this](QWindow* focused) {
        // Focus changes before OpenDialog has finished or after the dialog has ended are not the
        // popup's concern. The connection itself ends with this window, which is its context
        // object.
        if (!m_dialog || m_ended || !m_open) {
            return;
        }
        const bool active = focused != nullptr && focused == windowHandle();
        // Only a change is passed on: the focus moving between two other windows tells the dialog
        // nothing. m_active is updated before the call, as the dialog may close the popup in
        // answer.
        if (active != m_active) {
            m_active = active;
            SendActivation(*m_dialog, active);
        }
    });
}

void QtDialogWindow::changeEvent(QEvent* event) {
    QDialog::changeEvent(event);
    // A second way to learn of the activation, for a popup that holds the focus while m_active
    // does not yet say so, for instance when the focus came before m_open was set. Both ways share
    // m_active, so the dialog does not hear of one activation twice.
    if (event->type() == QEvent::ActivationChange && m_popup && m_dialog && !m_ended && m_open &&
        !m_active && QGuiApplication::focusWindow() == windowHandle() && windowHandle() != nullptr) {
        m_active = true;
        SendActivation(*m_dialog, true);
    }
}

DialogBaseUnits QtDialogWindow::BaseUnits() {
    QFontMetrics metrics(DialogFont(m_dialog->Desc()));
    int alphabet = metrics.horizontalAdvance("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    // The average width of the 52 letters, rounded to the nearest pixel: a sum of 364 gives 364 /
    // 26 = 14 and (14 + 1) / 2 = 7, while 390 gives 15 and then 8, as the true average is 7.5.
    return DialogBaseUnits{(alphabet / 26 + 1) / 2, metrics.height()};
}

std::unique_ptr<DeviceContext> QtDialogWindow::CreateMeasureDC() {
    // Without graphics there is nothing to measure with, and the caller gets null.
    return HasGraphics() ? GetGraphics().CreateScreenDC() : nullptr;
}

Font QtDialogWindow::ItemFont() {
    return HasGraphics() && m_dialog ? GetGraphics().Fonts().CreateFont(m_dialog->DialogFontDesc(kScreenDpi))
                                     : Font();
}

void QtDialogWindow::keyPressEvent(QKeyEvent* event) {
    int vk = VirtualKeyOf(event->key());
    // QDialog's own handling is not called, so Enter and Escape do what the dialog decides and not
    // what Qt has built in for them.
    if (m_dialog && vk != 0 && m_dialog->UserKey(vk)) {
        return;
    }
    event->ignore();
}

// Qt calls this for Tab and Shift+Tab. The dialog keeps its own order of tab stops, so it is given
// VK_TAB with Shift set for the length of the call, and the focus comes back through FocusChanged.
// Returning true keeps Qt from moving the focus by its own order, also when no dialog is left.
bool QtDialogWindow::focusNextPrevChild(bool next) {
    if (m_dialog) {
        // Shift+Tab goes to the previous tab stop.
        KeyEventModifiers scope(!next, false, false);
        m_dialog->UserKey(VK_TAB);
    }
    return true;
}

// Qt's request to dismiss the window becomes an Escape key for the dialog. The base is not called:
// the window goes away through Ended, once the dialog agrees.
void QtDialogWindow::reject() {
    if (m_dialog && !m_ended) {
        m_dialog->UserKey(VK_ESCAPE);
    }
}

void QtDialogWindow::closeEvent(QCloseEvent* event) {
    if (m_dialog && !m_ended) {
        // A system-placed popup is closed by a click outside it: that is its loss of the activation.
        if (m_popup) {
            SendActivation(*m_dialog, false);
        } else {
            m_dialog->UserKey(VK_ESCAPE);
        }
    }
    // If the call above ended the dialog, Ended has set m_ended by now and the window may close.
    // Otherwise the dialog wishes to stay, and the close is refused.
    if (!m_ended) {
        event->ignore();
    }
}

// Sees the events of the controls before they do; returning true keeps an event from the control.
// Clicks, keys and focus go to the dialog first in this way, and Sync then shows the outcome.
bool QtDialogWindow::eventFilter(QObject* watched, QEvent* event) {
    if (m_takenKey != 0 && (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) &&
        static_cast<QKeyEvent*>(event)->key() == m_takenKey) {
        // The press that follows a shortcut override a control object took has done its work.
        if (event->type() == QEvent::KeyPress) {
            return true;
        }
        // The release ends the mark and is passed on, so the next press of the same key counts
        // afresh.
        m_takenKey = 0;
    }
    int id = IdOf(watched);
    // Widgets that the dialog cannot address, such as statics without an id, keep Qt's own
    // handling.
    if (id == 0 || !m_dialog) {
        return QDialog::eventFilter(watched, event);
    }
    switch (event->type()) {
        case QEvent::ShortcutOverride: {
            // Alt with a letter or digit reaches a list's control object before the buttons' mnemonics, as a
            // control's own key handling comes before the dialog's.
            auto* key = static_cast<QKeyEvent*>(event);
            const int vk = VirtualKeyOf(key->key());
            const Qt::KeyboardModifiers held = key->modifiers();
            if (qobject_cast<QListWidget*>(watched) && m_dialog->GetControl(id) && (held & Qt::AltModifier) &&
                ((vk >= '0' && vk <= '9') || (vk >= 'A' && vk <= 'Z'))) {
                // Holds the modifiers of this event while the dialog handles the key, so that what
                // it asks about Shift, Ctrl and Alt agrees with the key press.
                KeyEventModifiers scope((held & Qt::ShiftModifier) != 0, (held & Qt::ControlModifier) != 0, true);
                if (m_dialog->UserKey(vk)) {
                    m_takenKey = key->key();
                    // Accepting the override tells Qt to deliver the key as an ordinary press
                    // rather than try it as a shortcut. That press would act a second time, so
                    // m_takenKey has it swallowed above.
                    event->accept();
                    if (m_dialog) {
                        Sync(id);
                    }
                    return true;
                }
            }
            break;
        }
        case QEvent::FocusIn:
            if (static_cast<QFocusEvent*>(event)->reason() == Qt::MouseFocusReason &&
                ((qobject_cast<QLineEdit*>(watched) && m_dialog->GetControl(id)) ||
                 qobject_cast<QAbstractButton*>(watched))) {
                // Qt gives the focus before the press reaches the control: the press below moves the
                // dialog's focus, once (a field that fails its check warns once), and through the control
                // object of an edit, so that a value edit can select its text.
                break;
            }
            // Focus that Qt has moved by itself is reported, while focus that FocusChanged has set
            // is not. The dialog may refuse the move, in which case its own choice is shown again.
            if (!m_syncing && m_dialog->GetFocusId() != id) {
                m_dialog->UserFocus(id);
                if (m_dialog && m_dialog->GetFocusId() != id) {
                    FocusChanged(m_dialog->GetFocusId());
                }
            }
            break;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseButtonRelease: {
            if (auto* edit = qobject_cast<QLineEdit*>(watched)) {
                // An edit with a control object hears a click from another control first (value edits
                // select their whole text); inside a focused edit Qt places the cursor as usual.
                auto* mouse = static_cast<QMouseEvent*>(event);
                if (event->type() == QEvent::MouseButtonPress && mouse->button() == Qt::LeftButton &&
                    m_dialog->GetControl(id) && m_dialog->GetFocusId() != id) {
                    QPoint p = mouse->position().toPoint();
                    m_dialog->UserLButtonDown(id, {p.x(), p.y()});
                    // The press may have ended the dialog, so m_dialog is tested again before the
                    // outcome is shown.
                    if (m_dialog) {
                        Sync(id);
                        if (m_dialog->GetFocusId() == id) {
                            edit->setFocus(Qt::MouseFocusReason);
                        } else {
                            KeepDialogFocus();
                        }
                    }
                    // The press is kept from the edit, where Qt would place the cursor at the
                    // mouse and undo the selection that Sync has just shown.
                    return true;
                }
                break;
            }
            if (!qobject_cast<QAbstractButton*>(watched)) {
                break;
            }
            auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() != Qt::LeftButton) {
                // Other mouse buttons do nothing on a button, but Qt may already have given it the
                // focus, which is put back to where the dialog has it.
                KeepDialogFocus();
                return true;
            }
            QPoint p = mouse->position().toPoint();
            if (event->type() == QEvent::MouseButtonRelease) {
                m_dialog->UserLButtonUp(id, {p.x(), p.y()});
            } else {
                // Qt reports the second press of a double click as MouseButtonDblClick. It counts
                // as a press like the first, so fast clicking loses none.
                m_dialog->UserLButtonDown(id, {p.x(), p.y()});
            }
            if (m_dialog) {
                Sync(id);
                KeepDialogFocus();
            }
            return true;  // the dialog decides presses, checks and clicks
        }
        case QEvent::Shortcut:
            // Alt and the letter marked with '&' in a button's text: the button takes the focus and is
            // pressed as Space on it presses it (a letter that several buttons share only moves the focus).
            if (qobject_cast<QAbstractButton*>(watched) ||
                (m_dialog->FindItem(id) != nullptr &&
                 m_dialog->FindItem(id)->desc.kind == ControlKind::OwnerButton)) {
                // The dialog may refuse the focus, for example over a failed check, so the code
                // below shows the focus that the dialog names and not simply this button.
                m_dialog->UserFocus(id);
                if (m_dialog) {
                    FocusChanged(m_dialog->GetFocusId());
                }
                if (m_dialog && !static_cast<QShortcutEvent*>(event)->isAmbiguous()) {
                    m_dialog->UserKey(VK_SPACE);
                }
                if (m_dialog) {
                    Sync(id);
                }
                return true;
            }
            break;
        case QEvent::KeyPress: {
            auto* key = static_cast<QKeyEvent*>(event);
            if (auto* edit = qobject_cast<QLineEdit*>(watched);
                edit && m_dialog->GetControl(id) && qobject_cast<QComboBox*>(Widget(id))) {
                // The combo's control object sees the key with the edit's selection as it stands.
                int vk = key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab ? VK_TAB
                         : key->key() == Qt::Key_Z                                  ? 'Z'
                                                                                    : VirtualKeyOf(key->key());
                // A key without a virtual key goes on to the edit part, which types it as usual.
                if (vk == 0) {
                    break;
                }
                // The opposite of CharsOfBytes: the text up to each end is converted to GBK and
                // its bytes are counted. With "A" and one two-byte character before the cursor,
                // the position 2 becomes 3 bytes. Without a selection both ends are the cursor.
                const QString shown = edit->text();
                const int from = edit->hasSelectedText() ? edit->selectionStart() : edit->cursorPosition();
                const int to = edit->hasSelectedText() ? edit->selectionEnd() : edit->cursorPosition();
                m_dialog->UserSetSel(id, static_cast<int>(QStringToGbk(shown.left(from)).size()),
                                     static_cast<int>(QStringToGbk(shown.left(to)).size()));
                const Qt::KeyboardModifiers held = key->modifiers();
                // Qt reports Shift+Tab as Key_Backtab, so that key counts as Shift held, and the
                // dialog sees VK_TAB with Shift.
                const bool shift = (held & Qt::ShiftModifier) != 0 || key->key() == Qt::Key_Backtab;
                KeyEventModifiers scope(shift, (held & Qt::ControlModifier) != 0, (held & Qt::AltModifier) != 0);
                if (m_dialog->UserKey(vk)) {
                    if (m_dialog) {
                        Sync(id);
                    }
                    return true;
                }
                break;
            }
            if (qobject_cast<QAbstractButton*>(watched) && key->key() == Qt::Key_Space) {
                // The event stops here, as Qt would otherwise press the button for Space as well
                // and show a state that the dialog did not decide.
                m_dialog->UserKey(VK_SPACE);
                return true;
            }
            if (PressMnemonicOfLetter(id, *key)) {
                return true;
            }
            if (qobject_cast<QListWidget*>(watched) && m_dialog->GetControl(id)) {
                // A typed character reaches the list's control object; what it takes the list does not
                // search for.
                const QString text = key->text();
                // Printable ASCII from 0x20 to 0x7E is offered to the control object. Other
                // characters, and keys with Ctrl or Alt, remain with the list widget.
                if (!(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) && text.size() == 1 &&
                    text[0].unicode() >= 0x20 && text[0].unicode() < 0x7F && m_dialog->UserChar(text[0].unicode())) {
                    if (m_dialog) {
                        Sync(id);
                    }
                    return true;
                }
            }
            break;
        }
        default:
            break;
    }
    return QDialog::eventFilter(watched, event);
}

// On a button a plain letter works as Alt with the letter does, since a button has no use for
// typed text. False means that nothing was done and the key goes its usual way.
bool QtDialogWindow::PressMnemonicOfLetter(int focusId, const QKeyEvent& key) {
    const Dialog::Item* focused = m_dialog->FindItem(focusId);
    const QString text = key.text();
    if (focused == nullptr || (key.modifiers() & (Qt::ControlModifier | Qt::AltModifier)) || text.size() != 1 ||
        !text[0].isLetterOrNumber() || text[0].unicode() >= 0x80) {
        return false;
    }
    const ControlKind kind = focused->desc.kind;
    if (kind != ControlKind::PushButton && kind != ControlKind::CheckBox && kind != ControlKind::RadioButton &&
        kind != ControlKind::OwnerButton) {
        return false;
    }
    // The buttons marked with the letter, by id; where several share it the focus moves on to the next of them
    // and none is pressed, as with Alt and the letter.
    const QKeySequence wanted(QKeyCombination(Qt::AltModifier, static_cast<Qt::Key>(text[0].toUpper().unicode())));
    // upper_bound below needs the ids in ascending order, which the walk through m_widgets by id
    // provides. Hidden and disabled buttons are skipped, so they neither react nor make a letter
    // ambiguous.
    std::vector<int> marked;
    for (const auto& [id, widget] : m_widgets) {
        const Dialog::Item* item = m_dialog->FindItem(id);
        if (widget == nullptr || item == nullptr || !item->visible || !item->enabled) {
            continue;
        }
        const ControlKind k = item->desc.kind;
        if ((k == ControlKind::PushButton || k == ControlKind::CheckBox || k == ControlKind::RadioButton ||
             k == ControlKind::OwnerButton) &&
            QKeySequence::mnemonic(GbkToQString(item->text)) == wanted) {
            marked.push_back(id);
        }
    }
    if (marked.empty()) {
        return false;
    }
    int target = marked.front();
    if (marked.size() > 1) {
        // The next id after the focused one, going round at the end. With 3, 7 and 9 marked, focus
        // on 7 leads to 9, focus on 9 back to 3, and focus on an unmarked 5 to 7.
        const auto next = std::upper_bound(marked.begin(), marked.end(), focusId);
        target = next == marked.end() ? marked.front() : *next;
    }
    m_dialog->UserFocus(target);
    if (m_dialog) {
        FocusChanged(m_dialog->GetFocusId());
    }
    // UserFocus may have ended the dialog, hence the test. With several buttons on the letter,
    // Space is not sent, and the user chooses among them by repeating the letter.
    if (m_dialog && marked.size() == 1) {
        m_dialog->UserKey(VK_SPACE);
    }
    if (m_dialog) {
        Sync(target);
    }
    return true;
}

int QtDialogService::RunModal(Dialog& dialog) {
    // The window and control that had the focus take it back when the dialog ends, as the desktop does not
    // always hand the activation back to a window the dialog does not belong to.
    const QPointer<QWidget> activeBefore = QApplication::activeWindow();
    const QPointer<QWidget> focusBefore = QApplication::focusWidget();
    int result = 0;
    {
        // The window lives in this inner block so that it is destroyed before the activation and
        // focus are handed back below.
        QtDialogWindow window(dialog);
        window.OpenDialog();
        // The dialog may end itself while it is being opened. Running exec after that would show a
        // window whose ending has already passed.
        if (!window.DialogEnded()) {
            if (m_hook) {
                // The zero timer fires once exec's event loop runs, so the hook meets a window
                // that is running modally. A dialog still open after the hook is cancelled,
                // otherwise exec would not return. With the window as context, the call is dropped
                // if the window goes first.
                QTimer::singleShot(0, &window, [this, &window] {
                    m_hook(window);
                    if (!window.DialogEnded() && window.GetDialog()) {
                        window.GetDialog()->EndDialog(IDCANCEL);
                    }
                });
            }
            window.exec();
        }
        // Read before Close, and from the dialog rather than from exec, which is not run for a
        // dialog that ended while opening.
        result = dialog.Result();
        dialog.Close();
    }
    // The guarded pointers are null if the dialog's work destroyed these widgets. The control gets
    // its focus back only if it still belongs to that window and is visible.
    if (activeBefore != nullptr && activeBefore->isVisible()) {
        activeBefore->activateWindow();
        if (focusBefore != nullptr && focusBefore->window() == activeBefore && focusBefore->isVisible()) {
            focusBefore->setFocus(Qt::ActiveWindowFocusReason);
        }
    }
    return result;
}

bool QtDialogService::CreateModeless(Dialog& dialog) {
    // A window of the owner dialog, so that it takes input while its owner runs modally.
    QWidget* ownerWindow = QtDialogWindow::WindowOf(dynamic_cast<const Dialog*>(dialog.Owner()));
    // No one here deletes the window: WA_DeleteOnClose does so when Ended closes it, and a window
    // with an owner also goes with that owner. Without an open owner dialog it stands on its own.
    auto* window = new QtDialogWindow(dialog, ownerWindow);
    if (!dialog.Desc().hasCaption) {
        // Has to come before OpenDialog and show, as the change of window flags would hide a
        // window already on the screen.
        window->BecomePopup();
    }
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setModal(false);
    window->OpenDialog();
    window->show();
    return true;
}
