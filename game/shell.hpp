// The game shell: the program's life from start-up to shutdown, the window with its renderer,
// the streaming texture and the 640x480 back buffer everything is drawn into, the step that
// shows a finished frame scaled in the window, and the event pump every loop takes its
// events from.
//
// Every loop of the game works alike: build a canvas over back_buffer(), draw a whole frame,
// present_frame(), then take events with poll_event() until it returns 0. The pump handles two
// events itself: Alt+Enter switches between full-screen desktop and a 640x480 window (and is
// still handed on as a Return press), and a quit request shuts down and ends the process with
// status 0. Alt+Enter replaces the back buffer, so never keep it across a poll_event call.
// Everything runs on the main thread.
#pragma once

#include <SDL.h>

namespace tolvane::vexo {

// The size of the back buffer, and so of every frame the game draws.
constexpr int frame_width = 640;
constexpr int frame_height = 480;

// The four video objects, replaced together. They are left to the platform layer at the end:
// ending it closes the window, and the end of the process releases the rest.
extern SDL_Window* window;
extern SDL_Renderer* renderer;
extern SDL_Texture* frame_texture;
extern SDL_Surface* back_buffer_surface;
// The renderer's output size in pixels, read when the window is made.
extern int output_width;
extern int output_height;
// The presentation scale in half-steps: the frame is shown at 320 s x 240 s pixels.
extern int display_scale;
extern bool fullscreen;
// The platform layer started, so shutdown must end it.
extern bool sdl_started;

// The whole life of the program: 0 after Quit in the main menu, 1 when start-up failed.
int run_game();
// Brings every service up in order; false after the first failure (its line already printed).
bool startup();
// Closes the joystick, shuts sound down, frees the sprites and ends the platform layer.
void shutdown();
// Re-creates the window, renderer, texture and back buffer for the mode and computes
// display_scale. Returns true when a step failed.
bool set_video_mode(bool fullscreen);
// The same; the event pump's Alt+Enter handling calls it.
bool set_fullscreen(bool fullscreen);
// Destroys whichever video objects exist (back buffer, texture, renderer, window).
void close_video();
// The current back buffer (ARGB8888, 640x480).
SDL_Surface* back_buffer();
// Uploads the back buffer and shows it centred and scaled in the window.
void present_frame();
// Takes the next pending event into *e: 1 when one was taken, 0 when the queue is empty.
int poll_event(SDL_Event* e);
// An operation offered for completeness; it does nothing.
void idle();

// The scale for an output size: the whole multiples of 320x240 that fit, rounded down to an
// even number from 5 on, so that larger scales show the frame at whole multiples.
int scale_for_output(int width, int height);
// Where present_frame copies the frame for an output size and scale.
SDL_Rect frame_destination(int width, int height, int scale);

}  // namespace tolvane::vexo
