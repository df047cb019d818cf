/*
 * Keeps scene factories by name, in the order they were registered, and finds one by exact string
 * comparison.
 */
#include "engine/scene_kinds.h"

#include <string.h>

bool CSceneKinds::Register(const char* name, SceneFactory create)
{
    return create != nullptr && m_kinds.Append(SceneKind{name, create});
}

SceneFactory CSceneKinds::Find(const char* name) const
{
    if (m_kinds.Count() == 0)
        return nullptr;
    for (size_t i = 0; i < m_kinds.Count(); ++i)
        if (name != nullptr && m_kinds[i].m_name != nullptr && strcmp(name, m_kinds[i].m_name) == 0)
            return m_kinds[i].m_create;
    // When no name matched, or the name was null, the first kind registered answers.
    return m_kinds[0].m_create;
}
