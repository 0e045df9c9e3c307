/*
 * Checks that text and private formats survive the system clipboard, and that private data counts
 * only within the process that stored it. The first test writes through QtClipboard, looks at what
 * Qt then offers and reads it back; the second puts hand-made data there directly. On the
 * program's side text is GBK with CRLF line ends, on Qt's it is Unicode with LF.
 */
#include "platform/qt/qt_clipboard.h"

#include <gtest/gtest.h>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include "tests/platform_qt/qt_print.h"

TEST(QtClipboard, GbkTextReachesOtherProgramsAsUtf8AndComesBack) {
    QtClipboard clipboard;
    const ClipboardFormat mark = RegisterClipboardFormat("ZOLT98 MARK");
    // The length is given because the value holds zero bytes, at which a plain literal would stop.
    const std::string kind2("\x02\x00\x00\x00", 4);
    const std::string text = "\xa9\xb3\xa9\xa5\xa9\xb7\r\n\xa9\xa7\xd6\xd0\xce\xc4\xa9\xa7\r\n";
    ASSERT_TRUE(clipboard.Set({text, {{mark, kind2}}}));
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->text(), QStringLiteral("┏━┓\n┃中文┃\n"));
    EXPECT_TRUE(data->hasFormat(QStringLiteral("application/x-zolt98-ZOLT98%20MARK")));
    EXPECT_TRUE(clipboard.HasText());
    EXPECT_EQ(clipboard.Text(), std::optional<std::string>(text));
    EXPECT_TRUE(clipboard.HasPrivate(mark));
    EXPECT_EQ(clipboard.Private(mark), std::optional<std::string>(kind2));
    // A format this process never put there is absent.
    EXPECT_FALSE(clipboard.HasPrivate(RegisterClipboardFormat("ZOLT98 OLE RECTITEM")));
}

TEST(QtClipboard, AMarkerFromAnotherProcessIsRefused) {
    QtClipboard clipboard;
    const ClipboardFormat mark = RegisterClipboardFormat("ZOLT98 MARK");
    auto* foreign = new QMimeData;
    // The data sits under the right format name, so only its token, 0x11 repeated, can make the
    // lookups below fail.
    std::string stored =
        WrapPrivateDataWithToken(std::string(kProcessTokenSize, '\x11'), std::string("\x02\0\0\0", 4));
    foreign->setData(QtClipboard::MimeTypeOf(mark),
                     QByteArray(stored.data(), static_cast<qsizetype>(stored.size())));
    foreign->setText(QStringLiteral("从别处来\n"));
    // The clipboard takes ownership, so foreign is not deleted here.
    QGuiApplication::clipboard()->setMimeData(foreign);
    EXPECT_FALSE(clipboard.HasPrivate(mark));
    EXPECT_EQ(clipboard.Private(mark), std::nullopt);
    EXPECT_EQ(clipboard.Text(), std::optional<std::string>("\xb4\xd3\xb1\xf0\xb4\xa6\xc0\xb4\r\n"));

    QGuiApplication::clipboard()->clear();
    EXPECT_FALSE(clipboard.HasText());
    EXPECT_EQ(clipboard.Text(), std::nullopt);
}
