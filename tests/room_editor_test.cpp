// The room editor's model: edits and the file each saves, undo and redo back
// to the bytes opened, the format's limits, the shipped rooms read and
// written again, and the copy a click finds is the one the game shows there.
#include <gtest/gtest.h>

#include <dirent.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "edit/room_model.h"
#include "edit/scratch_round.h"
#include "gamedata/artwork.h"
#include "gamedata/room.h"
#include "gamedata/text_reader.h"
#include "platform/graphics.h"
#include "platform/keyboard.h"
#include "harness/script_queue.h"
#include "platform/trace.h"
#include "screens/messages.h"
#include "support.h"

namespace {

// Title, sixteen colours (colour i is i i i), nothing else.
std::string plain_head(const std::string& title) {
    std::string text = title + "\n";
    for (int i = 0; i < 16; ++i)
        text += std::to_string(i) + " " + std::to_string(i) + " " + std::to_string(i) + "\n";
    return text;
}

room_design design_of(const std::string& text) {
    room_design room;
    std::string reason;
    EXPECT_TRUE(room_from_text(text, &room, &reason)) << reason;
    return room;
}

const std::string TWO_PIECES = plain_head("Hall") +
                               "0 0 15 15\n"
                               "10 20\n"
                               "30 40\n"
                               "-1 -1\n"
                               "100 100 107 103\n"
                               "-1 -1\n";

struct edit_case {
    const char* name;
    std::function<void(room_session&)> edits;
    std::string saved;
};

TEST(RoomEditor, EachEditSequenceSavesItsFile) {
    const std::string head = plain_head("Hall");
    const std::vector<edit_case> cases = {
        {"nothing", [](room_session&) {}, TWO_PIECES},
        {"a copy goes second, drawn last",
         [](room_session& s) { add_copy(s, 0, 50, 60, nullptr, nullptr); },
         head + "0 0 15 15\n10 20\n50 60\n30 40\n-1 -1\n100 100 107 103\n-1 -1\n"},
        {"the first copy of a piece goes first",
         [](room_session& s) { add_copy(s, 1, 5, 6, nullptr, nullptr); },
         head + "0 0 15 15\n10 20\n30 40\n-1 -1\n100 100 107 103\n5 6\n-1 -1\n"},
        {"a copy kept whole at the right edge",
         [](room_session& s) { add_copy(s, 1, 639, 479, nullptr, nullptr); },
         head + "0 0 15 15\n10 20\n30 40\n-1 -1\n100 100 107 103\n632 479\n-1 -1\n"},
        {"move, remove, move back",
         [](room_session& s) {
             move_copy(s, 0, 1, 31, 41);
             remove_copy(s, 0, 0);
             move_copy(s, 0, 0, 30, 40);
         },
         head + "0 0 15 15\n30 40\n-1 -1\n100 100 107 103\n-1 -1\n"},
        {"a new piece and a removed one",
         [](room_session& s) {
             add_piece(s, {639, 479, 600, 470}, nullptr);
             remove_piece(s, 0);
             add_copy(s, 1, 0, 0, nullptr, nullptr);
         },
         head + "100 100 107 103\n-1 -1\n639 479 600 470\n0 0\n-1 -1\n"},
        {"colours clamped to 0..63, title cut to 49",
         [](room_session& s) {
             set_component(s, 0, 0, 99);
             set_component(s, 15, 2, -4);
             set_title(s, std::string(60, 'x'));
         },
         [] {
             std::string text = std::string(49, 'x') + "\n63 0 0\n";
             for (int i = 1; i < 15; ++i)
                 text += std::to_string(i) + " " + std::to_string(i) + " " + std::to_string(i) + "\n";
             return text + "15 15 0\n0 0 15 15\n10 20\n30 40\n-1 -1\n100 100 107 103\n-1 -1\n";
         }()},
        {"undo and redo",
         [](room_session& s) {
             remove_piece(s, 1);
             set_title(s, "Cellar");
             undo(s);
             undo(s);
             redo(s);
         },
         head + "0 0 15 15\n10 20\n30 40\n-1 -1\n"},
        {"a new edit drops the redo",
         [](room_session& s) {
             remove_piece(s, 1);
             undo(s);
             set_title(s, "Cellar");
             EXPECT_FALSE(redo(s));
         },
         plain_head("Cellar") + "0 0 15 15\n10 20\n30 40\n-1 -1\n100 100 107 103\n-1 -1\n"},
        {"a drag is one step",
         [](room_session& s) {
             const room_design before = s.room;
             s.room.pieces[0].positions[0] = {11, 21};
             s.room.pieces[0].positions[0] = {12, 22};
             commit_change(s, before);
             set_title(s, "Cellar");
             undo(s);
         },
         head + "0 0 15 15\n12 22\n30 40\n-1 -1\n100 100 107 103\n-1 -1\n"},
    };
    for (const edit_case& c : cases) {
        room_session s = open_session(design_of(TWO_PIECES), TWO_PIECES);
        c.edits(s);
        EXPECT_EQ(save_text(s), c.saved) << c.name;
        // What is saved reads back as the same room.
        EXPECT_TRUE(design_of(save_text(s)) == s.room) << c.name;
    }
}

TEST(RoomEditor, UndoToTheStartGivesTheOpenedBytesBack) {
    // Not the canonical form: carriage returns, spaces, positions on a line,
    // an end of file without a line feed.
    const std::string opened = "Crypt\r\n" + plain_head("").substr(1) +
                               "  0 0 15 15   1 2  3 4 5 6 -1 -1\r\n8 8 9 9 -1 0";
    room_session s = open_session(design_of(opened), opened);
    EXPECT_TRUE(add_piece(s, {0, 0, 7, 7}, nullptr));
    EXPECT_TRUE(add_copy(s, 2, 3, 3, nullptr, nullptr));
    EXPECT_TRUE(move_copy(s, 0, 2, 7, 7));
    EXPECT_TRUE(remove_copy(s, 0, 0));
    EXPECT_TRUE(set_component(s, 4, 1, 40));
    EXPECT_TRUE(set_title(s, "Vault"));
    const std::string edited = save_text(s);
    EXPECT_NE(edited, opened);
    EXPECT_TRUE(is_changed(s));
    int steps = 0;
    while (undo(s)) ++steps;
    EXPECT_EQ(steps, 6);
    EXPECT_FALSE(is_changed(s));
    EXPECT_EQ(save_text(s), opened);
    while (redo(s)) {
    }
    EXPECT_EQ(save_text(s), edited);
    // The same edits made anew give the same file.
    EXPECT_EQ(design_of(edited).title, "Vault");
}

TEST(RoomEditor, FormatLimitsAreKept) {
    room_session s = open_session(empty_room(standard_colours(), "New"), "");
    std::string message;
    // A full-width piece of 204 rows fits one image block, 205 rows do not.
    EXPECT_TRUE(add_piece(s, {0, 0, 639, 203}, &message)) << message;
    EXPECT_FALSE(add_piece(s, {0, 0, 639, 204}, &message));
    EXPECT_NE(message.find("65535"), std::string::npos) << message;
    EXPECT_FALSE(add_piece(s, {0, 0, 640, 10}, &message));
    EXPECT_FALSE(add_piece(s, {-1, 0, 10, 10}, &message));
    while (static_cast<int>(s.room.pieces.size()) < CLIP_RECORDS) {
        const auto bottom = static_cast<int16_t>(s.room.pieces.size());
        ASSERT_TRUE(add_piece(s, {0, 0, 7, bottom}, &message)) << message;
    }
    const std::size_t steps = s.undo.size();
    EXPECT_FALSE(add_piece(s, {0, 0, 7, 40}, &message));
    EXPECT_NE(message.find("20"), std::string::npos) << message;
    EXPECT_EQ(s.undo.size(), steps);  // a refused edit is no step
    // Copies stay whole on the page.
    ASSERT_TRUE(add_copy(s, 0, 5, 5, nullptr, &message));
    EXPECT_EQ(s.room.pieces[0].positions[0].x, 0);
    EXPECT_TRUE(move_copy(s, 0, 0, -20, 900));
    EXPECT_EQ(s.room.pieces[0].positions[0].y, 479);
    EXPECT_FALSE(move_copy(s, 0, 0, 0, 479));  // no change, no step
    EXPECT_FALSE(move_copy(s, 0, 1, 0, 0));    // no such copy
}

// Taking a rectangle that a piece already holds (its corners in either
// order) picks that piece: no second record of the same pixels, no step,
// and it works in a full room too.
TEST(RoomEditor, RetakingARectangleReusesItsPiece) {
    room_session s = open_session(design_of(TWO_PIECES), TWO_PIECES);
    const struct {
        screen_rect rect;
        int piece;
    } again[] = {{{0, 0, 15, 15}, 0}, {{15, 15, 0, 0}, 0}, {{107, 100, 100, 103}, 1}};
    for (const auto& c : again) {
        int piece = -1;
        std::string message;
        EXPECT_TRUE(add_piece(s, c.rect, &message, &piece)) << message;
        EXPECT_EQ(piece, c.piece);
        EXPECT_EQ(s.room.pieces.size(), 2u);
        EXPECT_TRUE(s.undo.empty());
    }
    EXPECT_EQ(save_text(s), TWO_PIECES);
    int piece = -1;
    EXPECT_TRUE(add_piece(s, {0, 0, 15, 14}, nullptr, &piece));
    EXPECT_EQ(piece, 2);
    while (static_cast<int>(s.room.pieces.size()) < CLIP_RECORDS) {
        const auto bottom = static_cast<int16_t>(s.room.pieces.size());
        ASSERT_TRUE(add_piece(s, {200, 200, 210, bottom}, nullptr));
    }
    EXPECT_TRUE(add_piece(s, {100, 100, 107, 103}, nullptr, &piece));
    EXPECT_EQ(piece, 1);
}

TEST(RoomEditor, RoomsTheGameRefusesAreNotOpened) {
    room_design room;
    std::string reason;
    const std::vector<std::string> refused = {
        "T\n64 0 0\n",
        plain_head("T") + "0 0 640 10\n-1 -1\n",
        plain_head("T") + "0 0 10 10\n5 480\n-1 -1\n",
        plain_head("T") + "0 0 10 10\n-5 0\n-1 -1\n",
        plain_head("T") + "0 0 639 300\n-1 -1\n",
    };
    for (const std::string& text : refused)
        EXPECT_FALSE(room_from_text(text, &room, &reason)) << text;
}

// Several copies at once: a box takes the copies wholly inside it; moving
// them keeps the group's shape, stopping where the first would leave the
// page; removing and duplicating give the selection as it stands after.
TEST(RoomEditor, SelectedCopiesMoveAndGoTogether) {
    // Piece 0 16x16 at (10,20) (50,60) (30,40); piece 1 8x4 at (100,100).
    const std::string three = plain_head("Hall") + "0 0 15 15\n10 20\n30 40\n-1 -1\n100 100 107 103\n100 100\n-1 -1\n";
    room_design room = design_of(three);
    ASSERT_TRUE(add_copy(room, 0, 50, 60, nullptr, nullptr));  // goes second
    const copy_selection box = copies_in_box(room, {120, 120, 5, 5});
    const copy_selection expected = {{0, 0}, {0, 1}, {0, 2}, {1, 0}};
    EXPECT_EQ(box, expected);
    EXPECT_EQ(copies_in_box(room, {9, 19, 26, 36}), (copy_selection{{0, 0}}));
    EXPECT_TRUE(copies_in_box(room, {11, 19, 26, 36}).empty());  // not wholly inside
    EXPECT_EQ(tidy(room, {{1, 0}, {0, 2}, {1, 0}, {3, 0}, {0, 9}}), (copy_selection{{0, 2}, {1, 0}}));

    const copy_selection group = {{0, 0}, {1, 0}};
    EXPECT_TRUE(move_copies(room, group, -30, 5));  // x stops at 0 for the first copy
    EXPECT_EQ(room.pieces[0].positions[0].x, 0);
    EXPECT_EQ(room.pieces[0].positions[0].y, 25);
    EXPECT_EQ(room.pieces[1].positions[0].x, 90);
    EXPECT_EQ(room.pieces[1].positions[0].y, 105);
    EXPECT_FALSE(move_copies(room, group, -1, 0));  // no further
    EXPECT_FALSE(move_copies(room, {}, 4, 4));

    copy_selection selected = {{0, 2}, {1, 0}};
    ASSERT_TRUE(duplicate_copies(room, selected, 8, 8, nullptr));
    // Each new copy is drawn last of its piece: second in the file.
    EXPECT_EQ(selected, (copy_selection{{0, 1}, {1, 1}}));
    EXPECT_EQ(room.pieces[0].positions[1].x, 38);
    EXPECT_EQ(room.pieces[0].positions[1].y, 48);
    EXPECT_EQ(room.pieces[1].positions[1].x, 98);
    EXPECT_EQ(room.pieces[1].positions.size(), 2u);
    EXPECT_TRUE(remove_copies(room, {{0, 0}, {0, 3}, {1, 1}}));
    EXPECT_EQ(room_text(room), plain_head("Hall") + "0 0 15 15\n38 48\n50 60\n-1 -1\n100 100 107 103\n90 105\n-1 -1\n");
    EXPECT_EQ(edge_copies(room), copy_selection{});
    ASSERT_TRUE(move_copies(room, {{1, 0}}, 0, 900));
    EXPECT_EQ(edge_copies(room), (copy_selection{{1, 0}}));
}

// Copies pasted into another room show there what they showed where they
// were taken, pixel for pixel, drawn over that room's own pieces; they join
// the pieces that hold their rectangles and add the others at the end. A
// paste that would pass 20 pieces is refused whole.
TEST(RoomEditor, PastedCopiesLookAsTheyDidWhereTheyWereTaken) {
    start_headless_graphics();
    setactivepage(ART_PAGE);
    for (int i = 0; i < 5; ++i) {
        setfillstyle(SOLID_FILL, i + 1);
        bar(i * 20, 0, i * 20 + 15, 15);
        setfillstyle(SOLID_FILL, 15 - i);
        bar(i * 20 + 4, 4, i * 20 + 7, 7);
    }
    setactivepage(0);
    const auto piece_rect = [](int i) {
        return screen_rect{static_cast<int16_t>(i * 20), 0, static_cast<int16_t>(i * 20 + 15), 15};
    };
    room_design from = empty_room(standard_colours(), "From");
    for (int i = 0; i < 4; ++i) ASSERT_TRUE(add_piece(from, piece_rect(i), nullptr, nullptr));
    const int puts[][3] = {{0, 100, 100}, {1, 108, 104}, {0, 112, 96}, {2, 104, 110}, {3, 300, 300}, {1, 96, 92}};
    for (const auto& p : puts) ASSERT_TRUE(add_copy(from, p[0], p[1], p[2], nullptr, nullptr));
    // The room pasted into has piece 2 already, and a piece of its own below.
    room_design into = empty_room(standard_colours(), "Into");
    ASSERT_TRUE(add_piece(into, piece_rect(4), nullptr, nullptr));
    ASSERT_TRUE(add_copy(into, 0, 100, 100, nullptr, nullptr));
    ASSERT_TRUE(add_piece(into, piece_rect(2), nullptr, nullptr));
    ASSERT_TRUE(add_copy(into, 1, 20, 20, nullptr, nullptr));

    const auto shown = [](const room_design& room) {
        text_reader reader;
        open_text(room_text(room), reader);
        read_room(reader);
        cleardevice();
        draw_room();
        free_room();
        std::vector<int> pixels;
        for (int y = 80; y < 140; ++y)
            for (int x = 80; x < 140; ++x) pixels.push_back(getpixel(x, y));
        return pixels;
    };
    const copy_selection cluster = copies_in_box(from, {90, 90, 130, 130});
    ASSERT_EQ(cluster.size(), 5u);
    copy_selection pasted;
    ASSERT_TRUE(paste_copies(into, copies_of(from, cluster), 0, 0, &pasted, nullptr));
    // Piece 2 is shared; 0 and 1 are new, drawn after it, so piece 2's
    // copy, drawn last where it was taken, goes on a new piece too.
    EXPECT_EQ(into.pieces.size(), 5u);
    EXPECT_EQ(pasted.size(), 5u);
    room_design cluster_only = from;
    ASSERT_TRUE(remove_copies(cluster_only, {{3, 0}}));
    EXPECT_EQ(shown(into), shown(cluster_only));

    // Pasted again 200 to the right, onto the pieces the first paste made.
    copy_selection again;
    ASSERT_TRUE(paste_copies(into, copies_of(into, pasted), 200, 0, &again, nullptr));
    EXPECT_EQ(into.pieces.size(), 5u);
    for (const copy_ref& c : again) EXPECT_GE(copy_rect(into, c).x1, 290);

    room_design full = empty_room(standard_colours(), "Full");
    for (int i = 0; i < CLIP_RECORDS - 1; ++i)
        ASSERT_TRUE(add_piece(full, {300, 300, 310, static_cast<int16_t>(300 + i)}, nullptr, nullptr));
    std::string message;
    const room_design before = full;
    EXPECT_FALSE(paste_copies(full, copies_of(from, cluster), 0, 0, nullptr, &message));
    EXPECT_NE(message.find("20"), std::string::npos) << message;
    EXPECT_TRUE(full == before);
}

// A piece brought forward is drawn over the others, sent back under them;
// the selection follows its copies.
TEST(RoomEditor, PiecesChangePlaceInTheDrawingOrder) {
    start_headless_graphics();
    setactivepage(ART_PAGE);
    for (int i = 0; i < 3; ++i) {
        setfillstyle(SOLID_FILL, i + 1);
        bar(i * 20, 0, i * 20 + 15, 15);
    }
    setactivepage(0);
    room_design room = empty_room(standard_colours(), "T");
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(add_piece(room, {static_cast<int16_t>(i * 20), 0, static_cast<int16_t>(i * 20 + 15), 15},
                              nullptr, nullptr));
        ASSERT_TRUE(add_copy(room, i, 100 + 4 * i, 100, nullptr, nullptr));
    }
    const auto colour_at = [&](int x, int y) {
        text_reader reader;
        open_text(room_text(room), reader);
        read_room(reader);
        cleardevice();
        draw_room();
        free_room();
        return getpixel(x, y);
    };
    EXPECT_EQ(colour_at(110, 105), 3);
    copy_selection selected = {{0, 0}};
    EXPECT_TRUE(reorder_piece(room, 0, 2, &selected));
    EXPECT_EQ(selected, (copy_selection{{2, 0}}));
    EXPECT_EQ(colour_at(110, 105), 1);
    EXPECT_TRUE(reorder_piece(room, 2, 0, &selected));
    EXPECT_EQ(selected, (copy_selection{{0, 0}}));
    EXPECT_EQ(colour_at(110, 105), 3);
    EXPECT_FALSE(reorder_piece(room, 0, -5, &selected));  // first already
    EXPECT_TRUE(reorder_piece(room, 1, 99, nullptr));     // to the last place
    EXPECT_EQ(colour_at(110, 105), 2);
}

