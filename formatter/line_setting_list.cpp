#include "formatter/line_setting_list.h"

#include <algorithm>

LineSettingList::LineSettingList() {
    m_nodes.push_back(std::make_unique<LineSettingNode>());
}

LineSettingNode* LineSettingList::Find(std::int32_t line, std::int32_t type) {
    for (auto& node : m_nodes) {
        if (node->line == line && node->type == type && node.get() != Head()) {
            return node.get();
        }
    }
    return nullptr;
}

LineSettingNode& LineSettingList::Append(std::int32_t type, std::optional<std::string> value,
                                         std::int32_t line) {
    auto node = std::make_unique<LineSettingNode>();
    node->type = type;
    node->value = std::move(value);
    node->line = line;
    m_nodes.back()->next = node.get();
    m_nodes.push_back(std::move(node));
    return *m_nodes.back();
}

void LineSettingList::RemoveFromLine(std::int32_t line) {
    const auto removed = [line](const std::unique_ptr<LineSettingNode>& node) {
        return node->line != INT_MAX && node->line >= line;
    };
    m_nodes.erase(std::remove_if(m_nodes.begin() + 1, m_nodes.end(), removed), m_nodes.end());
    Relink();
}

void LineSettingList::Relink() {
    for (std::size_t i = 0; i < m_nodes.size(); ++i) {
        m_nodes[i]->next = i + 1 < m_nodes.size() ? m_nodes[i + 1].get() : nullptr;
    }
}
