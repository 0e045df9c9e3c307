/*
 * Joins an editable Qt combo box to the program's ComboBox object. Events flow from the widget to
 * the core object: focus changes, list closings and key presses. Commands flow the other way
 * through the host, which converts text between GBK and QString. The widget keeps a plain
 * reference to the core object, which must therefore outlive it. The host owns the widget but
 * tolerates its earlier deletion by the Qt parent.
 */
#include "platform/qt/qt_combo_box.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>

#include "platform/qt/qt_convert.h"
#include "platform/qt/qt_gbk_text.h"
#include "platform/qt/qt_key_numbers.h"

// Rows are reckoned as the font height plus 2 pixels: with a drop height of 100 and a font height
// of 18 the list shows 100 / 20 = 5 rows. Both max calls keep the divisor and the result at 1 or
// more.
QtComboBoxWidget::QtComboBoxWidget(ComboBox& combo, QWidget* parent, int dropHeight)
    : QComboBox(parent), m_combo(combo) {
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    // Taken by a click only: a window that comes up never gives its first focus to a bar's combo.
    setFocusPolicy(Qt::ClickFocus);
    // The list shows as many rows as the drop height holds.
    setMaxVisibleItems(std::max(1, dropHeight / std::max(1, fontMetrics().height() + 2)));
}

void QtComboBoxWidget::hidePopup() {
    // Read before the base call, which hides the view. Calls made while no list is open thus send
    // no OnCloseUp.
    const bool wasShown = view() != nullptr && view()->isVisible();
    QComboBox::hidePopup();
    if (wasShown) {
        m_combo.OnCloseUp();
    }
}

bool QtComboBoxWidget::event(QEvent* event) {
    switch (event->type()) {
        case QEvent::FocusIn:
            if (static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason) {
                // Qt handles the focus change first, so the core object is told when the widget's
                // own state is already up to date.
                const bool handled = QComboBox::event(event);
                m_combo.OnSetFocus();
                return handled;
            }
            break;
        case QEvent::FocusOut:
            // The list opening keeps the focus in the combo.
            if (static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason) {
                const bool handled = QComboBox::event(event);
                m_combo.OnKillFocus();
                return handled;
            }
            break;
        case QEvent::KeyPress: {
            const std::optional<KeyNumber> key = KeyNumberFromEvent(*static_cast<QKeyEvent*>(event));
            // A key the core object takes stops here and never reaches the edit field.
            if (key && m_combo.PreTranslateKey(*key)) {
                return true;
            }
            break;
        }
        case QEvent::ShortcutOverride: {
            // Tab, Esc and Enter are the combo's own keys, never shortcuts of the window.
            const int k = static_cast<QKeyEvent*>(event)->key();
            if (k == Qt::Key_Escape || k == Qt::Key_Return || k == Qt::Key_Enter || k == Qt::Key_Tab) {
                // Accepting the override makes Qt deliver the key as an ordinary KeyPress, which
                // then goes through PreTranslateKey above.
                event->accept();
                return true;
            }
            break;
        }
        default:
            break;
    }
    return QComboBox::event(event);
}

namespace {

class QtComboBoxHost : public ComboBoxHost {
public:
    QtComboBoxHost(ComboBox& combo, QWidget* parent, const Rect& rect, int dropHeight)
        : m_widget(new QtComboBoxWidget(combo, parent, dropHeight)) {
        m_widget->setGeometry(ToQRect(rect.Normalized()));
        // A child added to a parent that is already visible stays hidden until it is shown
        // explicitly.
        m_widget->show();
    }
    // If the parent has already deleted the widget, the pointer is null and the delete does
    // nothing.
    ~QtComboBoxHost() override { delete m_widget.data(); }
    QtComboBoxWidget* Widget() const { return m_widget.data(); }

