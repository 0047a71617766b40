#pragma once
// The common head of every scene object: tree links, transform, name, kind.
// Nodes are owned by their Scene; the links only order them.
#include "engine/math/Matrix.h"

#include <cstdint>

namespace Morvu {

enum NodeKind : int32_t {
    KindNone = 0,
    KindMesh = 1,
    KindAnimatedMesh = 2,
    KindCamera = 4,
};

class Node {
public:
    static constexpr int NameSize = 1024;

    explicit Node(int32_t kind = KindNone) : kind(kind) {}
    virtual ~Node() = default;
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    // Makes `node` this node's last child.
    void addChild(Node* node);
    // Makes `node` the last sibling of the chain that starts at this node.
    void addSibling(Node* node);
    // The node without a parent (the Scene).
    Node* root();
    // Copies at most NameSize - 1 characters (or `length` when shorter).
    void setName(const char* text, int length = NameSize - 1);
    // Options by kind; the head ignores them all.
    virtual void setOption(int32_t code, int32_t value);

    Node* parent = nullptr;
    Node* next = nullptr;
    Node* firstChild = nullptr;
    Matrix4 transform;
    char name[NameSize] = {};
    int32_t kind;
};

} // namespace Morvu
