#pragma once
// Page-level values that lines set (header and footer texts, page-number prefix and suffix), one node per
// line and type, in a list the line formatter extends while it lays lines out and pagination reads when it
// closes a page.
//
// The list keeps its nodes in the order they were added, behind a head node of type 0 that holds nothing. A
// node's value is a copy of the text behind its command (to the end of the line); no value means the line no
// longer sets it, which differs from an empty text. A node's type and line stay as appended (the list keeps
// an index by them); its value may change.
//
// The indexes are arrays sorted by line: pagination appends the nodes of later lines behind those of earlier
// ones and cuts back from a line to the end, so that appending and cutting back move no other entry (a node
// appended for an earlier line moves the entries of the later ones).

#include <climits>
#include <cstdint>
#include <list>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// Types 1-6 of a page-level value.
enum PageValueType : std::int32_t {
    PAGE_VALUE_LEFT_HEADER = 1,
    PAGE_VALUE_RIGHT_HEADER = 2,
    PAGE_VALUE_LEFT_FOOTER = 3,
    PAGE_VALUE_RIGHT_FOOTER = 4,
    PAGE_NUMBER_PREFIX = 5,
    PAGE_NUMBER_SUFFIX = 6,
};
inline constexpr int kPageValueCount = 6;

struct LineSettingNode {
    std::int32_t type = 0;
    std::optional<std::string> value;
    // The line the command stands in; INT_MAX not placed.
    std::int32_t line = INT_MAX;
    LineSettingNode* next = nullptr;
};

class LineSettingList {
public:
    LineSettingList();
    LineSettingList(const LineSettingList&) = delete;
    LineSettingList& operator=(const LineSettingList&) = delete;

    // The head node (type 0); the nodes behind it follow next.
    LineSettingNode* Head() { return &m_nodes.front(); }
    const LineSettingNode* Head() const { return &m_nodes.front(); }

    // The first node of that line and type, or null.
    LineSettingNode* Find(std::int32_t line, std::int32_t type);
    // Of the nodes of the type placed at or before line, the first of those with the greatest line; null
    // when none.
    const LineSettingNode* LatestAtOrBefore(std::int32_t type, std::int32_t line) const;
    // Appends a node behind the last one and returns it.
    LineSettingNode& Append(std::int32_t type, std::optional<std::string> value, std::int32_t line);
    // Removes every node whose line is not INT_MAX and is at or after line; the head stays.
    void RemoveFromLine(std::int32_t line);
    // Number of nodes behind the head.
    std::size_t Size() const { return m_nodes.size() - 1; }

private:
    using Nodes = std::list<LineSettingNode>;
    // Entries sorted by line; entries of one line in the order they were added.
    using ByLine = std::vector<std::pair<std::int32_t, Nodes::iterator>>;

    // In list order, the head first; next mirrors the order.
    Nodes m_nodes;
    // Every placed node.
    ByLine m_byLine;
    // Per type, the first node of each placed line.
    std::map<std::int32_t, ByLine> m_byTypeAndLine;
};
