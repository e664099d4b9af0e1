#pragma once

// The application menu in the menu bar, built from the shell's menu model.

#include "orvix/menu/menu.hpp"

#include <string>

namespace orvix::platform::cocoa {

// The name the system lists the running application under, or the empty text when it gives
// none: the About, Hide and Quit items carry it.
std::string running_application_name();

// Makes `menu` the application's main menu, and hands its submenus to the system as the
// Windows menu and the Help menu (found by their identifiers) and as the Services menu.
// Every item sends its action to the responder chain, with no target of its own, except
// About, which opens the standard About panel with what the item carries. Main thread, once
// the event loop is open.
void install_menu(const Menu& menu);

} // namespace orvix::platform::cocoa