// Every room file of data/ reads and is written back byte for byte.
TEST(RoomEditor, ShippedRoomsSaveUnchanged) {
    const std::string data = std::string(NIDREL_SOURCE_DIR) + "/data/";
    std::vector<std::string> rooms, mazes;
    for (const std::string& name : files_in(data)) {
        if (name.rfind("maze.", 0) == 0) mazes.push_back(name);
        const std::size_t dot = name.find('.');
        if (dot == std::string::npos || dot == 0 ||
            name.find_first_not_of("0123456789.") != std::string::npos)
            continue;
        const std::string text = read_file(data + name);
        const room_design room = design_of(text);
        EXPECT_EQ(room_text(room), text) << name;
        room_session s = open_session(room, text);
        EXPECT_EQ(save_text(s), text) << name;
        rooms.push_back(name);
    }
    // Among them the title room and room 1 of every round.
    ASSERT_FALSE(mazes.empty());
    for (const std::string& maze : mazes)
        for (const char* room : {"0", "1"}) {
            const std::string name = room + maze.substr(4);
            EXPECT_NE(std::find(rooms.begin(), rooms.end(), name), rooms.end()) << name;
        }
}

// A click finds the copy the game's drawing shows at that pixel: pieces of
// distinct flat colours, overlapping in table order and within a record.
TEST(RoomEditor, TheCopyUnderAClickIsTheOneShown) {
    start_headless_graphics();
    setactivepage(ART_PAGE);
    for (int i = 0; i < 4; ++i) {
        setfillstyle(SOLID_FILL, i + 1);
        bar(i * 20, 0, i * 20 + 15, 15);
    }
    setactivepage(0);
    room_session s = open_session(empty_room(standard_colours(), "T"), "");
    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE(add_piece(s, {static_cast<int16_t>(i * 20), 0, static_cast<int16_t>(i * 20 + 15), 15},
                              nullptr));
    const int places[][3] = {{0, 10, 10}, {0, 14, 12}, {0, 18, 8},  {1, 20, 20},
                             {1, 12, 6},  {2, 8, 16},  {3, 16, 16}, {3, 4, 4}};
    for (const auto& p : places) ASSERT_TRUE(add_copy(s, p[0], p[1], p[2], nullptr, nullptr));
    // Also a copy in the file's order that is not the last one added.
    s.room.pieces[0].positions.push_back({22, 22});
    text_reader reader;
    open_text(room_text(s.room), reader);
    read_room(reader);
    cleardevice();
    draw_room();
    free_room();
    int compared = 0;
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 48; ++x) {
            int piece = -1, position = -1;
            const bool found = copy_at(s.room, x, y, &piece, &position);
            EXPECT_EQ(found ? piece + 1 : 0, getpixel(x, y)) << x << "," << y;
            ++compared;
        }
    EXPECT_EQ(compared, 48 * 48);
}

}  // namespace

