// SPDX-FileCopyrightText: 2026 The Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The object list: order, removal by position, walks both ways, node reuse.
#include "platform/objlist.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

struct CItem : CObject {
    explicit CItem(int n) : m_n(n) {}
    int m_n;
};

std::vector<int> Forward(const CObList& l) {
    std::vector<int> v;
    for (POSITION pos = l.GetHeadPosition(); pos;)
        v.push_back(static_cast<CItem*>(l.GetNext(pos))->m_n);
    return v;
}

std::vector<int> Backward(const CObList& l) {
    std::vector<int> v;
    for (POSITION pos = l.GetTailPosition(); pos;)
        v.push_back(static_cast<CItem*>(l.GetPrev(pos))->m_n);
    return v;
}

} // namespace

TEST(ObList, KeepsOrderAndRemovesAtAnyPosition) {
    std::vector<CItem> items;
    for (int i = 0; i < 25; ++i)
        items.emplace_back(i);
    CObList list(10);
    std::vector<POSITION> pos;
    for (CItem& it : items)
        pos.push_back(list.AddTail(&it));
    EXPECT_EQ(list.GetCount(), 25);
    list.RemoveAt(pos[0]);
    list.RemoveAt(pos[12]);
    list.RemoveAt(pos[24]);
    std::vector<int> want;
    for (int i = 1; i < 24; ++i)
        if (i != 12)
            want.push_back(i);
    EXPECT_EQ(Forward(list), want);
    EXPECT_EQ(Backward(list), std::vector<int>(want.rbegin(), want.rend()));
    // Freed nodes are reused and the list can be emptied and refilled.
    list.RemoveAll();
    EXPECT_TRUE(list.IsEmpty());
    EXPECT_EQ(list.GetHead(), nullptr);
    for (int i = 0; i < 3; ++i)
        list.AddTail(&items[size_t(i)]);
    EXPECT_EQ(Forward(list), (std::vector<int>{0, 1, 2}));
}
