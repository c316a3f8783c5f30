/*
 * Names the one-byte key codes carried by key messages, on the Windows virtual-key numbering.
 * Every code fits in a std::uint8_t, so each one indexes a table of 256 entries such as the input
 * handler's key state, whose tests check codes 0 to 255 and reject 256 and above.
 */
#pragma once
#include <cstdint>

// Keyboard and mouse-button codes of key messages (the Windows virtual-key numbering).
// Letters and digits are their upper-case ASCII codes: 'A' to 'Z', '0' to '9'.
namespace Platform
{
    // Mouse buttons share the key table, so the input handler reports them through the same key
    // queries under codes 1, 2 and 4, as its tests check.
    constexpr std::uint8_t VK_LBUTTON = 0x01;
    constexpr std::uint8_t VK_RBUTTON = 0x02;
    constexpr std::uint8_t VK_MBUTTON = 0x04;
    constexpr std::uint8_t VK_BACK = 0x08;
    constexpr std::uint8_t VK_TAB = 0x09;
    constexpr std::uint8_t VK_RETURN = 0x0D;
    // Generic Shift, Control and Alt; the sided codes further down tell the left key from the
    // right one.
    constexpr std::uint8_t VK_SHIFT = 0x10;
    constexpr std::uint8_t VK_CONTROL = 0x11;
    constexpr std::uint8_t VK_MENU = 0x12; // Alt
    constexpr std::uint8_t VK_PAUSE = 0x13;
    constexpr std::uint8_t VK_CAPITAL = 0x14;
    constexpr std::uint8_t VK_ESCAPE = 0x1B;
    constexpr std::uint8_t VK_SPACE = 0x20;
    constexpr std::uint8_t VK_PRIOR = 0x21; // Page Up
    constexpr std::uint8_t VK_NEXT = 0x22;  // Page Down
    constexpr std::uint8_t VK_END = 0x23;
    constexpr std::uint8_t VK_HOME = 0x24;
    constexpr std::uint8_t VK_LEFT = 0x25;
    constexpr std::uint8_t VK_UP = 0x26;
    constexpr std::uint8_t VK_RIGHT = 0x27;
    constexpr std::uint8_t VK_DOWN = 0x28;
    constexpr std::uint8_t VK_INSERT = 0x2D;
    constexpr std::uint8_t VK_DELETE = 0x2E;
    // Each letter is its own upper-case character code, so a character literal such as 'Z' can be
    // passed wherever a key code is wanted, and a lower-case letter is never one of these codes.
    constexpr std::uint8_t VK_A = 'A';
    constexpr std::uint8_t VK_B = 'B';
    constexpr std::uint8_t VK_C = 'C';
    constexpr std::uint8_t VK_D = 'D';
    constexpr std::uint8_t VK_E = 'E';
    constexpr std::uint8_t VK_F = 'F';
    constexpr std::uint8_t VK_G = 'G';
    constexpr std::uint8_t VK_H = 'H';
    constexpr std::uint8_t VK_I = 'I';
    constexpr std::uint8_t VK_J = 'J';
    constexpr std::uint8_t VK_K = 'K';
    constexpr std::uint8_t VK_L = 'L';
    constexpr std::uint8_t VK_M = 'M';
    constexpr std::uint8_t VK_N = 'N';
    constexpr std::uint8_t VK_O = 'O';
    constexpr std::uint8_t VK_P = 'P';
    constexpr std::uint8_t VK_Q = 'Q';
    constexpr std::uint8_t VK_R = 'R';
    constexpr std::uint8_t VK_S = 'S';
    constexpr std::uint8_t VK_T = 'T';
    constexpr std::uint8_t VK_U = 'U';
    constexpr std::uint8_t VK_V = 'V';
    constexpr std::uint8_t VK_W = 'W';
    constexpr std::uint8_t VK_X = 'X';
    constexpr std::uint8_t VK_Y = 'Y';
    constexpr std::uint8_t VK_Z = 'Z';
    // The ten numpad digits run from 0x60 to 0x69, so VK_MULTIPLY at 0x6A follows the last digit
    // directly.
    constexpr std::uint8_t VK_NUMPAD0 = 0x60; // to VK_NUMPAD0 + 9
    constexpr std::uint8_t VK_MULTIPLY = 0x6A;
    constexpr std::uint8_t VK_ADD = 0x6B;
    constexpr std::uint8_t VK_SUBTRACT = 0x6D;
    constexpr std::uint8_t VK_DECIMAL = 0x6E;
    constexpr std::uint8_t VK_DIVIDE = 0x6F;
    // F1 to F12 span 0x70 to 0x7B.
    constexpr std::uint8_t VK_F1 = 0x70; // to VK_F1 + 11 (F12)
    constexpr std::uint8_t VK_LSHIFT = 0xA0;
    constexpr std::uint8_t VK_RSHIFT = 0xA1;
    constexpr std::uint8_t VK_LCONTROL = 0xA2;
    constexpr std::uint8_t VK_RCONTROL = 0xA3;
    constexpr std::uint8_t VK_LMENU = 0xA4;
    constexpr std::uint8_t VK_RMENU = 0xA5;
    // These codes name keys by their place on the keyboard; the characters shown are those of a US
    // layout, and other layouts print other characters on the same keys.
    constexpr std::uint8_t VK_OEM_1 = 0xBA;      // ;:
    constexpr std::uint8_t VK_OEM_PLUS = 0xBB;   // =+
    constexpr std::uint8_t VK_OEM_COMMA = 0xBC;  // ,<
    constexpr std::uint8_t VK_OEM_MINUS = 0xBD;  // -_
    constexpr std::uint8_t VK_OEM_PERIOD = 0xBE; // .>
    constexpr std::uint8_t VK_OEM_2 = 0xBF;      // /?
    constexpr std::uint8_t VK_OEM_3 = 0xC0;      // `~
    constexpr std::uint8_t VK_OEM_4 = 0xDB;      // [{
    constexpr std::uint8_t VK_OEM_5 = 0xDC;      // \|
    constexpr std::uint8_t VK_OEM_6 = 0xDD;      // ]}
    constexpr std::uint8_t VK_OEM_7 = 0xDE;      // '"
}
