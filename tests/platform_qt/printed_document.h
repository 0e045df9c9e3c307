// A small document for the printed-sheet tests: Chinese prose in wrapped paragraphs, a box-drawn table,
// inline graphics, headers and footers that differ on odd and even pages, a page break after every page's
// text, and page objects, laid out for the body width it is given. Each page's plain text (what a PDF of it
// gives back, box characters left out) is kept beside it.
#pragma once

#include <string>
#include <vector>

#include "document/graph_com.h"
#include "document/picture_box.h"
#include "document/text_box.h"
#include "document/zolt_doc.h"
#include "platform/api/gbk_codec.h"

namespace printeddoc {

enum class Kind { Plain, Span, Split, Booklet };

// A5 paper (landscape for the splitting folds), margins 15 mm, a 5 mm gutter on the left, header and
// footer bands with rules, numbers outside at the bottom, background colour, binding line and outline.
inline void Setup(CZOLTDoc& doc, Kind kind) {
    PageSettings s = doc.GetPageSettings();
    const bool split = kind == Kind::Split || kind == Kind::Booklet;
    s.width = split ? 2100 : 1480;
    s.height = split ? 1480 : 2100;
    s.margins = {150, 150, 150, 150};
    s.gutterWidth = 50;
    s.headerDistance = 60;
    s.headerHeight = 70;
    s.footerDistance = 60;
    s.footerHeight = 70;
    s.headerRule.kind = 2;
    s.headerRule.width = 0.75;
    s.headerRule.color = MakeRgb(0, 0, 160);
    s.footerRule.kind = 1;
    s.footerRule.width = 0.5;
    s.pageNumberPos = PAGENUM_BOTTOM_OUTER;
    s.backgroundColor = MakeRgb(255, 252, 232);
    s.folding = kind == Kind::Plain ? 0 : 1;
    s.foldKind = kind == Kind::Span ? FOLD_SPAN : FOLD_SPLIT;
    doc.SetPageSettings(s);
    {
        CDocPrintInfo changedInfo = doc.PrintInfo();
        changedInfo.m_dwFlags =
            PIF_BACKGROUND | PIF_BINDING_LINE | PIF_OUTLINE | (kind == Kind::Booklet ? PIF_BOOKLET : 0);
        changedInfo.m_nBookletSheets = 0;
        doc.SetPrintInfo(changedInfo);
    }
}

// Prose the paragraphs are cut from (UTF-8; GBK in the document).
inline const char* const kProse[] = {
    "清晨的雨刚停，街边的梧桐叶上还挂着水珠。卖早点的小铺已经开了门，蒸笼里冒出白色的热气，"
    "几位老人坐在门口的长凳上慢慢地喝着豆浆，谈论着昨天的棋局和今年的收成。",
    "图书馆三楼的阅览室里很安静，只听得见翻动纸页的声音。窗外是一片开阔的草地，远处的山峦在"
    "薄雾中若隐若现，像一幅淡淡的水墨画。",
    "傍晚时分，河面上的渡船一趟接着一趟，把下班的人们送回对岸。岸边的灯一盏一盏亮起来，倒映"
    "在水里，随着波纹轻轻摇晃。",
};

// The GBK characters of a UTF-8 text, split into lines of at most perLine characters.
inline std::vector<std::string> CutLines(const std::string& utf8, int perLine) {
    const std::string gbk = Utf8ToGbk(utf8);
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < gbk.size(); at += static_cast<std::size_t>(perLine) * 2) {
        lines.push_back(gbk.substr(at, static_cast<std::size_t>(perLine) * 2));
    }
    return lines;
}

struct Page {
    // The plain text of each body line in order (UTF-8), for the lines that carry text.
    std::vector<std::string> plain;
};