namespace {

// The editor on the headless driver, by script: F5 plays the room as room 1
// of a scratch round and Escape comes back; T types a new title, Ctrl+S
// (its control character) saves, and the end request leaves. Its marks stay
// out of the page: a snapshot is what render writes of the room.
TEST(RoomEditorScenario, PlaysTheRoomTypesTheTitleAndSaves) {
    scratch_dir dir;
    start_headless_graphics();
    write_fixture_round(dir.path, sound_fixture_round());
    const std::vector<std::string> round_files = files_in(dir.path);
    const std::string before = read_file(dir.file("1.0"));
    write_file(dir.file("script"),
               "wait 0.5\nshot editor.png\nkey f5\nwait 1\nkey esc\nwait 0.5\nkey t\ntype X\nkey enter\n"
               "key #19\nwait 0.5\nquit\n");
    const run_result r = run_program(NIDREL_TOOL, dir.path, {"edit", "0", "1"},
                                     {{"NIDREL_VIDEO", "headless"},
                                      {"NIDREL_SCRIPT", dir.file("script")},
                                      {"NIDREL_TRACE", dir.file("trace")}});
    EXPECT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> events = trace_events(read_file(dir.file("trace")));
    // Play prepares the scratch round (the editor's own check shows rooms
    // but prepares no round) and shows its room 1.
    const auto played = std::find(events.begin(), events.end(), "round 0");
    ASSERT_NE(played, events.end());
    EXPECT_NE(std::find(played, events.end(), "room 1"), events.end());
    const std::string after = read_file(dir.file("1.0"));
    const std::size_t line = before.find('\n');
    EXPECT_EQ(after, std::string("X").append(before, line));
    // Nothing else is left in the round's folder.
    EXPECT_EQ(files_in(dir.path).size(), round_files.size() + 3);  // script, trace, shot
    write_file(dir.file("1.0"), before);
    const run_result rendered =
        run_program(NIDREL_TOOL, dir.path, {"render", "0", "1", "render.png"});
    ASSERT_EQ(rendered.status, 0) << rendered.err;
    EXPECT_TRUE(read_file(dir.file("editor.png")) == read_file(dir.file("render.png")));
}

// What play watches for: after the trace's goal (or end of energy) every
// key is Escape, so the message leaves the round before the high-score
// table; before it, and once play is over, keys are themselves.
TEST(RoomEditorScenario, AfterTheGoalAnyKeyLeavesTheRound) {
    start_headless_graphics();
    // Keys come as a player's do: at a poll, after what is due then.
    watch_scratch_play(true);
    trace_event("room 1");
    ASSERT_TRUE(queue_script("key x\n"));
    ASSERT_TRUE(kbhit());
    EXPECT_EQ(getch(), 'x');
    trace_event("goal 51234");
    ASSERT_TRUE(queue_script("key x\n"));
    ASSERT_TRUE(kbhit());
    EXPECT_EQ(getch(), KEY_ESCAPE);
    EXPECT_FALSE(kbhit());  // the key it stood for is gone
    watch_scratch_play(false);
    ASSERT_TRUE(queue_script("key y\n"));
    ASSERT_TRUE(kbhit());
    EXPECT_EQ(getch(), 'y');
}

// Played with F5 until the energy runs out (the player walks into the
// wall at the right and stays against it): a key at the message comes back
// to the editor, never through the high-score table, and the editor goes on
// taking keys: Escape during T gives the old title back, Enter keeps the new.
TEST(RoomEditorScenario, PlayComesBackAfterADeathWithoutTheTable) {
    scratch_dir dir;
    start_headless_graphics();
    write_fixture_round(dir.path, sound_fixture_round());
    const std::string before = read_file(dir.file("1.0"));
    write_file(dir.file("script"),
               "wait 0.5\nkey f5\nwait 1\nkey 6\nwait 20\nkey x\nwait 1\n"
               "key t\ntype Lost\nkey esc\nkey t\ntype Z\nkey enter\nkey #19\nwait 0.5\nquit\n");
    const run_result r = run_program(NIDREL_TOOL, dir.path, {"edit", "0", "1"},
                                     {{"NIDREL_VIDEO", "headless"},
                                      {"NIDREL_SEED", "7"},
                                      {"NIDREL_SCRIPT", dir.file("script")},
                                      {"NIDREL_TRACE", dir.file("trace")}});
    EXPECT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> events = trace_events(read_file(dir.file("trace")));
    const auto dead = std::find_if(events.begin(), events.end(),
                                   [](const std::string& e) { return e.rfind("dead ", 0) == 0; });
    ASSERT_NE(dead, events.end());
    for (const std::string& e : events) EXPECT_EQ(e.rfind("screen scores", 0), std::string::npos) << e;
    EXPECT_EQ(read_file(dir.file("1.0")), std::string("Z").append(before, before.find('\n')));
}

}  // namespace
