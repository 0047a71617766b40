/*
 * Builds the scene tree by walking a sibling chain to its tail and linking the new node there, so
 * insertion order is kept and the cost grows with the chain; the new node's own `next` is left as
 * it was.
 */
#include "engine/Node.h"

#include <cstring>

namespace Morvu {

void Node::addChild(Node* node)
{
    node->parent = this;
    if (!firstChild) {
        firstChild = node;
        return;
    }
    Node* last = firstChild;
    while (last->next)
        last = last->next;
    last->next = node;
}

void Node::addSibling(Node* node)
{
    node->parent = parent;
    Node* last = this;
    while (last->next)
        last = last->next;
    last->next = node;
}

Node* Node::root()
{
    Node* node = this;
    while (node->parent)
        node = node->parent;
    return node;
}

void Node::setName(const char* text, int length)
{
    if (length > NameSize - 1)
        length = NameSize - 1;
    size_t n = strnlen(text, size_t(length));
    std::memcpy(name, text, n);
    name[n] = '\0';
}

void Node::setOption(int32_t, int32_t) {}

} // namespace Morvu
