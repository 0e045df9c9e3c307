#include <gtest/gtest.h>

#include "document/table_services.h"
#include "edit_notation.h"

using notation::SetLines;

namespace {

std::vector<std::int64_t> Figures(const CZOLTDoc& doc) {
    const auto figures = doc.CountStatistics();
    return {figures.begin(), figures.end()};
}

TEST(Statistics, EmptyDocument) {
    CZOLTDoc doc;
    SetLines(doc, {""});
    EXPECT_EQ(Figures(doc), (std::vector<std::int64_t>{1, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
}

TEST(Statistics, EachKindOfCharacter) {
    CZOLTDoc doc;
    // 中 and a user-defined character of the GB2312 area, a GBK hanzi, a GBK character that is no hanzi, ASCII,
    // a blank, a soft space and a half-width pair; then thick rules and a full-width comma on a soft line.
    doctest::SetLines(doc, {"", "\xD6\xD0\xF8\xA1\x81\x40\xA8\x40" "a b\x7F\xC1\x29",
                            "S:\xA9\xA7\xA9\xA7\xA3\xAC", "12345678901"});
    EXPECT_EQ(Figures(doc), (std::vector<std::int64_t>{4, 2 + 16 + 8 + 13 + 1, 3, 2, 1, 2, 13, 2, 1, 2, 1, 1, 14, 2}));
}

TEST(Statistics, FirstOfEqualLongestLines) {
    CZOLTDoc doc;
    SetLines(doc, {"ab", "cde", "fgh"});
    const auto figures = doc.CountStatistics();
    EXPECT_EQ(figures[12], 3);
    EXPECT_EQ(figures[13], 2);
}

TEST(Statistics, ShownInTheRecordForm) {
    CZOLTDoc doc;
    SetLines(doc, {"ab", "cd"});
    // 我的表.zlt: the form shows the GBK of the file system's UTF-8 name.
    doc.SetPathName("/tmp/\xE6\x88\x91\xE7\x9A\x84\xE8\xA1\xA8.zlt", false);
    std::string caption;
    std::vector<std::pair<std::string, std::string>> fields;
    std::string button;
    int width = 0;
    int current = 0;
    theTableServices().showRecordForm = [&](CZOLTDoc&, const RecordFormRequest& request) {
        caption = notation::Readable(request.caption);
        for (int i = 0; i < request.record.GetCount(); ++i) {
            std::string value;
            request.record.GetDisplayText(i, value);
            fields.emplace_back(notation::Readable(request.record.GetName(i)), value);
        }
        button = request.firstButtonCaption;
        width = request.nameColumnWidth;
        current = request.currentRecord;
    };
    doc.ShowStatistics();
    theTableServices().showRecordForm = nullptr;
    EXPECT_EQ(caption, "当前文件的资料如下");
    ASSERT_EQ(fields.size(), 15u);
    EXPECT_EQ(fields[0].first, "文件总行数");
    EXPECT_EQ(fields[1].first, "文本尺寸字节数");
    EXPECT_EQ(fields[3].first, "．．GB2312区");
    EXPECT_EQ(fields[13].first, "最长行行号");
    EXPECT_EQ(fields[14].first, "文件全路径名");
    EXPECT_NE(fields[1].second.find("9"), std::string::npos);
    EXPECT_NE(fields[14].second.find("/tmp/\xCE\xD2\xB5\xC4\xB1\xED.zlt"), std::string::npos) << fields[14].second;
    EXPECT_EQ(notation::Readable(button), "确定(&O)");
    EXPECT_EQ(width, 16);
    EXPECT_EQ(current, 2);
}

}  // namespace
