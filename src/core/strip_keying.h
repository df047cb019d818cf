// How a frame strip's pixels land: all of them, or all but those of the key
// colour (the strip's top-left or bottom-right pixel).
#pragma once

enum StripKeying {
    kStripOpaque,
    kStripKeyTopLeft,
    kStripKeyBottomRight,
};
