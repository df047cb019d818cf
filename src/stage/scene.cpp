#include "stage/scene.h"

#include <string.h>

#include "stage/sprite.h"

namespace {

const char kUnknownFolder[] = "UNKNOWN";

CHeapArray<char> CopyText(const char* text, size_t length)
{
    CHeapArray<char> copy;
    // Made zeroed, so the copy ends in its NUL.
    if (copy.Allocate(length + 1))
        memcpy(copy.Data(), text, length);
    return copy;
}

// The stage a scene plays on until it is told the screen: the stage itself.
enum { kNoScreenWidth = 640, kNoScreenHeight = 480 };

} // namespace

CHeapArray<char> FolderNameFromPath(const char* sourcePath)
{
    if (sourcePath == nullptr || *sourcePath == '\0')
        return CopyText(kUnknownFolder, sizeof kUnknownFolder - 1);
    const char* prev = nullptr;
    const char* last = sourcePath;
    for (const char* found = strchr(last + 1, '\\'); found != nullptr; found = strchr(last + 1, '\\')) {
        prev = last;
        last = found;
    }
    if (prev != nullptr && last - prev - 1 >= 2)
        return CopyText(prev + 1, static_cast<size_t>(last - prev - 1));
    return CopyText(kUnknownFolder, sizeof kUnknownFolder - 1);
}

CScene::CScene(CStagePlatform* platform, CSceneHost* host)
    : m_platform(platform), m_screenWidth(kNoScreenWidth), m_screenHeight(kNoScreenHeight),
      m_sprites(), m_cardShown(0), m_host(host), m_mouseCaptor(nullptr)
{
    if (host != nullptr) {
        StageSize screen = host->StageScreen();
        m_screenWidth = screen.cx;
        m_screenHeight = screen.cy;
    }
}

bool CScene::PointerOnStage(StagePoint* stage) const
{
    StagePoint screen;
    if (!m_platform->PointerOnScreen(&screen))
        return false;
    // Without a host (tests) the stage is the screen.
    *stage = m_host != nullptr ? m_host->StagePointOf(screen) : screen;
    return true;
}

CScene::~CScene()
{
    for (size_t i = 0; i < m_sprites.Count(); ++i)
        delete m_sprites[i];
}

int CScene::AddSprite(CSprite* sprite)
{
    if (sprite == nullptr)
        return 0;
    return m_sprites.Append(sprite) ? 1 : 0;
}

int CScene::GetSpriteCount()
{
    return static_cast<int>(m_sprites.Count());
}

CSprite* CScene::GetSprite(int index)
{
    if (index < 0 || static_cast<size_t>(index) >= m_sprites.Count())
        return nullptr;
    return m_sprites[static_cast<size_t>(index)];
}

CSprite* CScene::FindSprite(int id)
{
    for (size_t i = 0; i < m_sprites.Count(); ++i)
        if (m_sprites[i]->m_id == id)
            return m_sprites[i];
    return nullptr;
}

void CScene::SetUsableScreen(int width, int height)
{
    m_screenWidth = width;
    m_screenHeight = height;
}

int CScene::OpenCard()
{
    return 0;
}

CStageScene::CStageScene(CStagePlatform* platform, CSceneHost* host, const char* name,
                         const char* sourcePath)
    : CScene(platform, host), m_folder()
{
    m_name[0] = '\0';
    if (name != nullptr) {
        strncpy(m_name, name, kStageNameSize - 1);
        m_name[kStageNameSize - 1] = '\0';
    }
    m_folder = FolderNameFromPath(sourcePath);
}

CStageScene::~CStageScene() = default;

const char* CStageScene::Folder() const
{
    return m_folder.Data() != nullptr ? m_folder.Data() : kUnknownFolder;
}

int CStageScene::Tick()
{
    int done = 0;
    while (done < GetSpriteCount() && GetSprite(done)->m_phase == kPhaseDone)
        ++done;
    if (done == GetSpriteCount()) {
        OpenCard();
        return 0;
    }
    // An actor may add sprites while it steps; the count is read anew each time.
    for (int i = 0; i < GetSpriteCount(); ++i) {
        CSprite* sprite = GetSprite(i);
        MoveSprite(sprite, sprite->Step());
    }
    return 0;
}

void CStageScene::MoveSprite(CSprite* sprite, int delta)
{
    StageRect bounds;
    sprite->GetBounds(&bounds);
    OffsetStageRect(&bounds, static_cast<int16_t>(delta & 0xFFFF), static_cast<int16_t>((delta >> 16) & 0xFFFF));
    sprite->SetBounds(&bounds);
}

int CStageScene::OpenCard()
{
    if (CardShown())
        return CardShown();
    for (int i = 0; i < GetSpriteCount(); ++i)
        GetSprite(i)->Hide();
    MarkCardShown();
    CSceneHost* host = Host();
    if (host == nullptr)
        return 0;
    // The windows repaint as plain background, so the scene vanishes before the card shows.
    for (int i = 0; i < GetSpriteCount(); ++i)
        host->RepaintSprite(GetSprite(i));
    // Whoever wires the program tells the engine what opening the card means.
    return host->OpenCard(this);
}
