/*
 * Holds the one shared state object, built on first use.
 */
#include "views/text_input_state.h"

TextInputState& theTextInput() {
    static TextInputState state;
    return state;
}
