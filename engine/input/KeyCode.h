// Key codes the game reacts to. The back key keeps the device's code 6.
#pragma once

namespace ve {

enum class KeyCode : int {
    KEY_NONE = 0,
    KEY_BACK = 6,
    KEY_ESCAPE = 6,  // the desktop maps Escape and Backspace to the back key
    KEY_MENU = 15,
};

} // namespace ve
