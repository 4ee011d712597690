// engine_reset.h -- puts every engine record back to its initial value between tests
#pragma once

void ResetEngineState();
