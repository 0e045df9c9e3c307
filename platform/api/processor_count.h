#pragma once
// The processors the program may run on.

// How many processors the program may run on (its affinity; at least one): how many threads a task split into
// parts may keep busy.
int UsableProcessorCount();
