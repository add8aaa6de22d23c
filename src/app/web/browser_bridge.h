#pragma once

// The calls between the program and its page (browser_library.js, page/bimbop.js).

extern "C" {
/// Focuses the page's hidden text input (the phone's on-screen keyboard opens) or blurs it.
void bimbop_page_show_keyboard(int show);
/// Asks the page to write the data directory to IndexedDB now.
void bimbop_page_persist();
/// Tells the page that the first frame is on the canvas.
void bimbop_page_first_frame();
}
