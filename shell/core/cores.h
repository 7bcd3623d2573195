// How many cores this process may keep busy.
#pragma once

namespace shell {

// The cores this process may run on (taskset narrows them), not the cores
// of the machine: more busy threads than cores only take turns.  At least 1.
unsigned usableCores();

}  // namespace shell
