// A block copied to the system clipboard reaches other programs as UTF-8 text.

#include <gtest/gtest.h>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include "document/block_buffer.h"
#include "document/clipboard_exchange.h"
#include "document/zolt_doc.h"
#include "platform/api/gbk_codec.h"
#include "platform/qt/qt_clipboard.h"
#include "tests/platform_qt/qt_print.h"

// Copies a framed table from a GBK document through the current clipboard, then reads Qt's own
// clipboard directly, so the text is checked independently of the wrapper.
TEST(QtBlockClipboard, ACopiedRectangleOverATableReadsAsUtf8TabText) {
    QtClipboard clipboard;
    Clipboard* const previous = CurrentClipboard();
    SetCurrentClipboard(&clipboard);
    CZOLTDoc doc;
    for (const char* line : {"┏━━┯━━━┓", "┃ab  │中文  ┃", "┠──┼───┨", "┃12  │x     ┃", "┗━━┷━━━┛"}) {
        doc.AppendLine("\x0A" + Utf8ToGbk(line));
    }
    BlockState block;
    block.type = BLOCK_RECT;
    block.startLine = 0;
    block.lineCount = 5;
    // Each row is 16 GBK bytes after its 0x0A, two per frame or Chinese character, so column 14 is
    // where the right border starts.
    block.startColumn = 0;
    block.endColumn = 14;
    doc.SetBlock(block);
    ASSERT_EQ(doc.CopyBlockToClipboard(), 1);
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    // Border rows vanish and the inner bar becomes a tab, but cell padding stays.
    EXPECT_EQ(data->text(), QStringLiteral("ab  \t中文  \n12  \tx     "));
    EXPECT_EQ(doc.CanPaste(kPasteTextBlock), 1);
    // The local clipboard dies with this scope, so the global pointer must let go of it first.
    SetCurrentClipboard(previous);
}
