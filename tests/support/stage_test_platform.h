// A platform for the scenes' tests on any system: the program's own FIG
// files from the source tree decoded by the core into plain pixel surfaces,
// a message and a pointer the test sets, and a writer that notes where it
// was asked to write. The same tests run natively and under Wine.
#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/pixel_surface.h"
#include "stage/message_writer.h"
#include "stage/picture_set.h"
#include "stage/stage_platform.h"

// The first image of resources/generated/fig<id>.fig, decoded when first asked for.
class CFigFilePictures final : public CPictureSet {
public:
    const CPixelSurface* Picture(int id) const override;

private:
    mutable std::map<int, std::unique_ptr<CPixelSurface>> m_pictures; // null: no such file
};

// One request of a writer: the box in the canvas, the scale and the origin.
struct WriteRequest {
    std::string text;
    int left, top, right, bottom;
    int scale;
    int originX, originY;
};

class CStageTestPlatform final : public CStagePlatform {
public:
    CStripCache* NewStripCache(int capacity) override;
    CMessageWriter* NewMessageWriter(const char* text, int width, int height) override;
    const char* Message() const override { return m_message.c_str(); }
    bool PointerOnScreen(StagePoint* screen) const override;

    void SetMessage(const std::string& message) { m_message = message; }
    void SetPointer(int x, int y);
    // What every writer of this platform was asked to write, in order.
    std::vector<WriteRequest> m_writes;
    // The boxes writers were made for (width, height).
    std::vector<std::pair<int, int>> m_fits;

private:
    CFigFilePictures m_pictures;
    std::string m_message = "Season's greetings";
    StagePoint m_pointer = {};
    bool m_pointerKnown = false;
};
