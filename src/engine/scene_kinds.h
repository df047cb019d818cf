// The kinds of scene the engine can make by name. The first kind also stands
// for every name that no kind has.
#pragma once
#include "core/heap_array.h"

class CScene;
class CSceneHost;
class CStagePlatform;

// Makes a scene of one kind: the platform it plays on and the host it
// reports to.
typedef CScene* (*SceneFactory)(CStagePlatform* platform, CSceneHost* host);

struct SceneKind {
    const char* m_name;
    SceneFactory m_create;
};

class CSceneKinds {
public:
    // False when the kind cannot be kept (or makes nothing).
    bool Register(const char* name, SceneFactory create);
    // The factory of the kind the name asks for, the first kind's for a name
    // no kind has; null while there are no kinds.
    SceneFactory Find(const char* name) const;

private:
    CHeapArray<SceneKind> m_kinds; // the names stay the caller's
};
