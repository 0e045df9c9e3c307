#include "formatter/attr_node_list.h"

#include <climits>

AttrNodeList::AttrNodeList() : m_tail(&m_head) {}

AttrNodeList::~AttrNodeList() {
    Clear();
}

CAttrNode* AttrNodeList::Append(std::unique_ptr<CAttrNode> node) {
    CAttrNode* raw = node.release();
    raw->m_next = nullptr;
    m_tail->m_next = raw;
    m_tail = raw;
    ++m_count;
    m_byLine[raw->m_line].push_back(raw);
    return raw;
}

const std::vector<CAttrNode*>& AttrNodeList::NodesOfLine(std::int32_t line) const {
    static const std::vector<CAttrNode*> kNone;
    const auto it = m_byLine.find(line);
    return it == m_byLine.end() ? kNone : it->second;
}

void AttrNodeList::RemoveFromLine(std::int32_t line) {
    CAttrNode* previous = &m_head;
    for (CAttrNode* node = m_head.m_next; node;) {
        CAttrNode* next = node->m_next;
        if (node->m_line != INT_MAX && node->m_line >= line) {
            previous->m_next = next;
            m_byLine.erase(node->m_line);
            delete node;
            --m_count;
        } else {
            previous = node;
        }
        node = next;
    }
    m_tail = previous;
}

void AttrNodeList::Clear() {
    for (CAttrNode* node = m_head.m_next; node;) {
        CAttrNode* next = node->m_next;
        delete node;
        node = next;
    }
    m_head.m_next = nullptr;
    m_tail = &m_head;
    m_count = 0;
    m_byLine.clear();
}
