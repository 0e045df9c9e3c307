/*
 * Hands free heap pages back through glibc's malloc_trim, asking for no spare padding at the top.
 */
#include "platform/api/heap_release.h"

#ifdef __GLIBC__
#include <malloc.h>
#endif

void ReleaseFreeHeapMemory() {
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}
