// poll_input.cpp -- samples, lets a demo record or replace, applies: the one input stage of a frame
#include "player/poll_input.h"

#include "player/demo_session.h"
#include "player/input.h"

void PollInput() {
    PlayerInput.previous = PlayerInput.current;
    SampleInput(PlayerInput.current);
    ExchangeDemoFrame(PlayerInput.current);
    ApplyInput();
}
