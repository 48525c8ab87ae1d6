// SPDX-FileCopyrightText: 2026 The Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The ordered object list: node blocks and the list operations.
#include "objlist.h"

// Builds a doubly linked list whose nodes are recycled through a free list threaded on pNext.
// NewNode takes from its front and FreeNode puts back there, so blocks are released only with the
// list. The objects pointed to are never deleted here.
CObList::CObList(int nBlockSize) : m_nBlockSize(nBlockSize > 0 ? nBlockSize : 10) {
    for (int i = kInlineNodes - 1; i >= 0; --i) {
        m_inline[i].pNext = m_pFree;
        m_pFree = &m_inline[i];
    }
}

CObList::~CObList() = default;

CObListNode* CObList::NewNode() {
    if (!m_pFree) {
        auto block = std::make_unique<CObListNode[]>(size_t(m_nBlockSize));
        // Linked last to first, so nodes are handed out in array order.
        for (int i = m_nBlockSize - 1; i >= 0; --i) {
            block[i].pNext = m_pFree;
            m_pFree = &block[i];
        }
        m_blocks.push_back(std::move(block));
    }
    CObListNode* p = m_pFree;
    m_pFree = p->pNext;
    *p = CObListNode{};
    return p;
}

void CObList::FreeNode(CObListNode* p) {
    p->data = nullptr;
    p->pPrev = nullptr;
    p->pNext = m_pFree;
    m_pFree = p;
}

POSITION CObList::AddTail(CObject* p) {
    CObListNode* n = NewNode();
    n->data = p;
    n->pPrev = m_pTail;
    if (m_pTail)
        m_pTail->pNext = n;
    else
        m_pHead = n;
    m_pTail = n;
    ++m_nCount;
    return n;
}

// Copies pointers only, so both lists then refer to the same objects.
void CObList::AddTail(const CObList* pOther) {
    for (POSITION pos = pOther->GetHeadPosition(); pos;)
        AddTail(pOther->GetNext(pos));
}

// Afterwards pos->pNext leads into the free list, so a walk must step past pos before removing it.
void CObList::RemoveAt(POSITION pos) {
    assert(pos && m_nCount > 0);
    if (pos->pPrev)
        pos->pPrev->pNext = pos->pNext;
    else
        m_pHead = pos->pNext;
    if (pos->pNext)
        pos->pNext->pPrev = pos->pPrev;
    else
        m_pTail = pos->pPrev;
    --m_nCount;
    FreeNode(pos);
}

void CObList::RemoveAll() {
    while (m_pHead)
        RemoveAt(m_pHead);
}
