// The players' controls: the PC keys the front end reads for each player,
// and which host keys give them. A host key bound to a player's key gives
// that PC key's set-1 bytes, so nothing below the host can tell a rebound
// key or a pad from the PC keyboard.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace host {

inline constexpr int kPlayers = 3;

// What a host key can be bound to: each player's six keys, then Enter and
// the special-character key (held on a selection screen).
enum class Action { Up, Left, Right, Down, Action, SecondAction };
inline constexpr int kActionsPerPlayer = 6;
inline constexpr int kEnterRole = kPlayers * kActionsPerPlayer;
inline constexpr int kSpecialRole = kEnterRole + 1;
inline constexpr int kRoleCount = kSpecialRole + 1;
constexpr int role_of(int player, Action action) { return player * kActionsPerPlayer + static_cast<int>(action); }

struct Role {
  const char* table;        // its settings table: "player1".."player3", or "" for the shared keys
  const char* name;         // its name in that table
  const char* pc_key;       // the PC key it gives, by its name in the table of PC keys
  const char* twin;         // a PC key that a host key of its own name also counts as (the grey arrows), or null
  const char* defaults[2];  // the host keys that give it by default, by SDL's names (null: none)
  const char* meaning;
};

// The front end's key tables (frontend::keys), and today's keys for them;
// host_tests' RolesTypeTheFrontEndsKeys fails when the two part.
inline constexpr Role kRoles[kRoleCount] = {
    {"player1", "up", "w", nullptr, {"W", nullptr}, "Player 1 up"},
    {"player1", "left", "a", nullptr, {"A", nullptr}, "Player 1 left"},
    {"player1", "right", "d", nullptr, {"D", nullptr}, "Player 1 right"},
    {"player1", "down", "x", nullptr, {"X", nullptr}, "Player 1 down"},
    {"player1", "action", "s", nullptr, {"S", nullptr}, "Player 1 action: join, choose, confirm"},
    {"player1", "second_action", "tab", nullptr, {"Tab", nullptr}, "Player 1 second action"},
    {"player2", "up", "i", nullptr, {"I", nullptr}, "Player 2 up"},
    {"player2", "left", "j", nullptr, {"J", nullptr}, "Player 2 left"},
    {"player2", "right", "l", nullptr, {"L", nullptr}, "Player 2 right"},
    {"player2", "down", "comma", nullptr, {",", nullptr}, "Player 2 down"},
    {"player2", "action", "k", nullptr, {"K", nullptr}, "Player 2 action: join, choose, confirm"},
    {"player2", "second_action", "space", nullptr, {"Space", nullptr}, "Player 2 second action"},
    {"player3", "up", "kp8", "up", {"Keypad 8", "Up"}, "Player 3 up"},
    {"player3", "left", "kp4", "left", {"Keypad 4", "Left"}, "Player 3 left"},
    {"player3", "right", "kp6", "right", {"Keypad 6", "Right"}, "Player 3 right"},
    {"player3", "down", "kp2", "down", {"Keypad 2", "Down"}, "Player 3 down"},
    {"player3", "action", "kp5", nullptr, {"Keypad 5", nullptr}, "Player 3 action: join, choose, confirm"},
    {"player3", "second_action", "kp0", nullptr, {"Keypad 0", nullptr}, "Player 3 second action"},
    {"", "enter", "enter", "kpenter", {"Return", "Keypad Enter"}, "Enter: accept in the menu and on the mode screen"},
    {"", "special", "f8", nullptr, {"F8", nullptr}, "Held on a selection screen: the special character"},
};

// The host keys bound to each role, by SDL scancode. One host key gives at
// most one role; a role may have several.
struct KeyBindings {
  std::array<std::vector<int>, kRoleCount> keys;
};
KeyBindings default_key_bindings();

// SDL's scancode for a key name as SDL names keys ("Up", "Keypad 8", "Q"),
// whatever its letter case; -1 for a name SDL does not know.
int scancode_from_name(std::string_view name);
// SDL's name of a scancode; empty for none.
std::string scancode_name(int scancode);
// Keys the window keeps for itself and that cannot be bound (F12: screenshot).
bool reserved_scancode(int scancode);

}  // namespace host
