// poll_input.h -- the frame's first stage: what the player asks for, from the keys or a demo
#pragma once

// Samples the bound keys (the thirteen specified queries, in their order, with the default
// bindings) and the devices into PlayerInput.current, lets a demo record or replace it, and
// applies it: InputState's eight flags, the minimap once per press, Esc ends the game.
void PollInput();
