// The key sequences of the greeting card (typed while Ctrl is held), read by
// the Windows card and the web page alike.
#include <gtest/gtest.h>

#include "core/key_sequence.h"

TEST(CardKeys, CtrlMCompletesTheOneSequenceEveryTime)
{
    struct Case {
        int key, result;
    } cases[] = {{'M', 1}, {'M', 1}, {'N', 0}, {'M', 1}, {'m', 0}, {0x4D + 0x100, 0}, {'M', 1}};
    for (const Case& c : cases)
        EXPECT_EQ(MatchKeySequence(c.key), c.result) << c.key;
}

