#pragma once
// Keys bound to command codes for one test, as a key definition file binds them; the bindings are taken away
// again after it.

#include <gtest/gtest.h>

#include <initializer_list>
#include <utility>

#include "controls/code_sequence.h"
#include "controls/key_bindings.h"

class BoundKeys {
public:
    BoundKeys(std::initializer_list<std::pair<KeyNumber, CommandCode>> bindings) {
        for (const auto& [key, code] : bindings) {
            CodeSequenceBuilder builder;
            builder.AppendCommand(code);
            EXPECT_TRUE(theKeyBindings().Insert({key, 0, 0, 0}, theCodeSequences().AddCopy(builder.Bytes())));
        }
    }
    ~BoundKeys() {
        theKeyBindings().RemoveAll();
        theKeyBindings().ResetLookup();
    }
    BoundKeys(const BoundKeys&) = delete;
    BoundKeys& operator=(const BoundKeys&) = delete;
};
