#pragma once

class QWindow;

// Holds the pointer and the keyboard for one of our windows, so that no other program gets
// input while a full-screen selection is up.
namespace InputGrab {

// The pointer is grabbed leaving events over our own windows to those windows; the keyboard
// sends every key to `window`. True when both are held, and on platforms without an X server,
// where there is nothing to grab. A grab fails while another program holds one (a menu that is
// still closing); try again a moment later.
bool grab(QWindow *window);

// Gives pointer and keyboard back; harmless when nothing is held.
void release();

}
