/*
 * Owns a singly linked list of nodes and keeps two indexes beside it, by line and by predecessor,
 * so that a node can be unlinked without a walk. Append updates the links and both indexes
 * together. A node is indexed under the line it has at that moment, so m_line must be set before
 * and left unchanged afterwards.
 */
#include "formatter/attr_node_list.h"

#include <climits>

AttrNodeList::AttrNodeList() : m_tail(&m_head) {}

AttrNodeList::~AttrNodeList() {
    Clear();
}

CAttrNode* AttrNodeList::Append(std::unique_ptr<CAttrNode> node) {
    CAttrNode* raw = node.release();
    raw->m_next = nullptr;
    m_previous[raw] = m_tail;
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

void AttrNodeList::Unlink(CAttrNode* node) {
    const auto it = m_previous.find(node);
    // For the first node this is the head, so unlinking it needs no special case.
    CAttrNode* previous = it->second;
    m_previous.erase(it);
    previous->m_next = node->m_next;
    if (node->m_next != nullptr) {
        m_previous[node->m_next] = previous;
    } else {
        m_tail = previous;
    }
}

void AttrNodeList::RemoveFromLine(std::int32_t line) {
    // Nodes of no line (INT_MAX) stay.
    const auto first = m_byLine.lower_bound(line);
    const auto last = m_byLine.lower_bound(INT_MAX);
    for (auto it = first; it != last; ++it) {
        for (CAttrNode* node : it->second) {
            // Unlink reads m_next and so must run before the delete.
            Unlink(node);
            delete node;
            --m_count;
        }
    }
    m_byLine.erase(first, last);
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
    m_previous.clear();
}
