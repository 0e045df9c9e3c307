/*
 * Turns a message box request into a QMessageBox and the button pressed in it back into a
 * DialogAnswer. Build decodes the GBK texts, adds the buttons in the order ButtonsOf gives and
 * tags them with their answer as a Qt property; AnswerOf reads that tag. Show runs the box or
 * hands it to the test hook, and falls back to the request's default answer when no tagged button
 * comes out. The box must live until the answer is read, because it owns its buttons.
 */
#include "platform/qt/qt_message_box.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QPushButton>
#include <QSpacerItem>

#include <utility>

#include "platform/qt/qt_gbk_text.h"

namespace {

// Dynamic property holding a button's DialogAnswer as an int. Build writes it and AnswerOf reads
// it, so both must use this key.
const char* const kAnswerProperty = "zoltAnswer";
// Room on a title bar beside its caption, in caption line heights: the window icon, three buttons and their
// gaps.
constexpr int kCaptionBarExtraLines = 6;

QString ButtonText(DialogAnswer answer) {
    switch (answer) {
        case DialogAnswer::kOk:
            return QStringLiteral("确定");
        case DialogAnswer::kCancel:
            return QStringLiteral("取消");
        case DialogAnswer::kAbort:
            return QStringLiteral("中止(&A)");
        case DialogAnswer::kRetry:
            return QStringLiteral("重试(&R)");
        case DialogAnswer::kIgnore:
            return QStringLiteral("忽略(&I)");
        case DialogAnswer::kYes:
            return QStringLiteral("是(&Y)");
        case DialogAnswer::kNo:
            return QStringLiteral("否(&N)");
    }
    return {};
}

// The role steers where Qt places a button, not what it answers: several answers share a role, and
// AnswerOf goes by the property alone.
QMessageBox::ButtonRole RoleOf(DialogAnswer answer) {
    switch (answer) {
        case DialogAnswer::kOk:
        case DialogAnswer::kRetry:
        case DialogAnswer::kIgnore:
            return QMessageBox::AcceptRole;
        case DialogAnswer::kCancel:
        case DialogAnswer::kAbort:
            return QMessageBox::RejectRole;
        case DialogAnswer::kYes:
            return QMessageBox::YesRole;
        case DialogAnswer::kNo:
            return QMessageBox::NoRole;
    }
    return QMessageBox::AcceptRole;
}

QMessageBox::Icon QtIcon(MessageBoxIcon icon) {
    switch (icon) {
        case MessageBoxIcon::kNone:
            return QMessageBox::NoIcon;
        case MessageBoxIcon::kStop:
            return QMessageBox::Critical;
        case MessageBoxIcon::kExclamation:
            return QMessageBox::Warning;
        case MessageBoxIcon::kQuestion:
            return QMessageBox::Question;
        case MessageBoxIcon::kInformation:
            return QMessageBox::Information;
    }
    return QMessageBox::NoIcon;
}

}  // namespace

QtMessageBoxService::QtMessageBoxService(QString defaultCaption)
    : m_defaultCaption(std::move(defaultCaption)) {}

std::unique_ptr<QMessageBox> QtMessageBoxService::Build(const MessageBoxRequest& request) const {
    auto box = std::make_unique<QMessageBox>(QApplication::activeWindow());
    box->setWindowTitle(request.caption.empty() ? m_defaultCaption : GbkToQString(request.caption));
    box->setText(GbkToQString(request.text));
    // Plain text keeps Qt from reading markup in a message, so that a text with angle brackets
    // shows as written.
    box->setTextFormat(Qt::PlainText);
    box->setIcon(QtIcon(request.icon));
    const DialogAnswer defaultAnswer = DefaultAnswer(request);
    for (DialogAnswer answer : ButtonsOf(request.buttons)) {
        QPushButton* button = box->addButton(ButtonText(answer), RoleOf(answer));
        button->setProperty(kAnswerProperty, static_cast<int>(answer));
        if (answer == defaultAnswer) {
            box->setDefaultButton(button);
        }
        // Esc counts as Cancel, or as OK in a box that offers OK alone.
        if (answer == DialogAnswer::kCancel ||
            (request.buttons == MessageBoxButtons::kOk && answer == DialogAnswer::kOk)) {
            box->setEscapeButton(button);
        }
    }
    // The window manager draws the caption in a bold face beside the window's icon and its three title
    // buttons; a box only as wide as a short text shows it cut ("Z... 序"). The box is made wide enough for
    // the whole caption, as the system's own message boxes are.
    if (auto* grid = qobject_cast<QGridLayout*>(box->layout())) {
        QFont captionFont = box->font();
        captionFont.setBold(true);
        const QFontMetrics metrics(captionFont);
        // A caption 120 pixels wide in a bold font 20 pixels high asks for 120 + 6 * 20 = 240
        // pixels. The title is read back from the box, so it must be set before this.
        const int width =
            metrics.horizontalAdvance(box->windowTitle()) + kCaptionBarExtraLines * metrics.height();
        // A spacer of no height in a new row below the others, spanning the columns, gives the box
        // a minimum width without moving its contents. The layout takes ownership of it.
        grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Minimum), grid->rowCount(),
                      0, 1, grid->columnCount());
    }
    return box;
}

std::optional<DialogAnswer> QtMessageBoxService::AnswerOf(const QAbstractButton* button) {
    if (button == nullptr) {
        return std::nullopt;
    }
    QVariant value = button->property(kAnswerProperty);
    // A button that Build did not tag has no such property. Without this check toInt would turn
    // the invalid value into 0, which could pass for an answer.
    if (!value.isValid()) {
        return std::nullopt;
    }
    return static_cast<DialogAnswer>(value.toInt());
}

DialogAnswer QtMessageBoxService::Show(const MessageBoxRequest& request) {
    std::unique_ptr<QMessageBox> box = Build(request);
    QAbstractButton* pressed = nullptr;
    if (m_hook) {
        pressed = m_hook(*box);
        // Build sets no escape button on a Yes/No box, so there the pointer stays null and the
        // default answer is returned.
        if (pressed == nullptr) {
            pressed = box->escapeButton();
        }
    } else {
        box->exec();
        pressed = box->clickedButton();
    }
    // A box closed without a button (no escape button: Yes/No, Abort/Retry/Ignore) keeps its default.
    return AnswerOf(pressed).value_or(DefaultAnswer(request));
}
