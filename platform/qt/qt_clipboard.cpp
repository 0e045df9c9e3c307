/*
 * Puts a whole set of clipboard contents on the system clipboard in one step and reads single
 * formats back. Text crosses as UTF-8, while private payloads are wrapped on the way out and
 * unwrapped on the way in. Both directions get their MIME type from MimeTypeOf, so a payload is
 * found again only while its registered name stays the same.
 */
#include "platform/qt/qt_clipboard.h"

#include <QByteArray>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QUrl>

#include <memory>

#include "platform/api/message.h"

namespace {

QByteArray ToBytes(std::string_view bytes) {
    return QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

std::string FromBytes(const QByteArray& bytes) {
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

}  // namespace

QString QtClipboard::MimeTypeOf(ClipboardFormat format) {
    std::string name = RegisteredName(format);
    if (name.empty()) {
        return {};
    }
    // Percent-encoding leaves plain ASCII, so the Latin-1 conversion loses nothing: a name "My
    // Data" ends in "My%20Data".
    return QStringLiteral("application/x-zolt98-") +
           QString::fromLatin1(QUrl::toPercentEncoding(ToBytes(name)));
}

bool QtClipboard::Set(const ClipboardContents& contents) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (clipboard == nullptr) {
        return false;
    }
    auto data = std::make_unique<QMimeData>();
    if (contents.text) {
        data->setText(QString::fromStdString(ClipboardTextToUtf8(*contents.text)));
    }
    for (const auto& [format, payload] : contents.privateData) {
        QString type = MimeTypeOf(format);
        if (type.isEmpty()) {
            // One unregistered format fails the whole call; the clipboard has not been touched yet
            // and keeps its old contents.
            return false;
        }
        data->setData(type, ToBytes(WrapPrivateData(payload)));
    }
    // The clipboard takes ownership of the data, hence release().
    clipboard->setMimeData(data.release());
    return true;
}

bool QtClipboard::HasText() {
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    return data != nullptr && data->hasText();
}

std::optional<std::string> QtClipboard::Text() {
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    if (data == nullptr || !data->hasText()) {
        return std::nullopt;
    }
    return ClipboardTextFromUtf8(FromBytes(data->text().toUtf8()));
}

std::optional<std::string> QtClipboard::Private(ClipboardFormat format) {
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    QString type = MimeTypeOf(format);
    if (data == nullptr || type.isEmpty() || !data->hasFormat(type)) {
        return std::nullopt;
    }
    return UnwrapPrivateData(FromBytes(data->data(type)));
}
