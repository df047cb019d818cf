// What the sled runs into: the snowman it smashes, or the snowdrift that
// stops it and bears the greeting message.
#pragma once
#include "downhill/downhill_actor.h"
#include "stage/message_writer.h"

class CDownhillScene;

class CObstacle : public CDownhillActor {
public:
    enum Phase {
        kHidden = 0,
        kSnowman = 1,
        kDrift = 2,
    };
    CObstacle(CDownhillScene* scene, int phase);
    ~CObstacle() override;

    int Step() override;
    void SetPhase(int phase) override;
    void Draw(CStageCanvas* canvas, const StageRect* clip) override;
    bool DrawWriting(CStageCanvas* canvas, int scale, StagePoint origin) override;
    bool ShowsWriting() override;

    // The message's place on the picture, relative to its top-left corner.
    static const StageRect kMessageBox;

    CMessageWriter* m_writer; // owned; null when none could be made

private:
    void StepSnowman();
    void StepDrift();
};
