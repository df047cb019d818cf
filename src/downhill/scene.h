// The downhill scene "sled": a sled ride on a 640 x 480 stage centred on the
// usable screen, with ten actors that drive each other through phases.
#pragma once

#include "stage/scene.h"
#include "stage/sprite.h"

// Coordination between the actors. They belong to the program, not to one
// scene: they start at 0, no scene resets them, and every downhill scene in
// the process shares them.
extern int g_sceneryPaused;
extern int g_messageShown;
extern int g_driftReached;
extern int g_headOnSled;
extern int g_fightSteps;
extern int g_boyCalled;

enum {
    kStageWidth = 640,
    kStageHeight = 480,
    // One lane Step: everything that moves slides 88 left and 44 up.
    kLaneStepX = 88,
    kLaneStepY = 44,
};

// Actor ids; the scene finds its actors by them.
enum {
    kTitleCardId = 2,
    kSledId = 3,
    kMenuSignId = 4,
    kUpperLaneId = 5,
    kLowerLaneId = 6,
    kBigTreeId = 7,
    kOverlayId = 8,
    kGirlId = 9,
    kBoyId = 10,
    kObstacleId = 11,
};

class CDownhillScene : public CStageScene {
public:
    CDownhillScene(CStagePlatform* platform, CSceneHost* host);
    ~CDownhillScene() override;

    // Centres the stage on the usable screen (ScreenWidth() x ScreenHeight()).
    void SetStageOrigin();

    // Enters a phase of the actor with that id at once; unknown ids do nothing.
    void SendPhase(int id, int phase);

    // Places the actor at its record (stage position plus origin, the record's
    // frame size).
    void PlaceAtRecord(CAnimSprite* actor, int index) const;
    // Places the actor at its record, then loads the record's picture: the
    // strip's columns follow from the frame size placed first.
    StripHandle PlaceAndLoadRecord(CAnimSprite* actor, int index) const;

    // A stage point beyond the screen's right or lower edge from which whole
    // lane Steps lead to (x0, y0); steps, when given, receives how many.
    StagePoint LaneStart(int x0, int y0, int* steps = nullptr) const;

    // Writes the scene's source path with backslash separators and a leading
    // separator, so that the folder name comes out whatever the compiler put
    // into the path. A path too long for the buffer keeps its end.
    static void SourcePathForFolder(const char* path, char* out, int size);

    int m_stageX;
    int m_stageY;
};

CDownhillScene* CreateDownhillScene(CStagePlatform* platform, CSceneHost* host);

// The scene an actor plays in (every downhill actor is created by it).
inline CDownhillScene* StageOf(const CSprite* actor)
{
    return static_cast<CDownhillScene*>(actor->m_scene);
}

// Once the message is on screen a left click on any actor acts as a right
// click: the card opens.
MouseAnswer ClickRuleAnswer(SpriteMouse mouse);
