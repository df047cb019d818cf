// The frame composed in plain pixels, as both platforms draw it: sprites
// bottom first through their strips' keys, only what changed drawn again,
// enlarged by whole pixels, the writing at the device's resolution within
// its own sprite, apart, or left to the platform. Pictures are made in
// memory; no platform is involved.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

#include "stage/frame_composer.h"
#include "stage/scene.h"
#include "stage/sprite.h"
#include "stage/surface_canvas.h"
#include "stage/surface_strips.h"

namespace {

const uint32_t kKey = OpaquePixel(255, 0, 255);
const uint32_t kInk = OpaquePixel(0, 0, 0);

uint32_t Colour(int id, int x, int y)
{
    return OpaquePixel(static_cast<uint8_t>(id), static_cast<uint8_t>(x), static_cast<uint8_t>(y));
}

// Pictures whose pixels tell their id and place; the top-left pixel and the
// right column are the key.
class Pictures final : public CPictureSet {
public:
    void Add(int id, int width, int height)
    {
        std::unique_ptr<CPixelSurface>& picture = m_pictures[id];
        picture.reset(new CPixelSurface());
        ASSERT_TRUE(picture->Resize(width, height));
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                picture->Pixels()[y * width + x] = (x == 0 && y == 0) || x == width - 1 ? kKey : Colour(id, x, y);
    }
    // Changes a picture's pixel in place: no look of a sprite tells it.
    void Paint(int id, int x, int y, uint32_t pixel)
    {
        CPixelSurface* picture = m_pictures.at(id).get();
        picture->Pixels()[y * picture->Width() + x] = pixel;
    }
    const CPixelSurface* Picture(int id) const override
    {
        auto found = m_pictures.find(id);
        return found != m_pictures.end() ? found->second.get() : nullptr;
    }

private:
    std::map<int, std::unique_ptr<CPixelSurface>> m_pictures;
};

// Writes a block of ink over the whole box, at the device's resolution.
class InkWriter final : public CMessageWriter {
public:
    void Write(CStageCanvas* canvas, const char*, const StageRect& box, int scale, StagePoint origin) override
    {
        CPixelSurface ink;
        ASSERT_TRUE(ink.Resize(StageRectWidth(box) * scale, StageRectHeight(box) * scale));
        ink.Fill(0, 0, ink.Width(), ink.Height(), kInk);
        static_cast<CSurfaceCanvas*>(canvas)->Blend(ink, origin.x + box.left * scale, origin.y + box.top * scale);
    }
};

class Platform final : public CStagePlatform {
public:
    CStripCache* NewStripCache(int) override { return new CSurfaceStrips(&pictures); }
    CMessageWriter* NewMessageWriter(const char*, int, int) override { return new InkWriter(); }
    const char* Message() const override { return "Hello"; }
    bool PointerOnScreen(StagePoint*) const override { return false; }
    Pictures pictures;
};

// An actor that shows one picture where it is put, and may write over it.
class Actor final : public CAnimSprite {
public:
    Actor(CStageScene* scene, int id, int picture, int x, int y, int width, int height) : CAnimSprite(scene, id)
    {
        Place(x, y, width, height);
        LoadStrip(picture, 0, kImageKindFig);
        m_writer.reset(scene->Platform()->NewMessageWriter("", 0, 0));
    }
    int Step() override { return 0; }
    void SetPhase(int phase) override { m_phase = phase; }
    bool ShowsWriting() override { return m_writes && IsShown(); }
    bool DrawWriting(CStageCanvas* canvas, int scale, StagePoint origin) override
    {
        if (!ShowsWriting())
            return false;
        StageRect box = m_box;
        OffsetStageRect(&box, m_dstRect.left, m_dstRect.top);
        m_writer->Write(canvas, "", box, scale, origin);
        return true;
    }
    bool m_writes = false;
    StageRect m_box = {};

private:
    std::unique_ptr<CMessageWriter> m_writer;
};

class Scene final : public CStageScene {
public:
    explicit Scene(CStagePlatform* platform) : CStageScene(platform, nullptr, "sled", "C:\\a\\stage\\test") {}
    Actor* Add(int id, int picture, int x, int y, int width, int height)
    {
        Actor* actor = new Actor(this, id, picture, x, y, width, height);
        EXPECT_EQ(AddSprite(actor), 1);
        return actor;
    }
};

// Sprites of several scenes in one drawing order, as an engine's registry keeps them.
class SpriteList final : public CSpriteOrder {
public:
    int SpriteCount() const override { return static_cast<int>(sprites.size()); }
    CSprite* SpriteAt(int index) const override { return sprites[index]; }
    std::vector<CSprite*> sprites;
};

class FrameComposerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform.pictures.Add(1, 10, 8);
        platform.pictures.Add(2, 12, 6);
    }

    // What the frame should show at device pixel (x, y): the topmost
    // actor's own pixel that is not its key, else nothing. The actors are
    // the list's when it has any, else the scene's.
    uint32_t Expected(int x, int y)
    {
        const int k = composer.Scale();
        const StagePoint p = {x / k, y / k};
        const bool listed = list.SpriteCount() > 0;
        for (int i = (listed ? list.SpriteCount() : scene.GetSpriteCount()) - 1; i >= 0; --i) {
            CSprite* sprite = listed ? list.SpriteAt(i) : scene.GetSprite(i);
            if (!sprite->IsShown() || !StageRectHolds(sprite->m_rect, p))
                continue;
            const uint32_t pixel =
                CSurfaceStrips::SurfaceOf(sprite->m_image)->At(p.x - sprite->m_rect.left, p.y - sprite->m_rect.top);
            if (pixel != kKey)
                return pixel;
        }
        return kClearPixel;
    }

    int Differing()
    {
        int differing = 0;
        const CPixelSurface& frame = composer.Frame();
        for (int y = 0; y < frame.Height(); ++y)
            for (int x = 0; x < frame.Width(); ++x)
                if (frame.At(x, y) != Expected(x, y) && ++differing <= 3)
                    ADD_FAILURE() << "pixel " << x << "," << y << std::hex << " is " << frame.At(x, y) << " not "
                                  << Expected(x, y);
        return differing;
    }

    Platform platform;
    Scene scene{&platform};
    SpriteList list;
    CFrameComposer composer;
};

