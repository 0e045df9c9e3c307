/*
 * Stores nodes in a std::list, whose iterators stay valid while others come and go, and finds them
 * through vectors of such iterators sorted by line. Append feeds both indexes; RemoveFromLine uses
 * the index of all placed nodes to erase them, then cuts both back. Nodes at INT_MAX enter no
 * index, so Find walks the list for them.
 */
#include "formatter/line_setting_list.h"

#include <algorithm>
#include <iterator>

namespace {

template <class Entries>
auto FirstAtOrAfter(Entries& entries, std::int32_t line) {
    return std::lower_bound(entries.begin(), entries.end(), line,
                            [](const auto& entry, std::int32_t l) { return entry.first < l; });
}

template <class Entries>
auto FirstAfter(Entries& entries, std::int32_t line) {
    return std::upper_bound(entries.begin(), entries.end(), line,
                            [](std::int32_t l, const auto& entry) { return l < entry.first; });
}

}  // namespace

LineSettingList::LineSettingList() {
    m_nodes.emplace_back();
}

LineSettingNode* LineSettingList::Find(std::int32_t line, std::int32_t type) {
    if (line != INT_MAX) {
        const auto byType = m_byTypeAndLine.find(type);
        if (byType == m_byTypeAndLine.end()) {
            return nullptr;
        }
        const auto found = FirstAtOrAfter(byType->second, line);
        return found == byType->second.end() || found->first != line ? nullptr : &*found->second;
    }
    for (auto node = std::next(m_nodes.begin()); node != m_nodes.end(); ++node) {
        if (node->line == line && node->type == type) {
            return &*node;
        }
    }
    return nullptr;
}

const LineSettingNode* LineSettingList::LatestAtOrBefore(std::int32_t type, std::int32_t line) const {
    const auto byType = m_byTypeAndLine.find(type);
    if (byType == m_byTypeAndLine.end()) {
        return nullptr;
    }
    // The entry before the first later line has the greatest line not after the one asked for.
    const auto behind = FirstAfter(byType->second, line);
    return behind == byType->second.begin() ? nullptr : &*std::prev(behind)->second;
}

LineSettingNode& LineSettingList::Append(std::int32_t type, std::optional<std::string> value,
                                         std::int32_t line) {
    LineSettingNode& node = m_nodes.emplace_back();
    node.type = type;
    node.value = std::move(value);
    node.line = line;
    // The head made by the constructor guarantees a node before the new one.
    std::prev(m_nodes.end(), 2)->next = &node;
    if (line != INT_MAX) {
        const Nodes::iterator added = std::prev(m_nodes.end());
        m_byLine.emplace(FirstAfter(m_byLine, line), line, added);
        ByLine& ofType = m_byTypeAndLine[type];
        const auto at = FirstAtOrAfter(ofType, line);
        // A second node of the same type and line is left out, so Find keeps returning the first.
        if (at == ofType.end() || at->first != line) {
            ofType.emplace(at, line, added);
        }
    }
    return node;
}

void LineSettingList::RemoveFromLine(std::int32_t line) {
    const auto from = FirstAtOrAfter(m_byLine, line);
    for (auto entry = from; entry != m_byLine.end(); ++entry) {
        const Nodes::iterator node = entry->second;
        // Relinks before the erase, while node->next can still be read; the head is in no index,
        // so a predecessor exists.
        std::prev(node)->next = node->next;
        m_nodes.erase(node);
    }
    m_byLine.erase(from, m_byLine.end());
    for (auto& [type, ofType] : m_byTypeAndLine) {
        // Compares line numbers only, so the iterators of erased nodes are not followed.
        ofType.erase(FirstAtOrAfter(ofType, line), ofType.end());
    }
}
