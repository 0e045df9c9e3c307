/*
 * Checks a set of optional strings per page that pages share until one of them changes. Copies and
 * equal values are expected to point at the same set, which SharesWith reveals, while Set, Reset
 * and Assign may alter just the page they are called on. Two tests go through sharing and
 * splitting by hand. The last runs thousands of mixed operations against a plain array model and
 * compares every page after every step.
 */
#include "document/page_record.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace {

// A missing value prints as a bare dash and an empty string as two quotes, so the dump keeps the
// two apart.
std::string Dump(const PageValues& values) {
    std::string out;
    for (const auto& value : values) {
        out += value ? "'" + *value + "'" : std::string("-");
    }
    return out;
}

// The first four values are missing by default. The last two hold the same two-byte character,
// followed by a space in one and preceded by it in the other.
const std::string kDefaults = "----'\xA1\xA4 '' \xA1\xA4'";

TEST(PageValuesTest, SetChangesOnlyThePageItIsCalledOn) {
    PageValues first;
    PageValues second = first;
    EXPECT_EQ(Dump(first), kDefaults);
    EXPECT_TRUE(first.SharesWith(second));

    second.Set(0, std::string("head"));
    EXPECT_EQ(Dump(second), "'head'---'\xA1\xA4 '' \xA1\xA4'");
    EXPECT_EQ(Dump(first), kDefaults);
    EXPECT_FALSE(first.SharesWith(second));

    PageValues third = second;
    // Setting an equal value must not split the set; a needless copy here would lose the sharing
    // without changing any dump.
    third.Set(0, std::string("head"));
    EXPECT_TRUE(third.SharesWith(second)) << "the same value keeps the set shared";
    third.Set(4, std::string());
    third.Set(5, std::nullopt);
    EXPECT_EQ(Dump(third), "'head'---''-") << "an empty value is not the same as none";
    EXPECT_EQ(Dump(second), "'head'---'\xA1\xA4 '' \xA1\xA4'");

    // Reset goes back to the common default set itself, not to a private copy with equal contents,
    // so the page shares with the untouched first one again.
    third.Reset();
    EXPECT_EQ(Dump(third), kDefaults);
    EXPECT_TRUE(third.SharesWith(first));
}

TEST(PageValuesTest, AssignSharesANeighbourOrTheDefaultsThatHoldTheSameValues) {
    PageValues::Values values = PageValues::DefaultValues();
    values[1] = std::string("\xD2\xB3\xC3\xBC");  // GBK bytes
    // The length is given because the string has a zero byte inside; without it the text would end
    // after "foot". It shows that values are kept by length.
    values[3] = std::string("foot\0er", 7);

    PageValues neighbour;
    // A null neighbour is allowed and means there is no other page to share with.
    neighbour.Assign(values, nullptr);
    EXPECT_EQ(Dump(neighbour), "-'\xD2\xB3\xC3\xBC'-'" + std::string("foot\0er", 7) + "''\xA1\xA4 '' \xA1\xA4'");

    PageValues page;
    page.Assign(values, &neighbour);
    EXPECT_TRUE(page.SharesWith(neighbour));
    EXPECT_EQ(Dump(page), Dump(neighbour));

    PageValues::Values other = values;
    other[3] = std::string("foot");
    // Assign compares the values with the neighbour's. One differing field is enough to give the
    // page a set of its own, and the neighbour must stay as it was.
    page.Assign(other, &neighbour);
    EXPECT_FALSE(page.SharesWith(neighbour));
    EXPECT_EQ(Dump(page), "-'\xD2\xB3\xC3\xBC'-'foot''\xA1\xA4 '' \xA1\xA4'");
    EXPECT_EQ(Dump(neighbour), "-'\xD2\xB3\xC3\xBC'-'" + std::string("foot\0er", 7) + "''\xA1\xA4 '' \xA1\xA4'");

    page.Assign(PageValues::DefaultValues(), &neighbour);
    EXPECT_TRUE(page.SharesWith(PageValues()));
    EXPECT_EQ(Dump(page), kDefaults);
}

// Pages copied, moved, assigned, changed and dropped in any order, as a vector of page records does it: each
// page keeps exactly its own values (a page moved from holds the defaults), compared with plain arrays; the
// sanitizers see every set freed once, when its last page lets it go.
TEST(PageValuesTest, CopiesMovesAndChangesKeepEachPagesValuesAsPlainArrays) {
    std::vector<PageValues> pages(6);
    std::vector<PageValues::Values> model(6, PageValues::DefaultValues());
    // The fixed seed repeats the same run, so the step number in a failure message can be reached
    // again.
    unsigned seed = 12345;
    auto next = [&seed](unsigned bound) {
        // The unsigned multiplication wraps by definition. The result is taken from the upper half
        // because the low bits of such a generator repeat with short periods.
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) % bound;
    };
    for (int step = 0; step < 4000; ++step) {
        const std::size_t a = next(static_cast<unsigned>(pages.size()));
        const std::size_t b = next(static_cast<unsigned>(pages.size()));
        const std::size_t field = next(kPageValueCount);
        std::optional<std::string> value;
        if (next(3) != 0) {
            // There are few different values on purpose, so that pages often end up with equal
            // ones and the paths that keep or restore sharing are taken.
            value = std::string(next(2) == 0 ? "\xD2\xB3" : "") + std::to_string(next(4));
        }
        switch (next(8)) {
            case 0:
                pages[a] = pages[b];
                model[a] = model[b];
                break;
            case 1:
                pages[a] = std::move(pages[b]);
                model[a] = model[b];
                // When a and b are the same page this is a move onto itself, and the page must
                // keep its values instead of falling back to the defaults.
                if (a != b) {
                    model[b] = PageValues::DefaultValues();
                }
                break;
            case 2:
                pages[a].Set(field, value);
                model[a][field] = value;
                break;
            case 3:
                pages[a].Reset();
                model[a] = PageValues::DefaultValues();
                break;
            case 4: {
                PageValues::Values values = model[b];
                values[field] = value;
                // The neighbour differs from the new values in at most one field, so both outcomes
                // occur: sharing when the field already held that value, a separate set otherwise.
                pages[a].Assign(values, &pages[b]);
                model[a] = values;
                break;
            }
            case 5:
                if (pages.size() < 40) {
                    pages.push_back(pages[a]);
                    model.push_back(model[a]);
                }
                break;
            case 6:
                // The vector never shrinks below two pages, so the bound passed to next is never
                // zero.
                if (pages.size() > 2) {
                    pages.erase(pages.begin() + static_cast<std::ptrdiff_t>(a));
                    model.erase(model.begin() + static_cast<std::ptrdiff_t>(a));
                }
                break;
            default: {
                // A page moved from is still usable: it shares the defaults at once and can be
                // assigned to again.
                PageValues moved(std::move(pages[a]));
                EXPECT_TRUE(pages[a].SharesWith(PageValues()));
                pages[a] = moved;
                break;
            }
        }
        // All the pages are compared, not just a and b, because a write that leaked through a
        // shared set would show up in some other page.
        for (std::size_t i = 0; i < pages.size(); ++i) {
            PageValues::Values held;
            std::copy(pages[i].begin(), pages[i].end(), held.begin());
            ASSERT_TRUE(held == model[i]) << "step " << step << " page " << i << ": " << Dump(pages[i]);
        }
    }
}

}  // namespace
