// The greeting card's clock, alike for the program's card and the page's:
// the close countdown's tick and length, and the animation's frame time.
#pragma once

enum {
    kCardCloseTickMilliseconds = 1000,
    kCardCloseAfterTicks = 120, // two minutes of ticks
    kCardAnimationTickMilliseconds = 50,
};
