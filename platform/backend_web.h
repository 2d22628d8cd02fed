// The web page's backend: the picture on the page's canvas, the console as an 80x25 text screen
// drawn into the page, keys from the page's keyboard, the browser's clock. The program's blocking
// waits (read_key, sleep_ms) yield to the browser; nothing else does. Built by emscripten only;
// its JavaScript half is backend_web.js, the page around it app/web/.
#pragma once

#include "platform/backend.h"
#include "platform/page.h"

// The backend's table, for use_backend.
const Backend* web_backend();

// Tells the page that the program ended with this status, then waits (yielding to the browser)
// until the page asks to start again.
void web_wait_for_start_again(int status);

// Shows a page on the canvas at once, whichever backend is selected (the page's replay mode
// runs the program on the scripted backend and shows its frames through this).
void web_show_page(const Page& page);
