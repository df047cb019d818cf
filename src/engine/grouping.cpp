/*
 * Merges the shown sprites' rectangles into disjoint groups, then matches last frame's windows to
 * the new groups. Each source gives a record for its current and for its old rectangle.
 * Overlapping records are folded into the earlier one until none overlap. Members are then laid
 * out as consecutive slices of one caller-owned array.
 */
#include "engine/grouping.h"


namespace {

bool Overlap(const RECT& a, const RECT& b)
{
    RECT ignored;
    return IntersectRect(&ignored, &a, &b) != FALSE;
}

void AddRecord(SpriteGroup* groups, int* n, const RECT& bounds, int source)
{
    if (IsRectEmpty(&bounds))
        return; // covers nothing, so no window would show anything there
    SpriteGroup& g = groups[*n];
    g.m_bounds = bounds;
    g.m_members = nullptr;
    // An old-rectangle record has no source: it has no members and an empty chain (m_first -1), so
    // it only widens the group it joins.
    g.m_memberCount = source >= 0 ? 1 : 0;
    g.m_taken = 0;
    g.m_first = source;
    g.m_last = source;
    ++*n;
}

} // namespace

int MergeSpriteGroups(const GroupSource* sources, int count, SpriteGroup* groups, SpriteEntry** members, int* chains)
{
    if (count <= 0)
        return 0;
    // The member chains: next[s] is the source after s in its group, or -1.
    int* next = chains;
    // The first count numbers of chains hold next, the second count hold groupOf.
    int* groupOf = chains + count;

    int n = 0;
    for (int s = 0; s < count; ++s) {
        next[s] = -1;
        AddRecord(groups, &n, sources[s].current, s);
        AddRecord(groups, &n, sources[s].old, -1);
    }

    // Merge into the earlier record and restart, until no pair overlaps.
    int i = 0;
    while (i < n) {
        int j = i + 1;
        // IntersectRect reports rectangles that only share an edge as apart, so {0,0,10,10} and
        // {10,0,20,10} stay separate groups.
        while (j < n && !Overlap(groups[i].m_bounds, groups[j].m_bounds))
            ++j;
        if (j == n) {
            ++i;
            continue;
        }
        SpriteGroup& a = groups[i];
        const SpriteGroup& b = groups[j];
        RECT joined;
        UnionRect(&joined, &a.m_bounds, &b.m_bounds);
        a.m_bounds = joined;
        if (b.m_memberCount > 0) {
            // Appends b's chain to a's: with source 0 in a and source 1 in b, next[0] becomes 1
            // and a's chain runs from 0 to 1.
            if (a.m_memberCount > 0)
                next[a.m_last] = b.m_first;
            else
                a.m_first = b.m_first;
            a.m_last = b.m_last;
            a.m_memberCount += b.m_memberCount;
        }
        // The shift keeps later records in order. Restarting at 0 is needed because the widened
        // record may now overlap one already passed.
        for (int k = j; k + 1 < n; ++k)
            groups[k] = groups[k + 1];
        --n;
        i = 0;
    }

    // Members in source (registry) order, each group's list a slice of members.
    for (int g = 0; g < n; ++g)
        for (int s = groups[g].m_first; s >= 0; s = next[s])
            groupOf[s] = g;
    int offset = 0;
    for (int g = 0; g < n; ++g) {
        groups[g].m_members = members + offset;
        offset += groups[g].m_memberCount;
        // The counts are reset so the fill loop below can use them as write positions.
        groups[g].m_memberCount = 0;
    }
    for (int s = 0; s < count; ++s) {
        // Sources with an empty current rectangle made no record and have no groupOf entry, so
        // they must be skipped.
        if (IsRectEmpty(&sources[s].current))
            continue;
        SpriteGroup& g = groups[groupOf[s]];
        g.m_members[g.m_memberCount++] = sources[s].entry;
    }
    return n;
}

void ReuseWindowsByPosition(SpriteGroup* groups, int groupCount, const RECT* windowRects, int* order, int poolCount)
{
    for (int j = 0; j < poolCount; ++j)
        order[j] = j;
    // For each place j, the first untaken overlapping group k takes the window at order[j]: the
    // swap moves that window to place k.
    for (int j = 0; j < poolCount; ++j) {
        for (int k = 0; k < groupCount && k < poolCount; ++k) {
            if (groups[k].m_taken || !Overlap(groups[k].m_bounds, windowRects[order[j]]))
                continue;
            int w = order[j];
            order[j] = order[k];
            order[k] = w;
            groups[k].m_taken = 1;
            break;
        }
    }
}
