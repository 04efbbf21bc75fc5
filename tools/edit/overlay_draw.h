// Drawing the editor's marks and text into the window's overlay (ARGB, alpha
// in the top byte), clipped to the page, each laid over what the overlay
// holds there by its alpha.
#pragma once
#include <cstdint>
#include <string>

constexpr uint32_t MARK_RED = 0xFFFF4040u;
constexpr uint32_t MARK_YELLOW = 0xFFFFE040u;
constexpr uint32_t MARK_CYAN = 0xFF40E0FFu;
constexpr uint32_t MARK_GREEN = 0xFF40FF60u;
constexpr uint32_t MARK_WHITE = 0xFFFFFFFFu;
constexpr uint32_t PANEL_SHADE = 0xC0000000u;  // text background

void mark_pixel(int x, int y, uint32_t colour);
void mark_fill(int x1, int y1, int x2, int y2, uint32_t colour);
void mark_frame(int x1, int y1, int x2, int y2, uint32_t colour);
void mark_line(int x1, int y1, int x2, int y2, uint32_t colour);
// A frame in dashes of 4 pixels, the two colours by turns: seen on any ground.
void mark_dashed_frame(int x1, int y1, int x2, int y2, uint32_t first, uint32_t second);
// Text in the small stroked font, about 9 pixels high, top at y; returns
// the x after it.
int mark_text(int x, int y, const std::string& text, uint32_t colour);
int mark_text_width(const std::string& text);
constexpr int MARK_LINE_HEIGHT = 12;
