#include "formatter/line_setting_list.h"

#include <iterator>

LineSettingList::LineSettingList() {
    m_nodes.emplace_back();
}

LineSettingNode* LineSettingList::Find(std::int32_t line, std::int32_t type) {
    if (line != INT_MAX) {
        const auto byType = m_byTypeAndLine.find(type);
        if (byType == m_byTypeAndLine.end()) {
            return nullptr;
        }
        const auto found = byType->second.find(line);
        return found == byType->second.end() ? nullptr : found->second;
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
    const auto behind = byType->second.upper_bound(line);
    return behind == byType->second.begin() ? nullptr : std::prev(behind)->second;
}

LineSettingNode& LineSettingList::Append(std::int32_t type, std::optional<std::string> value,
                                         std::int32_t line) {
    LineSettingNode& node = m_nodes.emplace_back();
    node.type = type;
    node.value = std::move(value);
    node.line = line;
    std::prev(m_nodes.end(), 2)->next = &node;
    if (line != INT_MAX) {
        m_byLine.emplace(line, std::prev(m_nodes.end()));
        m_byTypeAndLine[type].emplace(line, &node);
    }
    return node;
}

void LineSettingList::RemoveFromLine(std::int32_t line) {
    const auto from = m_byLine.lower_bound(line);
    for (auto entry = from; entry != m_byLine.end(); ++entry) {
        const Nodes::iterator node = entry->second;
        std::prev(node)->next = node->next;
        m_nodes.erase(node);
    }
    m_byLine.erase(from, m_byLine.end());
    for (auto& [type, byLine] : m_byTypeAndLine) {
        byLine.erase(byLine.lower_bound(line), byLine.end());
    }
}
