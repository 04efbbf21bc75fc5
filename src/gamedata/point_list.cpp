/*
 * Links the caller's nodes into a ring through the sentinel, so inserting and unlinking need no
 * special case at either end.
 */
#include "gamedata/point_list.h"

void point_list_init(point_node* sentinel) {
    sentinel->next = sentinel;
    sentinel->prev = sentinel;
}

int point_list_is_empty(const point_node* sentinel) { return sentinel->next == sentinel ? 1 : 0; }

void point_list_insert_after(point_node* position, point_node* node) {
    // The node takes its links first, while position->next still leads to the old successor.
    node->next = position->next;
    node->prev = position;
    position->next = node;
    node->next->prev = node;
}

point_node* point_list_unlink(point_node* node) {
    if (node == nullptr || node->next == node) return nullptr;
    node->prev->next = node->next;
    node->next->prev = node->prev;
    node->next = nullptr;
    node->prev = nullptr;
    return node;
}
