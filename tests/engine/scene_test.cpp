// Scenes: the sprite list, the tick rule, the card opening, the greeting text,
// the usable screen size and the folder name.
#include "stage/scene.h"

#include <gtest/gtest.h>
#include <string.h>

#include <string>
#include <vector>

#include "core/message_forms.h"
#include "stage/sprite.h"
#include "engine_fixture.h"

using engine_fixture::Log;
using engine_fixture::TestScene;
using engine_fixture::TestSprite;

namespace {

TEST(SceneText, GreetingTextKeepsAtMost255CharactersAndItsLineBreaks)
{
    // 11 bytes of greeting plus CR LF, 27 dots and CR LF make 42.
    std::string noel = "Joyeux No\xEBl\r\n" + std::string(27, '.') + "\r\n";
    ASSERT_EQ(noel.size(), 42u);
    std::string long300(300, 'x');
    for (size_t i = 0; i < long300.size(); ++i)
        long300[i] = static_cast<char>('a' + i % 26);
    std::string long300Terminated = long300;
    // The terminator at byte 299 lies past the 255-byte cut, so the result matches the untermated
    // case.
    long300Terminated[299] = '\0';
    struct {
        const char* name;
        std::string bytes;
        std::string expected;
    } cases[] = {
        {"42 bytes without terminator are kept whole", noel, noel},
        {"300 bytes without terminator are cut after byte 255", long300, long300.substr(0, 255)},
        {"300 bytes ending in a terminator are cut the same way", long300Terminated, long300.substr(0, 255)},
        {"a terminated text ends at its first terminator", std::string("Hi\0there\0", 9), "Hi"},
        {"255 bytes without terminator are kept whole", long300.substr(0, 255), long300.substr(0, 255)},
        {"an empty resource gives an empty text", std::string(), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        char message[kMessageTextSize];
        // Filled with '#' so any byte CopyMessageText fails to write differs from the expected
        // text.
        memset(message, '#', sizeof message);
        CopyMessageText(message, c.bytes.data(), c.bytes.size());
        EXPECT_EQ(std::string(message), c.expected);
    }
}

TEST(SceneText, StageSceneLoadsTheModulesGreetingText)
{
    HMODULE module = GetModuleHandleA(nullptr);
    HRSRC info = FindResourceA(module, MAKEINTRESOURCEA(kMessageResourceName), kMessageResourceType);
    ASSERT_NE(info, nullptr);
    const char* bytes = static_cast<const char*>(LockResource(LoadResource(module, info)));
    size_t size = SizeofResource(module, info);
    std::string stored(bytes, size);
    // Reassigning from c_str() cuts the text at its first terminator, as the scene does.
    if (!stored.empty() && stored.back() == '\0')
        stored = stored.c_str();
    // The scene holds the message in UTF-8: the stored Windows-1252 bytes decoded.
    std::string expected;
    // The first 255 bytes, matching the copy's cap, each become UTF-8: below U+0080 one byte,
    // below U+0800 two (U+00E9 gives C3 A9), above that three.
    for (unsigned char byte : stored.substr(0, 255)) {
        uint32_t c = Windows1252CodePoint(byte);
        if (c < 0x80) {
            expected += static_cast<char>(c);
        } else if (c < 0x800) {
            expected += static_cast<char>(0xC0 | (c >> 6));
            expected += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            expected += static_cast<char>(0xE0 | (c >> 12));
            expected += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            expected += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    TestScene scene("sled");
    EXPECT_EQ(std::string(scene.Message()), expected);
}

TEST(SceneText, ModuleWithoutGreetingTextGivesEmptyText)
{
    // A platform on a module without the greeting resource.
    CGdiStagePlatform otherModule(GetModuleHandleA("kernel32.dll"));
    TestScene scene("sled", &otherModule);
    EXPECT_STREQ(scene.Message(), "");
    // Loading again still finds nothing and leaves the text empty.
    otherModule.LoadMessage();
    EXPECT_STREQ(scene.Message(), "");
}

TEST(SceneNames, FolderNameIsTheLastFolderOfTheSourcePath)
{
    // The folder is the path component before the last one: a one-character folder such as y gives
    // UNKNOWN while ab is kept, forward slashes are not separators, and a missing, empty or null
    // path gives UNKNOWN too.
    struct {
        const char* path;
        const char* folder;
    } cases[] = {
        {"D:\\x\\downhill\\scene", "downhill"},
        {"C:\\src\\festling\\src\\downhill\\scene.cpp", "downhill"},
        {"D:\\x\\y\\scene", "UNKNOWN"},
        {"D:\\x\\ab\\scene", "ab"},
        {"scene.cpp", "UNKNOWN"},
        {"", "UNKNOWN"},
        {nullptr, "UNKNOWN"},
        {"src/downhill/scene.cpp", "UNKNOWN"},
        {"\\\\scene", "UNKNOWN"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path ? c.path : "(null)");
        CHeapArray<char> folder = FolderNameFromPath(c.path);
        // The result is never null, even for a null path.
        ASSERT_NE(folder.Data(), nullptr);
        EXPECT_STREQ(folder.Data(), c.folder);
    }
}

TEST(SceneNames, StageSceneKeepsAtMost34CharactersOfItsName)
{
    TestScene scene("a-scene-name-that-is-longer-than-thirty-four-characters");
    EXPECT_EQ(strlen(scene.Name()), 34u);
    // The test scene's folder is "tests".
    EXPECT_STREQ(scene.Folder(), "tests");
}

TEST(SceneList, SpritesAreFoundByIndexAndId)
{
    TestScene scene("sled");
    TestSprite* a = scene.Add(7, "a");
    TestSprite* b = scene.Add(9, "b");
    // A second sprite with id 7; FindSprite still returns the first one.
    scene.Add(7, "c");
    EXPECT_EQ(scene.GetSpriteCount(), 3);
    EXPECT_EQ(scene.GetSprite(0), a);
    EXPECT_EQ(scene.GetSprite(1), b);
    // Indexes outside 0 to count - 1 give null.
    EXPECT_EQ(scene.GetSprite(-1), nullptr);
    EXPECT_EQ(scene.GetSprite(3), nullptr);
    EXPECT_EQ(scene.FindSprite(7), a);
    EXPECT_EQ(scene.FindSprite(9), b);
    EXPECT_EQ(scene.FindSprite(8), nullptr);
    // A null sprite is refused with 0 and not counted.
    EXPECT_EQ(scene.AddSprite(nullptr), 0);
    EXPECT_EQ(scene.GetSpriteCount(), 3);
}

TEST(SceneTick, CardOpensOnlyWhenEverySpriteHasFinished)
{
    // A sprite is finished at phase 1000; 999 is one short.
    struct {
        const char* name;
        std::vector<int> phases;
        bool opensCard;
    } cases[] = {
        {"an empty scene opens the card at its first tick", {}, true},
        {"ten finished and one at 999 step all eleven", {1000, 1000, 1000, 1000, 1000, 999, 1000, 1000, 1000, 1000, 1000},
         false},
        {"one unfinished first sprite keeps the show going", {0, 1000}, false},
        {"all finished open the card and step nothing", {1000, 1000, 1000}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestScene scene("sled");
        for (size_t i = 0; i < c.phases.size(); ++i)
            scene.Add(static_cast<int>(i), std::to_string(i).c_str())->m_phase = c.phases[i];
        Log().clear();
        // Tick returns 0 either way; it either opens the card or steps every sprite, never both.
        EXPECT_EQ(scene.Tick(), 0);
        std::vector<std::string> expected;
        if (c.opensCard)
            expected.push_back("card sled");
        else
            for (size_t i = 0; i < c.phases.size(); ++i)
                expected.push_back("step " + std::to_string(i));
        EXPECT_EQ(Log(), expected);
    }
}

// A step result packs dx in its low 16 bits and dy in its high 16, each signed: 0xFFFF0001 gives
// dx 1, dy -1; 0x0003FFFE gives dx -2, dy 3; 0x80007FFF gives dx 32767, dy -32768.
TEST(SceneTick, StepResultMovesTheSpriteBySigned16BitDeltas)
{
    struct {
        int delta;
        int dx, dy;
    } cases[] = {
        {0, 0, 0},
        {static_cast<int>(0xFFFF0001u), 1, -1},
        {0x0003FFFE, -2, 3},
        {static_cast<int>(0x80007FFFu), 32767, -32768},
    };
    for (const auto& c : cases) {
        TestScene scene("sled");
        TestSprite* sprite = scene.Add(1, "s");
        sprite->Place(100, 200, 30, 40);
        int delta = c.delta;
        sprite->m_onStep = [delta](TestSprite*) { return delta; };
        scene.Tick();
        StageRect r;
        sprite->GetBounds(&r);
        EXPECT_EQ(r.left, 100 + c.dx);
        EXPECT_EQ(r.top, 200 + c.dy);
        // Only the place changes; width and height stay 30 and 40.
        EXPECT_EQ(r.right - r.left, 30);
        EXPECT_EQ(r.bottom - r.top, 40);
    }
}

// The stage scene's own card opening: sprites hidden, each reported for
// repainting, then the request to open the card, whose answer OpenCard returns.
class RecordingSceneHost : public CSceneHost {
public:
    void RepaintSprite(CSprite* sprite) override { m_reports.push_back({"repaint", sprite}); }
    int OpenCard(CStageScene* scene) override
    {
        m_reports.push_back({"card", scene});
        // 7 lets the test tell that OpenCard returns the host's answer.
        return 7;
    }
    StageSize StageScreen() const override { return StageSize{900, 700}; }
    // Halves both coordinates, standing for a scale-2 stage.
    StagePoint StagePointOf(StagePoint screen) const override { return StagePoint{screen.x / 2, screen.y / 2}; }
    std::vector<std::pair<std::string, void*>> m_reports;
};

TEST(SceneGeometry, SceneLaysItselfOutOnItsHostsStageScreen)
{
    RecordingSceneHost host;
    TestScene scene("sled");
    // A scene built with this host lays itself out on the host's 900 by 700 stage screen.
    CStageScene hosted(engine_fixture::TestPlatform(), &host, "sled", "C:\\a\\downhill\\scene");
    EXPECT_EQ(hosted.ScreenWidth(), 900);
    EXPECT_EQ(hosted.ScreenHeight(), 700);
    // Without a host: the stage itself, until it is told a screen.
    EXPECT_EQ(scene.ScreenWidth(), 640);
    EXPECT_EQ(scene.ScreenHeight(), 480);
}

TEST(SceneCard, OpenCardHidesTheSpritesHasThemRepaintedThenAsksForTheCardOnce)
{
    RecordingSceneHost host;
    // CStageScene's own OpenCard, not the test scene's recording one.
    struct RealCardScene : public CStageScene {
        explicit RealCardScene(CSceneHost* host)
            : CStageScene(engine_fixture::TestPlatform(), host, "sled", "C:\\a\\downhill\\scene")
        {
        }
        // Calling the base Tick keeps CStageScene's own behaviour, so OpenCard below is not the
        // test scene's recording one.
        int Tick() override { return CStageScene::Tick(); }
    } scene(&host);
    TestSprite* a = new TestSprite(&scene, 1, "a");
    TestSprite* b = new TestSprite(&scene, 2, "b");
    scene.AddSprite(a);
    scene.AddSprite(b);

    EXPECT_EQ(scene.OpenCard(), 7) << "the card's answer";
    EXPECT_EQ(a->m_shown, 0);
    EXPECT_EQ(b->m_shown, 0);
    using Report = std::pair<std::string, void*>;
    // Every sprite is reported for repainting in list order before the single card request.
    EXPECT_EQ(host.m_reports, (std::vector<Report>{{"repaint", a}, {"repaint", b}, {"card", &scene}}));
    EXPECT_EQ(scene.CardShown(), 1);

    // The second opening returns the flag at once and asks for nothing.
    host.m_reports.clear();
    // Once CardShown is set, OpenCard returns the flag without hiding or asking again.
    EXPECT_EQ(scene.OpenCard(), 1);
    EXPECT_TRUE(host.m_reports.empty());
}

TEST(SceneCard, SceneWithoutHostHidesItsSpritesAndOpensNoCard)
{
    TestScene scene("sled");
    TestSprite* a = scene.Add(1, "a");
    EXPECT_EQ(scene.Host(), nullptr);
    // Without a host the scene still hides its sprites and sets CardShown, but returns 0.
    EXPECT_EQ(scene.CStageScene::OpenCard(), 0);
    EXPECT_EQ(a->m_shown, 0);
    EXPECT_EQ(scene.CardShown(), 1);
}

} // namespace