TEST_F(FrameComposerTest, FramesDrawTheSpritesBottomFirstAndRedrawOnlyWhatChanged)
{
    Actor* low = scene.Add(1, 1, 5, 5, 10, 8);
    Actor* high = scene.Add(2, 2, 9, 7, 12, 6);
    scene.Add(3, 2, 30, 20, 12, 6)->Hide();
    ASSERT_TRUE(composer.Resize(48, 32, 1));
    ASSERT_EQ(composer.Compose(&scene), 1) << "the first frame is drawn whole";
    EXPECT_EQ(StageRectWidth(composer.ChangedPart(0)), 48);
    EXPECT_EQ(Differing(), 0);

    EXPECT_EQ(composer.Compose(&scene), 0) << "nothing changed";
    // An actor loads its strip again every step: the same picture is no change.
    low->LoadStrip(1, 0, kImageKindFig);
    EXPECT_EQ(composer.Compose(&scene), 0) << "the same strip loaded again";

    // Moving the top sprite changes its old and its new place; the old one
    // is drawn again from what lies beneath (no trail).
    high->MoveTo(30, 2);
    ASSERT_EQ(composer.Compose(&scene), 2);
    const StageRect old = composer.ChangedPart(0), now = composer.ChangedPart(1);
    EXPECT_EQ(old.left, 9);
    EXPECT_EQ(old.top, 7);
    EXPECT_EQ(now.left, 30);
    EXPECT_EQ(now.right, 42);
    EXPECT_EQ(Differing(), 0);

    // Another frame of the same place (a new source) and a hidden sprite.
    low->m_frame = kNoFrame;
    EXPECT_EQ(composer.Compose(&scene), 1);
    EXPECT_EQ(Differing(), 0);
    low->m_frame = 0;
    high->Hide();
    EXPECT_EQ(composer.Compose(&scene), 2) << "the low sprite back, the high one gone";
    EXPECT_EQ(Differing(), 0);
}

TEST_F(FrameComposerTest, AtScaleThreeEveryStagePixelIsABlockAndPartsAreInDevicePixels)
{
    Actor* actor = scene.Add(1, 1, 4, 3, 10, 8);
    ASSERT_TRUE(composer.Resize(20, 16, 3));
    composer.Compose(&scene);
    ASSERT_EQ(composer.Frame().Width(), 60);
    EXPECT_EQ(Differing(), 0);
    actor->MoveTo(-5, 12);
    ASSERT_EQ(composer.Compose(&scene), 2);
    const StageRect moved = composer.ChangedPart(1);
    EXPECT_EQ(moved.left, 0) << "clipped to the frame";
    EXPECT_EQ(moved.top, 36);
    EXPECT_EQ(moved.right, 15);
    EXPECT_EQ(moved.bottom, 48);
    EXPECT_EQ(Differing(), 0);
}

