// Graphics operations of the program: a 640x350 screen of 16 palette colours with two pages,
// an active page that drawing goes to and a visual page that the backend shows.
// Every primitive clips to the screen and accepts any int. Relies on the selected backend.
#pragma once

#include "platform/colours.h"
#include "platform/page.h"

// The one driver and mode: VGA, 640x350 with two pages.
inline constexpr int VGA = 9;
inline constexpr int VGAHI = 1;
// Line styles and thicknesses of setlinestyle, and the fill patterns of setfillstyle.
inline constexpr int SOLID_LINE = 0;
inline constexpr int DOTTED_LINE = 1;
inline constexpr int NORM_WIDTH = 1;
inline constexpr int THICK_WIDTH = 3;
inline constexpr int EMPTY_FILL = 0;
inline constexpr int SOLID_FILL = 1;

// Opens the graphics mode (driver 9 = VGA, mode 1 = 640x350, two pages). The path names the
// directory of driver and font files; both are built in, so nothing is read from it. Other
// driver or mode values are refused. On success both pages are black, page 0 is active and
// visual, colour and fill are solid white, the line style solid and thin.
void initgraph(int* driver, int* mode, const char* path);
// Last error code (0 = success), reset to 0 by the call.
int graphresult();
// Text of an error code; a failed open gives "cannot open the graphics window: <reason>".
const char* grapherrormsg(int code);
// Ends the graphics mode and closes the display.
void closegraph();
// Text style for outtextxy; the one built-in font serves every style.
void settextstyle(int font, int direction, int charsize);
// Pixel aspect factors; equal on our square-pixel display.
void getaspectratio(int* xasp, int* yasp);
int getmaxx();  // 639
int getmaxy();  // 349
void setactivepage(int page);
// Makes a page visible and presents it.
void setvisualpage(int page);
// Fill pattern and colour for bar: pattern 0 fills with colour 0, every other pattern solid.
void setfillstyle(int pattern, int colour);
// Filled rectangle between two corners, inclusive, in the fill colour.
void bar(int left, int top, int right, int bottom);
void setcolor(int colour);
int getcolor();
// style 1 dotted (2 pixels on, 2 off), any other solid; thickness 3 thick, any other thin.
// The pattern argument is unused.
void setlinestyle(int style, unsigned pattern, int thickness);
// Segment with both end points included, in the current colour and line style.
void line(int x1, int y1, int x2, int y2);
// n segments, each {x1, y1, x2, y2}, drawn in order as line draws them: for a caller with many
// short segments of one colour and style (the trail), one call for all.
void lines(const int (*ends)[4], int n);
// Outline of a rectangle between two opposite corners.
void rectangle(int left, int top, int right, int bottom);
// Outline with horizontal radius r and vertical radius r*aspx/aspy (integer arithmetic).
// A radius of 0 or less sets the centre pixel only.
void circle(int x, int y, int r);
// One pixel; off-screen pixels are ignored.
void putpixel(int x, int y, int colour);
// Text in the current colour with its top-left corner at (x, y), in rows 9 pixels high;
// bytes outside ASCII 32..126 draw as a hollow box.
void outtextxy(int x, int y, const char* text);

// --- Beyond the classic operations: for tests, the export tool and the presenter. ---

// Back to the state before the first initgraph: the display closed (through closegraph when
// open), both pages black, page 0 active and visual, colours white, the line solid and thin,
// no error, square pixels. The text hook is the caller's and stays.
void restore_graphics_state();

// Whether initgraph succeeded and closegraph has not run since.
bool graphics_open();
// The pages themselves, read-only.
const Page& page_data(int page);
int active_page();
int visual_page();
// A count that changes whenever one of the two pages may have been drawn on (0 for any other
// page): a presenter that finds the same page with the same count has nothing new to show.
unsigned long page_version(const Page& page);
// Presents the visual page again if it was drawn on since it was last presented; called before
// a wait for a key, so that what is drawn on the page on view is seen.
void show_visual_changes();
// Receives every outtextxy call (x, y, colour, text) when set; nullptr stops it.
using TextHook = void (*)(void* ctx, int x, int y, int colour, const char* text);
void set_text_hook(TextHook hook, void* ctx);
// Pixel width of a text in the built-in font.
int textwidth(const char* text);
// Sets the aspect factors that getaspectratio reports and circle uses (both must be positive,
// else the call is ignored); initgraph restores the square-pixel (10000, 10000).
void set_aspect_ratio(int xasp, int yasp);
