/*
 * Tests a circular doubly linked list whose sentinel closes the ring and carries no data. The
 * nodes belong to the tests; the list functions just relink them, so a node must be unlinked
 * before it is inserted again.
 */
#include <gtest/gtest.h>

#include <vector>

#include "gamedata/point_list.h"

namespace {

std::vector<int> walk(const point_node* sentinel) {
    std::vector<int> xs;
    // Ends on coming back to the sentinel, checking both neighbours' links at each node.
    for (const point_node* p = sentinel->next; p != sentinel; p = p->next) {
        EXPECT_EQ(p->next->prev, p);
        EXPECT_EQ(p->prev->next, p);
        xs.push_back(p->x);
    }
    return xs;
}

}  // namespace

TEST(PointList, EmptyListAndUnlinkOfTheSentinel) {
    point_node sentinel{};
    point_list_init(&sentinel);
    EXPECT_EQ(point_list_is_empty(&sentinel), 1);
    // In an empty list next and prev are the sentinel itself, which must never be unlinked.
    EXPECT_EQ(point_list_unlink(&sentinel), nullptr);
    EXPECT_EQ(point_list_unlink(sentinel.prev), nullptr);
    EXPECT_EQ(point_list_unlink(sentinel.next), nullptr);
    EXPECT_EQ(point_list_unlink(nullptr), nullptr);
    EXPECT_EQ(sentinel.next, &sentinel);
    EXPECT_EQ(sentinel.prev, &sentinel);

    point_node only{5, 6, nullptr, nullptr};
    point_list_insert_after(sentinel.next, &only);
    EXPECT_EQ(point_list_is_empty(&sentinel), 0);
    EXPECT_EQ(point_list_unlink(sentinel.next), &only);
    EXPECT_EQ(only.next, nullptr);
    EXPECT_EQ(only.prev, nullptr);
    EXPECT_EQ(point_list_is_empty(&sentinel), 1);
    EXPECT_EQ(sentinel.prev, &sentinel);
}

TEST(PointList, InsertionBehindTheFirstAndAppending) {
    point_node sentinel{};
    point_list_init(&sentinel);
    point_node p[4] = {{1, 0, nullptr, nullptr}, {2, 0, nullptr, nullptr},
                       {3, 0, nullptr, nullptr}, {4, 0, nullptr, nullptr}};
    // The first insertion lands after the sentinel, the later ones behind node 1: 1, then 1 2, 1 3
    // 2 and 1 4 3 2.
    for (point_node& n : p) point_list_insert_after(sentinel.next, &n);
    EXPECT_EQ(walk(&sentinel), (std::vector<int>{1, 4, 3, 2}));
    while (!point_list_is_empty(&sentinel)) point_list_unlink(sentinel.next);

    for (point_node& n : p) point_list_insert_after(sentinel.prev, &n);
    EXPECT_EQ(walk(&sentinel), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(point_list_unlink(sentinel.prev)->x, 4);
    EXPECT_EQ(point_list_unlink(sentinel.prev)->x, 3);
    // A trail step: a new node behind the head, the tail dropped.
    point_list_insert_after(sentinel.next, &p[3]);
    // Node 4 was unlinked above, so it is free to go in behind 1.
    EXPECT_EQ(walk(&sentinel), (std::vector<int>{1, 4, 2}));
}