TEST_F(FrameComposerTest, WritingLiesOverTheEnlargedPictureWithinItsOwnSprite)
{
    Actor* writer = scene.Add(1, 1, 4, 4, 10, 8);
    writer->m_box = MakeStageRect(2, 2, 20, 5); // wider than the sprite
    // A sprite drawn later, over part of the box and beyond the writer.
    scene.Add(2, 2, 8, 7, 12, 6);
    ASSERT_TRUE(composer.Resize(24, 16, 2));
    composer.Compose(&scene);
    EXPECT_EQ(Differing(), 0) << "no writing yet";
    writer->m_writes = true;
    ASSERT_EQ(composer.Compose(&scene), 1) << "the writing is a change of the sprite";
    const CPixelSurface& frame = composer.Frame();
    for (int y = 0; y < frame.Height(); ++y)
        for (int x = 0; x < frame.Width(); ++x) {
            const bool inBox = x >= 2 * 6 && x < 2 * 14 && y >= 2 * 6 && y < 2 * 9;
            if (inBox)
                EXPECT_EQ(frame.At(x, y), kInk) << x << "," << y;
            else
                EXPECT_EQ(frame.At(x, y), Expected(x, y)) << x << "," << y;
        }
}

TEST_F(FrameComposerTest, WritingApartLeavesTheFrameInStagePixelsAndWritesOverItsAreaEnlarged)
{
    Actor* writer = scene.Add(1, 1, 4, 4, 10, 8);
    writer->m_box = MakeStageRect(2, 2, 20, 5); // wider than the sprite
    Actor* over = scene.Add(2, 2, 8, 7, 12, 6);
    Actor* far = scene.Add(3, 2, 30, 20, 12, 6);
    const int k = 3;
    ASSERT_TRUE(composer.Resize(48, 32, 1, k));
    composer.Compose(&scene);
    EXPECT_TRUE(StageRectEmpty(composer.WritingArea())) << "nothing written yet";
    EXPECT_FALSE(composer.WritingChanged());

    writer->m_writes = true;
    ASSERT_EQ(composer.Compose(&scene), 1);
    EXPECT_EQ(Differing(), 0) << "the frame holds no writing";
    ASSERT_TRUE(composer.WritingChanged());
    const StageRect area = composer.WritingArea();
    EXPECT_TRUE(SameStageRect(area, MakeStageRect(4, 4, 14, 12))) << "the writer's own place";
    // The writing's picture: the frame beneath enlarged, the ink over the
    // box where it lies on the writer, the sprite drawn later included.
    const CPixelSurface& writing = composer.Writing();
    ASSERT_EQ(writing.Width(), 10 * k);
    ASSERT_EQ(writing.Height(), 8 * k);
    for (int y = 0; y < writing.Height(); ++y)
        for (int x = 0; x < writing.Width(); ++x) {
            const int stageX = area.left + x / k, stageY = area.top + y / k;
            const bool inBox = stageX >= 6 && stageX < 14 && stageY >= 6 && stageY < 9;
            const uint32_t beneath = composer.Frame().At(stageX, stageY);
            ASSERT_EQ(writing.At(x, y), inBox ? kInk : beneath) << x << "," << y;
        }

    // A change elsewhere leaves the writing; one beneath it draws it again.
    far->MoveTo(31, 20);
    composer.Compose(&scene);
    EXPECT_FALSE(composer.WritingChanged());
    over->MoveTo(9, 7);
    composer.Compose(&scene);
    EXPECT_TRUE(composer.WritingChanged());
    EXPECT_EQ(writing.At(k * (9 - area.left) + 1, k * (11 - area.top)), composer.Frame().At(9, 11));
    // The writer hidden: no area, and a change to tell.
    writer->Hide();
    composer.Compose(&scene);
    EXPECT_TRUE(composer.WritingChanged());
    EXPECT_TRUE(StageRectEmpty(composer.WritingArea()));
    EXPECT_EQ(Differing(), 0);
}

