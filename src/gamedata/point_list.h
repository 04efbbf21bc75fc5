// A circular doubly linked list of screen points closed by a sentinel. The
// operations never allocate or release: the user owns every node.
#pragma once
#include <cstdint>

struct point_node {
    int16_t x;
    int16_t y;
    point_node* next;
    point_node* prev;
};

void point_list_init(point_node* sentinel);
int point_list_is_empty(const point_node* sentinel);
void point_list_insert_after(point_node* position, point_node* node);
// Unlinks node and returns it; null for a null node or an empty list's sentinel.
point_node* point_list_unlink(point_node* node);
