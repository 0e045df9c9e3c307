#pragma once
// The attribute-node list of a document or a text box: a head node (type 0) that is never removed, then the
// graphic nodes in the order they were appended. The list owns its nodes. Besides the links it keeps the
// tail, each node's predecessor and, per line in line order, that line's nodes in list order, so that merging
// a laid-out line's nodes and cutting the list back cost what the lines concerned have, not what the document
// has.

#include <cstdint>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

#include "formatter/attr_node.h"

class AttrNodeList {
public:
    AttrNodeList();
    ~AttrNodeList();
    AttrNodeList(const AttrNodeList&) = delete;
    AttrNodeList& operator=(const AttrNodeList&) = delete;

    CAttrNode* Head() { return &m_head; }
    const CAttrNode* Head() const { return &m_head; }
    CAttrNode* Tail() { return m_tail; }

    // Links the node behind the last one and returns it.
    CAttrNode* Append(std::unique_ptr<CAttrNode> node);
    // The nodes whose line is line, in list order (empty when there are none).
    const std::vector<CAttrNode*>& NodesOfLine(std::int32_t line) const;
    // Deletes every node whose line is at or after line (nodes of no line, INT_MAX, stay); the others keep
    // their order.
    void RemoveFromLine(std::int32_t line);
    // Deletes every node behind the head.
    void Clear();
    // Number of nodes behind the head.
    std::size_t Size() const { return m_count; }

private:
    // Takes the node out of the links; the caller deletes it.
    void Unlink(CAttrNode* node);

    CAttrNode m_head;
    CAttrNode* m_tail;
    std::size_t m_count = 0;
    std::map<std::int32_t, std::vector<CAttrNode*>> m_byLine;
    std::unordered_map<const CAttrNode*, CAttrNode*> m_previous;
};