// Fills doc with pages pages of text for lines of perLine Chinese characters, and, on every page key below
// keys, a framed text box and an ellipse beneath the text in the paper's left half (with two halves also in
// its right half). The header and footer texts: "偶数页眉" / "奇数页眉 第一章" and "页脚".
inline std::vector<Page> Fill(CZOLTDoc& doc, int pages, int perLine, int keys = 0, int halves = 1) {
    std::vector<Page> out;
    doc.RemoveAllLines();
    const auto add = [&doc](char kind, const std::string& text) {
        doc.AppendLine(std::string(1, kind) + text);
    };
    add('\x0A', "^@%<" + Utf8ToGbk("偶数页眉"));
    add('\x0A', "^@%>" + Utf8ToGbk("奇数页眉 第一章"));
    add('\x0A', "^@$" + Utf8ToGbk("页脚"));
    const int cell = std::max(2, (perLine - 4) / 3);
    for (int p = 0; p < pages; ++p) {
        Page page;
        const std::string title = "第" + std::to_string(p + 1) + "节";
        // A title at twice the size, back to the default size (80) in the same line.
        add('\x0A', std::string("\x84\x32") + Utf8ToGbk(title) + "\x8A\x32");
        page.plain.push_back(title);
        for (int k = 0; k < 2; ++k) {
            const std::vector<std::string> lines = CutLines(kProse[(p + k) % 3], perLine);
            for (std::size_t i = 0; i < lines.size(); ++i) {
                std::string text = lines[i];
                // Inline graphics in the first paragraph: a shade, a filled rectangle, a gradient, a dashed
                // line, a slanted line, a picture and a picture fill.
                if (k == 0 && i == 0) {
                    text = "^*(1,3,2)" + text.substr(0, 6) + "^#RT(1,2,1,(255,220,200))" + text.substr(6);
                } else if (k == 0 && i == 1) {
                    text = "^#CC(1,4,2,(255,230,120),(120,200,255))" + text.substr(0, 8) + "^#LN(1,3,2)" +
                           text.substr(8);
                } else if (k == 1 && i == 0) {
                    text = "^\\(2,2)" + text.substr(0, 4) + "^#PF(1,2,10,QUARTERS.BMP)" + text.substr(4);
                }
                add(i + 1 < lines.size() ? '\x0D' : '\x0A', text);
                page.plain.push_back(GbkToUtf8(lines[i]));
            }
        }
        // A table of three columns: top rule, a row of texts, bottom rule.
        const std::string rule = Utf8ToGbk("━");
        std::string top = Utf8ToGbk("┏");
        std::string bottom = Utf8ToGbk("┗");
        std::string row = Utf8ToGbk("┃");
        std::string rowPlain;
        const char* const cells[] = {"项目", "数量", "备注"};
        for (int c = 0; c < 3; ++c) {
            for (int i = 0; i < cell; ++i) {
                top += rule;
                bottom += rule;
            }
            top += Utf8ToGbk(c < 2 ? "┳" : "┓");
            bottom += Utf8ToGbk(c < 2 ? "┻" : "┛");
            std::string text = Utf8ToGbk(cells[c]);
            while (static_cast<int>(text.size()) < cell * 2) {
                text += "  ";
            }
            row += text + Utf8ToGbk("┃");
            rowPlain += cells[c];
        }
        add('\x0A', top);
        add('\x0A', row);
        add('\x0A', bottom);
        page.plain.push_back(rowPlain);
        add('\x0A', "^&(QUARTERS.BMP,0,0,0,0)" + Utf8ToGbk("图片在此行。") + (p + 1 < pages ? "^^" : ""));
        page.plain.push_back("图片在此行。");
        out.push_back(std::move(page));
    }
    doc.ResetChangeRange();
    doc.SetLoading(0);

    for (int key = 0; key < keys; ++key) {
        for (int half = 0; half < halves; ++half) {
            const int x = half * doc.GetPageSettings().width / 2;
            auto box = std::make_unique<CTextBox>();
            box->m_nPage = key;
            box->m_rect = Rect{x + 550, 900, x + 1000, 1150};
            box->m_dwBorders = BORDER_TOP | BORDER_RIGHT | BORDER_BOTTOM | BORDER_LEFT;
            box->m_lines.Add("\x0A" + Utf8ToGbk("文本框里的文字"));
            box->m_lines.Add("\x0A" + Utf8ToGbk("第二行"));
            doc.LayoutTextBox(*box);
            doc.AddObject(std::move(box));
            auto ellipse = std::make_unique<CGraphCom>(SHAPE_ELLIPSE);
            ellipse->m_nPage = key;
            ellipse->m_rect = Rect{x + 150, 880, x + 500, 1180};
            ellipse->m_dwFlags |= COMFLAG_BENEATH_TEXT;
            doc.AddObject(std::move(ellipse));
        }
    }
    return out;
}

}  // namespace printeddoc
