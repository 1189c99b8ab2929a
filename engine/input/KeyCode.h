// KeyCode: the keys of a keyboard and the pointer buttons, by the names scenarios and content use.
#pragma once

#include "engine/core/Reflection.h"

namespace ovalune {

OVALUNE_ENUM(KeyCode,
             None,
             Backspace, Tab, Return, Escape, Space, Delete,
             Alpha0, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
             A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
             UpArrow, DownArrow, RightArrow, LeftArrow,
             Insert, Home, End, PageUp, PageDown,
             F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
             LeftShift, RightShift, LeftControl, RightControl, LeftAlt, RightAlt,
             Mouse0, Mouse1, Mouse2,
             Count)

/// The key for a name such as "Space", "A" or "LeftArrow"; None when there is no such key.
KeyCode keyCodeFromName(std::string_view name);

}  // namespace ovalune
