// The game's entry point: the whole run lives in run_game.
#include "game/shell.hpp"

int main() { return tolvane::vexo::run_game(); }