    std::string GetText() const override { return m_widget ? QStringToGbk(m_widget->currentText()) : ""; }
    void SetText(std::string_view text) override {
        if (m_widget) {
            m_widget->setEditText(GbkToQString(text));
        }
    }
    void AddString(std::string_view text) override {
        if (m_widget) {
            // Adding to an empty combo makes Qt select the first item and overwrite the edit text.
            // The text is therefore saved, the selection cleared and the text put back, with the
            // combo's signals blocked meanwhile. An earlier selection is lost too, so select after
            // filling the list.
            const QSignalBlocker block(m_widget);
            const QString edit = m_widget->currentText();
            m_widget->addItem(GbkToQString(text));
            m_widget->setCurrentIndex(-1);
            m_widget->setEditText(edit);
        }
    }
    int GetCount() const override { return m_widget ? m_widget->count() : 0; }
    std::string GetLBText(int index) const override {
        return m_widget && index >= 0 && index < m_widget->count() ? QStringToGbk(m_widget->itemText(index))
                                                                   : "";
    }
    int GetCurSel() const override { return m_widget ? m_widget->currentIndex() : -1; }
    void SetCurSel(int index) override {
        if (!m_widget) {
            return;
        }
        const QSignalBlocker block(m_widget);
        if (index >= 0 && index < m_widget->count()) {
            // A valid index also copies the item's text into the edit field.
            m_widget->setCurrentIndex(index);
        } else {
            // Any other index only clears the selection; Qt would empty the edit field with it, so
            // the typed text is restored.
            const QString edit = m_widget->currentText();
            m_widget->setCurrentIndex(-1);
            m_widget->setEditText(edit);
        }
    }
    void SetLimitText(int limit) override {
        if (m_widget && m_widget->lineEdit()) {
            // Qt counts UTF-16 units here and cuts text that is already longer.
            m_widget->lineEdit()->setMaxLength(limit);
        }
    }
    void ShowDropDown(bool show) override {
        if (!m_widget) {
            return;
        }
        if (show) {
            m_widget->showPopup();
        } else {
            // This reaches the widget's own override, so closing an open list by program also
            // reports OnCloseUp.
            m_widget->hidePopup();
        }
    }
    bool GetDroppedState() const override {
        return m_widget && m_widget->view() && m_widget->view()->isVisible();
    }
    void Enable(bool enable) override {
        if (m_widget) {
            m_widget->setEnabled(enable);
        }
    }
    bool IsEnabled() const override { return m_widget && m_widget->isEnabled(); }
    void SetFocus() override {
        if (m_widget) {
            // The reason must not be PopupFocusReason, which the widget's event() keeps from the
            // core object.
            m_widget->setFocus(Qt::OtherFocusReason);
        }
    }
    bool HasFocus() const override {
        if (!m_widget) {
            return false;
        }
        const QWidget* focus = QApplication::focusWidget();
        // The focus may also sit in a child of the combo, such as its edit field or list.
        return focus != nullptr && (focus == m_widget || m_widget->isAncestorOf(focus));
    }
    Rect GetWindowRect() const override { return m_widget ? FromQRect(m_widget->geometry()) : Rect{}; }
    void MoveWindow(const Rect& rect) override {
        if (m_widget) {
            m_widget->setGeometry(ToQRect(rect.Normalized()));
        }
    }

private:
    // Becomes null when Qt deletes the widget, which is why the methods test it and fall back to
    // empty text, 0, -1 or false.
    QPointer<QtComboBoxWidget> m_widget;
};

}  // namespace

std::unique_ptr<ComboBoxHost> CreateQtComboBoxHost(ComboBox& combo, QWidget* parent, const Rect& rect,
                                                   int dropHeight) {
    return std::make_unique<QtComboBoxHost>(combo, parent, rect, dropHeight);
}

QtComboBoxWidget* ComboBoxWidgetOf(const ComboBox& combo) {
    // The cast gives null for a missing host as well as for one of another kind.
    auto* host = dynamic_cast<QtComboBoxHost*>(combo.Host());
    return host ? host->Widget() : nullptr;
}
