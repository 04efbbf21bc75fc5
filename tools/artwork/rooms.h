// Room and maze files of the default rounds, laid out in terms of the pieces
// of art_map.h and written in the game's text formats.
#pragma once
#include <array>
#include <initializer_list>
#include <string>
#include <vector>

#include "art_map.h"

struct point {
    int x, y;
};

struct colour6 {
    int r, g, b;
};
using palette16 = std::array<colour6, 16>;

// 6-bit colour from hue (degrees), saturation and value (0..1).
colour6 hsv(double hue, double saturation, double value);

// A piece and the places it is copied to, in the order they are drawn.
struct piece_use {
    const art_piece* piece;
    std::vector<point> at;
};

struct room_plan {
    std::string title;
    palette16 palette{};
    std::vector<piece_use> uses;  // records in file order

    // Adds copies of a piece. All copies of one piece share one record, made
    // at the piece's first use: pieces are drawn in the order of first use.
    void put(const art_piece& piece, std::initializer_list<point> at);
    void put(const art_piece& piece, const std::vector<point>& at);
    // Walls of any length from 32 up, made of the wall lengths (the last one
    // may overlap the one before).
    void hwall(int x, int y, int length);
    void vwall(int x, int y, int length);
    // The closed border of a play room: the edges around the four doorway
    // spans, and the corners.
    void border();
    // A maze on the grid of cells between the wall lines given (x of the
    // vertical lines, y of the horizontal ones, each 16 thick), carved by a
    // walk from the cell of the start that `seed` fixes, then opened further
    // by `extra` walls chosen the same way so that it has loops. Walls that
    // would meet the border inside a doorway span are left out. A post
    // stands on every crossing of the lines.
    void grid_maze(const std::vector<int>& vlines, const std::vector<int>& hlines, unsigned seed,
                   int extra);
};

struct maze_plan {
    int goal;
    // room, then the rooms behind the top, bottom, right and left exits
    std::vector<std::array<int, 5>> rows;
};

struct round_plan {
    std::vector<room_plan> rooms;  // room 0 (the title) up to the goal room
    maze_plan maze;
};

// Puts the pieces of a title room into r.
void lay_out_title(room_plan& r);

round_plan stone_round();  // round 0
round_plan brick_round();  // round 1

// Empty when the round keeps the limits of the room and maze files;
// otherwise the first fault.
std::string round_fault(const round_plan& round);

// The files R.N and maze.N of round N as text.
std::string room_file_text(const room_plan& room);
std::string maze_file_text(const maze_plan& maze);
