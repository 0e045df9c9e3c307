#pragma once
// Giving freed heap memory back to the system. Once large blocks have been freed, the allocator takes later
// blocks of that size from its heap, and what they leave when they are freed stays with the process; after a
// document is laid out to its end (its arrays grown by doubling and copied) that is several megabytes.

// Returns the whole free pages of the heap to the system; a no-op where the allocator cannot.
void ReleaseFreeHeapMemory();
