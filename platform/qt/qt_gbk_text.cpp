/*
 * Converts GBK text to and from QString by way of UTF-8, while paths for file access go through
 * QFile's name encoding instead. Lengths are passed along explicitly, so the views need no
 * terminating zero.
 */
#include "platform/qt/qt_gbk_text.h"

#include <QByteArray>
#include <QFile>

#include "platform/api/file_name_text.h"
#include "platform/api/gbk_codec.h"

QString GbkToQString(std::string_view gbk) {
    std::string utf8 = GbkToUtf8(gbk);
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

std::string QStringToGbk(const QString& text) {
    // The named array keeps the bytes alive while the view below points into them.
    QByteArray utf8 = text.toUtf8();
    return Utf8ToGbk(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())));
}

QString PathToQString(std::string_view path) {
    return QFile::decodeName(QByteArray(path.data(), static_cast<qsizetype>(path.size())));
}

std::string QStringToPath(const QString& path) {
    QByteArray bytes = QFile::encodeName(path);
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

QString FileNameToQString(std::string_view path) {
    const std::string utf8 = FileNameToUtf8(path);
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}
