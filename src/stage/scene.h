// Scenes: a set of sprites that play together, and the rules that end the show.
// CScene holds the sprite list, the usable screen size and the host it reports
// to; CStageScene adds the greeting text, the names and the tick rule.
#pragma once
#include <stdint.h>

#include "core/heap_array.h"
#include "stage/stage_geometry.h"
#include "stage/stage_platform.h"

class CSprite;

class CStageScene;

// What a scene reports to whoever runs it (the engine on Windows, the web
// stage in the browser).
class CSceneHost {
public:
    // The sprite changed outside a frame: what shows it is drawn again now.
    virtual void RepaintSprite(CSprite* sprite) = 0;
    // Asks for the greeting card of the scene, which opens once the frame or
    // message in hand has ended. 1 when asked, 0 when no card can open.
    virtual int OpenCard(CStageScene* scene) = 0;
    // The usable screen the scene lays itself out on, in stage pixels.
    virtual StageSize StageScreen() const = 0;
    // The stage pixel that holds a point of the screen.
    virtual StagePoint StagePointOf(StagePoint screen) const = 0;

protected:
    ~CSceneHost() = default;
};

enum {
    kStageNameSize = 35,
};

class CScene {
public:
    // Without a host the scene plays on a usable screen of 640 x 480 until
    // told another (SetUsableScreen).
    CScene(CStagePlatform* platform, CSceneHost* host);
    virtual ~CScene();
    // Appends a sprite; the scene then owns it. Returns 0 when the list cannot
    // grow, and the caller keeps the sprite.
    virtual int AddSprite(CSprite* sprite);
    virtual int GetSpriteCount();
    virtual CSprite* GetSprite(int index);
    virtual CSprite* FindSprite(int id);
    virtual int Tick() = 0;
    virtual int OpenCard();

    // Whoever runs the scene; null (no reports) until one does.
    void SetHost(CSceneHost* host) { m_host = host; }
    CSceneHost* Host() const { return m_host; }
    // The sprite that gets every mouse message of the sprite windows while
    // it is set (the mouse captor), or null.
    void SetMouseCaptor(CSprite* sprite) { m_mouseCaptor = sprite; }
    CSprite* MouseCaptor() const { return m_mouseCaptor; }

    // The platform the scene plays on; never null.
    CStagePlatform* Platform() const { return m_platform; }
    // The usable screen in stage pixels: the work area of the show's
    // monitor, at the show's scale.
    int ScreenWidth() const { return m_screenWidth; }
    int ScreenHeight() const { return m_screenHeight; }
    // Where the mouse pointer is, in stage pixels; false when it is not known.
    bool PointerOnStage(StagePoint* stage) const;
    // Plays on a screen of this usable size instead (tests).
    void SetUsableScreen(int width, int height);
    // Whether the scene has asked for its card.
    int CardShown() const { return m_cardShown; }

protected:
    void MarkCardShown() { m_cardShown = 1; }

private:
    CStagePlatform* m_platform;
    int32_t m_screenWidth;
    int32_t m_screenHeight;
    CHeapArray<CSprite*> m_sprites; // owned; stepping order and drawing order (first = bottom)
    int32_t m_cardShown;
    CSceneHost* m_host;
    CSprite* m_mouseCaptor;
};

class CStageScene : public CScene {
public:
    // sourcePath: the path of the subclass's own source file, whose last
    // folder names the scene's folder ("downhill").
    CStageScene(CStagePlatform* platform, CSceneHost* host, const char* name, const char* sourcePath);
    ~CStageScene() override;
    int Tick() override;
    int OpenCard() override;
    virtual void MoveSprite(CSprite* sprite, int delta);

    // The folder name, "UNKNOWN" when none could be kept.
    const char* Folder() const;
    // The greeting text (the platform's) and the scene's name.
    const char* Message() const { return Platform()->Message(); }
    const char* Name() const { return m_name; }

private:
    char m_name[kStageNameSize];
    CHeapArray<char> m_folder; // NUL-terminated
};

// The name of the folder that holds the last part of a backslash path: the
// characters between its last two backslashes, when there are at least two.
// Returns it NUL-terminated, "UNKNOWN" when the path has no usable folder,
// or empty when no memory is left.
CHeapArray<char> FolderNameFromPath(const char* sourcePath);

