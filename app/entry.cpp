// entry.cpp -- the process entry of the game on each platform: straight into RunEngine
#include "app/main_loop.h"
#include "platform/winapi.h"

#ifdef _WIN32

// A GUI program: the C runtime initialises itself and then calls WinMain. Neither the command
// line nor the show-window value is read; RunEngine ends the process.
int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    RunEngine();
}

#else

int main() {
    RunEngine();
}

#endif
