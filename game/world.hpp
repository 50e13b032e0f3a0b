// The state of the world and the fixed 16 ms tick that moves it.
//
// Everything here is a plain global owned by the main thread: the 32 object slots, the input
// and state flags, the score and lives, the level in play and the clocks. The world tick is
// split into its event step, its input step and the simulation step so that the simulation can
// be driven without a window (tests and benchmarks feed it input bytes directly); `world_tick`
// runs the three in order as the play loop and demo playback need them.
//
// The simulation is integer-only and deterministic given its input bytes and the random values,
// all of which pass through the demo stream.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

namespace tolvane::vexo {

class Object;

// The length of a world tick; every loop that moves the world runs one per 16 ms that passed.
constexpr uint32_t tick_ms = 16;

constexpr int object_slot_count = 32;
// The first monster killed after the power star is taken is worth this much; each further
// kill doubles it.
constexpr int32_t first_kill_bonus = 10;

// Slot 0 holds the player while a level runs. A slot's object is destroyed when it is removed.
extern std::array<std::unique_ptr<Object>, object_slot_count> object_table;

struct world_flags {
  bool running = false;  // the current life goes on
  bool up = false;       // up to right: the input directions of the current tick
  bool down = false;
  bool left = false;
  bool right = false;
  bool paused = false;  // ticks stop after taking events
};

extern world_flags game_flags;
extern int32_t score;
extern int32_t lives;
extern int32_t current_level;
extern int32_t power_timer;   // ticks of power left; power is on while it is not 0
extern int32_t kill_bonus;    // points for the next monster killed
extern uint32_t tick_clock;   // platform milliseconds up to which ticks have been run
extern int32_t tick_counter;  // world ticks run since the program started
extern bool lost_life;        // a life was lost in the current level

// Input bits of one tick, as recorded in the demo stream.
constexpr uint8_t input_up = 1;
constexpr uint8_t input_down = 2;
constexpr uint8_t input_left = 4;
constexpr uint8_t input_right = 8;

// Stores obj in the first empty slot; with every slot taken, obj is destroyed at once.
void add_object(Object* obj);
void spawn_level();
void spawn_power_star();
void clear_objects();

// One world tick: events and pause (not while a demo plays), input, then `step_world`.
void world_tick();
// The event step alone: takes every pending event, opening the end-game question or help where
// asked. Returns false when the tick must stop here because the game is paused.
bool take_world_events();
// The keys and the joystick as one input byte.
uint8_t read_controls();
// The rest of a tick with the given input byte: records it, sets the direction flags, updates
// the objects in slot order, collides them pair by pair, removes the dead and counts the tick.
void step_world(uint8_t input);

bool is_game_over();
bool is_level_cleared();
void add_points(int points);
void reset_tick_clock();

}  // namespace tolvane::vexo