TEST_F(FrameComposerTest, AListAcrossScenesIsDrawnInItsOwnOrderAndEachSpriteKeepsItsIndex)
{
    Scene other(&platform);
    Actor* low = scene.Add(1, 1, 4, 4, 10, 8);
    Actor* high = scene.Add(2, 2, 8, 6, 12, 6);
    // The other scene's sprite lies between the two of the first.
    Actor* between = other.Add(1, 2, 6, 5, 12, 6);
    list.sprites = {low, between, high};
    ASSERT_TRUE(composer.Reserve(3));
    ASSERT_TRUE(composer.Resize(32, 24, 2));
    ASSERT_EQ(composer.Compose(list), 1) << "the first frame is drawn whole";
    EXPECT_EQ(Differing(), 0);
    EXPECT_TRUE(SameStageRect(composer.LookAt(1).m_rect, MakeStageRect(6, 5, 18, 11)));
    EXPECT_FALSE(composer.LookAt(3).m_shown) << "beyond the list";

    between->MoveTo(7, 5);
    ASSERT_EQ(composer.Compose(list), 1) << "its old and new places overlap: one part";
    EXPECT_TRUE(SameStageRect(composer.ChangedStagePart(0), MakeStageRect(6, 5, 19, 11)));
    EXPECT_TRUE(SameStageRect(composer.ChangedPart(0), MakeStageRect(12, 10, 38, 22))) << "on the frame";
    EXPECT_EQ(Differing(), 0);

    // A list that loses its last sprite leaves its place.
    list.sprites.pop_back();
    ASSERT_EQ(composer.Compose(list), 1);
    EXPECT_TRUE(SameStageRect(composer.ChangedStagePart(0), MakeStageRect(8, 6, 20, 12)));
    EXPECT_EQ(Differing(), 0);
}

TEST_F(FrameComposerTest, AForgottenSpriteIsDrawnAgainThoughItsLookIsTheSame)
{
    scene.Add(1, 1, 4, 4, 10, 8);
    Actor* other = scene.Add(2, 2, 20, 4, 12, 6);
    ASSERT_TRUE(composer.Resize(40, 16, 1));
    composer.Compose(&scene);
    platform.pictures.Paint(2, 3, 2, OpaquePixel(1, 2, 3));
    EXPECT_EQ(composer.Compose(&scene), 0) << "no look tells the new pixel";
    EXPECT_NE(composer.Frame().At(23, 6), OpaquePixel(1, 2, 3));

    composer.Forget(1);
    composer.Forget(7); // no such sprite: nothing
    ASSERT_EQ(composer.Compose(&scene), 1);
    EXPECT_TRUE(SameStageRect(composer.ChangedStagePart(0), other->m_rect)) << "its place alone";
    EXPECT_EQ(composer.Frame().At(23, 6), OpaquePixel(1, 2, 3));
    EXPECT_EQ(Differing(), 0);
    EXPECT_EQ(composer.Compose(&scene), 0) << "forgotten once";
}

TEST_F(FrameComposerTest, WritingLeftToThePlatformChangesThePartButNoPixelOfIt)
{
    Actor* writer = scene.Add(1, 1, 4, 4, 10, 8);
    writer->m_box = MakeStageRect(1, 1, 8, 6);
    ASSERT_TRUE(composer.Resize(24, 16, 2, CFrameComposer::kWritingOver));
    composer.Compose(&scene);
    writer->m_writes = true;
    ASSERT_EQ(composer.Compose(&scene), 1) << "the platform writes over the part";
    EXPECT_TRUE(SameStageRect(composer.ChangedStagePart(0), writer->m_rect));
    EXPECT_EQ(Differing(), 0) << "no ink in the frame";
    EXPECT_TRUE(StageRectEmpty(composer.WritingArea())) << "nothing written apart";
    EXPECT_FALSE(composer.WritingChanged());
    EXPECT_EQ(composer.Writing().Pixels(), nullptr);
}

TEST(SurfaceCanvas, AStripDrawnIntoAClipKeepsItsSourceAndItsOwnKey)
{
    CPixelSurface strip, target;
    ASSERT_TRUE(strip.Resize(6, 4));
    for (int i = 0; i < 24; ++i)
        strip.Pixels()[i] = i == 0 ? kKey : Colour(9, i % 6, i / 6);
    strip.Pixels()[8] = kKey; // (2, 1): keyed inside the clip too
    ASSERT_TRUE(target.Resize(10, 10));
    CSurfaceCanvas canvas(&target, MakeStageRect(3, 3, 6, 5));
    CSurfaceStrips none(nullptr);
    canvas.DrawStrip(none, CSurfaceStrips::AsStrip(&strip), MakeStageRect(1, 2, 7, 6), 0, 0, kStripKeyTopLeft);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x) {
            const bool inClip = x >= 3 && x < 6 && y >= 3 && y < 5;
            const uint32_t source = strip.At(x - 1, y - 2);
            EXPECT_EQ(target.At(x, y), inClip && source != kKey ? source : kClearPixel) << x << "," << y;
        }
}

} // namespace
