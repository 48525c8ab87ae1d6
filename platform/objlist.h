// SPDX-FileCopyrightText: 2026 The Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The ordered list of object pointers that piles are made of.
#pragma once

#include <cassert>
#include <cstddef>
#include <memory>
#include <vector>

class CObject {
public:
    virtual ~CObject() = default;
};

struct CObListNode;
using POSITION = CObListNode*;

struct CObListNode {
    CObListNode* pNext = nullptr;
    CObListNode* pPrev = nullptr;
    CObject* data = nullptr;
};

// A doubly linked list of CObject pointers, first element at the head.
// Nodes come from blocks of nBlockSize; the first block lives inside the list
// object itself, so short lists (every pile and scratch pile in play) never
// touch the heap.
class CObList {
public:
    explicit CObList(int nBlockSize = 10);
    virtual ~CObList();
    CObList(const CObList&) = delete;
    CObList& operator=(const CObList&) = delete;

    int GetCount() const { return m_nCount; }
    bool IsEmpty() const { return m_nCount == 0; }

    POSITION GetHeadPosition() const { return m_pHead; }
    POSITION GetTailPosition() const { return m_pTail; }
    CObject* GetHead() const { return m_pHead ? m_pHead->data : nullptr; }
    CObject* GetTail() const { return m_pTail ? m_pTail->data : nullptr; }

    // Returns the element at pos and moves pos to the next (previous) node.
    CObject* GetNext(POSITION& pos) const {
        assert(pos);
        CObject* p = pos->data;
        pos = pos->pNext;
        return p;
    }
    CObject* GetPrev(POSITION& pos) const {
        assert(pos);
        CObject* p = pos->data;
        pos = pos->pPrev;
        return p;
    }
    CObject* GetAt(POSITION pos) const {
        assert(pos);
        return pos->data;
    }

    POSITION AddTail(CObject* p);
    void AddTail(const CObList* pOther); // appends every element of the other list, in order
    void RemoveAt(POSITION pos);
    void RemoveAll();

private:
    CObListNode* NewNode();
    void FreeNode(CObListNode* p);

    static constexpr int kInlineNodes = 10;
    CObListNode* m_pHead = nullptr;
    CObListNode* m_pTail = nullptr;
    CObListNode* m_pFree = nullptr;
    int m_nCount = 0;
    int m_nBlockSize;
    CObListNode m_inline[kInlineNodes];
    std::vector<std::unique_ptr<CObListNode[]>> m_blocks;
};
