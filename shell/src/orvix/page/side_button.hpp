#pragma once

#include <string>

namespace orvix {

// A press or release of one of the mouse's side buttons over the web view, caught on the native
// side and handed to the page as an ordinary mouse event.
struct SideButtonEvent {
    bool press;                // true: "mousedown", false: "mouseup"
    int button;                // 3 (back) or 4 (forward)
    int buttons;               // the buttons held, as the page's MouseEvent.buttons
    int detail;                // click count
    double x, y;               // pointer position in the view (CSS px)
    double screen_x, screen_y; // position on the screen
    bool ctrl, meta, shift, alt;
};

// The script that dispatches the event on the element under the pointer (the root element when
// the pointer is outside the view), bubbling, cancelable and composed. The engine derives pageX/Y
// (with the scroll offset) and offsetX/Y (relative to the target) from clientX/Y and the view.
// After a release whose default was not prevented, button 3 goes back one step in the page's
// history and button 4 forward one.
std::string side_button_script(const SideButtonEvent& event);

} // namespace orvix
