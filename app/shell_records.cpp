// shell_records.cpp -- the shell's own records, at their initial values
#include "app/shell_records.h"

DisplayModeRecord DisplayMode = kInitialDisplayMode;
ScreenshotRecord Screenshot = kInitialScreenshot;
ScreenNoteRecord ScreenNote = kInitialScreenNote;
DemoOutputRecord DemoOutput = kInitialDemoOutput;
ShellStartRecord ShellStart = kInitialShellStart;
