#pragma once
// A document laid out with the scripted measurer (or the document's own, the line formatter) on a page whose
// body is 2100 x height (0.1 mm, no margins), with dumps of its pages and laid-out lines.

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "doc_test_support.h"
#include "document/zolt_doc.h"
#include "scripted_line_measurer.h"

namespace doctest {

struct RequestSeen {
    int line;
    bool paragraphHead;
    int justifyWidth;
    int carriedWidth;
};

enum class Measuring { Scripted, Formatter };

class PagedDoc {
public:
    explicit PagedDoc(const std::vector<std::string>& lines, int pageHeight = 300,
                      Measuring measuring = Measuring::Scripted) {
        SetLines(doc, lines);
        doc.SetLoading(0);
        PageSettings s = doc.GetPageSettings();
        s.width = 2100;
        s.height = pageHeight;
        s.margins = {0, 0, 0, 0};
        doc.SetPageSettings(s);
        if (measuring == Measuring::Formatter) {
            return;
        }
        doc.SetLineMeasurerFactory([this] {
            auto measurer = std::make_unique<ScriptedLineMeasurer>();
            measurer->onSetLine = [this](const LineRequest& request) {
                ++setLineCalls;
                requests.push_back(
                    {request.line, request.paragraphHead, request.justifyWidth, request.carriedWidth});
                if (onSetLine) {
                    onSetLine(request);
                }
            };
            return measurer;
        });
    }

    // "first-last" per page, an open page's last as "open".
    std::string Pages() const {
        std::string out;
        for (const PageRecord& page : doc.Pages()) {
            if (!out.empty()) {
                out += ' ';
            }
            out += std::to_string(page.firstLine) + "-" +
                   (page.IsOpen() ? std::string("open") : std::to_string(page.lastLine));
        }
        return out;
    }

    // Every page with its record offsets, values and start state, and every laid-out line; with the state
    // block's bytes, the whole layout as one string.
    std::string Everything() const {
        std::string out = Pages() + "\n";
        for (std::size_t p = 0; p < doc.Pages().size(); ++p) {
            const PageRecord& page = doc.Pages()[p];
            out += std::to_string(page.recordsStart) + ".." + std::to_string(page.recordsEnd) + " ";
            for (const auto& value : page.pageValues) {
                out += value ? "'" + *value + "'" : std::string("-");
            }
            const PrintState start = doc.PageStartState(static_cast<int>(p));
            for (std::uint8_t b : start.Bytes()) {
                out += std::to_string(b) + ",";
            }
            out += "\n";
        }
        for (int i = 0; i < doc.Layout().Size(); ++i) {
            out += std::to_string(doc.Layout().LineValue(i)) + "/" + std::to_string(doc.Layout().Height(i)) +
                   "/" + std::to_string(doc.Layout().Spacing(i)) + "/" +
                   std::to_string(doc.Layout().Flags(i)) + " ";
        }
        out += "\n";
        for (std::uint8_t b : doc.States().Bytes()) {
            out += std::to_string(b) + ",";
        }
        return out;
    }

    CZOLTDoc doc;
    int setLineCalls = 0;
    std::vector<RequestSeen> requests;
    std::function<void(const LineRequest&)> onSetLine;
};

inline std::vector<std::string> Repeat(const std::string& line, int count) {
    return std::vector<std::string>(static_cast<std::size_t>(count), line);
}


// Random edits of the lines, each followed by a cut-back from the edited line and laying out again (now and
// then only up to a line before the next edit); every full layout must equal laying out the edited text
// from scratch, byte for byte.
template <typename Random, typename LineMaker>
void CheckCutBackAgainstFreshLayout(std::vector<std::string> lines, Random& random, int edits,
                                    LineMaker randomLine, int pageHeight, Measuring measuring) {
    PagedDoc paged(lines, pageHeight, measuring);
    paged.doc.Paginate(INT_MAX);
    for (int edit = 0; edit < edits; ++edit) {
        const int at = static_cast<int>(random() % lines.size());
        switch (random() % 3) {
            case 0:
                lines[static_cast<std::size_t>(at)] = randomLine(random);
                break;
            case 1:
                lines.insert(lines.begin() + at, randomLine(random));
                break;
            default:
                if (lines.size() > 1) {
                    lines.erase(lines.begin() + at);
                }
        }
        SetLines(paged.doc, lines);
        paged.doc.CutBackLayout(at);
        if (random() % 4 == 0) {
            paged.doc.Paginate(static_cast<int>(random() % lines.size()));
            continue;
        }
        paged.doc.Paginate(INT_MAX);
        PagedDoc fresh(lines, pageHeight, measuring);
        fresh.doc.Paginate(INT_MAX);
        ASSERT_EQ(paged.Everything(), fresh.Everything()) << "edit " << edit << " at " << at;
        ASSERT_EQ(paged.doc.SettingNodes().Size(), fresh.doc.SettingNodes().Size()) << edit;
    }
}

}  // namespace doctest
