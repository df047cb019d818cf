// Grouping the shown sprites into disjoint window rectangles, apart from the
// windows themselves so that the merge can be exercised directly.
#pragma once
#include <windows.h>

#include "engine/sprite_rect.h"
#include "stage/stage_geometry.h"

struct SpriteEntry;

// One group of a frame: the screen rectangle a window will cover and the
// sprite entries it shows, in registry order.
struct SpriteGroup {
    RECT m_bounds;
    SpriteEntry** m_members;
    int m_memberCount;
    int m_taken;  // a pool window near the group has been moved to its index
    int m_first;  // merge bookkeeping: first and last source of the member chain
    int m_last;
};

// One shown sprite as the grouping sees it, in registry order.
struct GroupSource {
    SpriteEntry* entry;
    RECT current;
    RECT old;
};

// Makes one record per current and one per old rectangle (empty rectangles
// make none), merges until no two records overlap and lists each record's
// members in source order. groups needs room for 2 x count records, members
// for count pointers and chains for 2 x count numbers (the merge's own
// bookkeeping, handed in so that a frame allocates nothing); each record's
// m_members points into members. Returns the number of groups.
int MergeSpriteGroups(const GroupSource* sources, int count, SpriteGroup* groups, SpriteEntry** members, int* chains);

// Orders a pool of windows so that each goes to the index of a not yet taken
// group that overlaps the place it had in the last frame (windowRects, in
// pool order), and windows move little. order gets poolCount indices:
// order[k] is the pool index of the window that takes place k.
void ReuseWindowsByPosition(SpriteGroup* groups, int groupCount, const RECT* windowRects, int* order, int poolCount);
