/*
 * Keeps one shared hook set, built on the first call.
 */
#include "document/document_hooks.h"

DocumentHooks& theDocumentHooks() {
    static DocumentHooks hooks;
    return hooks;
}
