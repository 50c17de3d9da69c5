#pragma once

// The page readers are declared beside their rows, in the engine table.
#include "EngineTable.h"
