#pragma once

#include "game/missions/MTask.h"

// Run a race wearing one part of the catalogue; the second parameter finds the part (the next existing
// id on from it), whose item id the worn-part events carry.
class MRunWithSkinPartTask : public MTask {
    ENGINE_CLASS(MRunWithSkinPartTask, MTask)

public:
    int secParCache = -1;
    std::string cachemess;
    bool wasCached = false;

    void GenSecparram() override;
    std::string GetMessage() override;
    std::string GetShortMessage() override;
    int GetSecParram() override;

    static void Reflect(engine::ClassBuilder<engine::Component>&) {}

private:
    void CachedSecParram();
    std::string WithPartName(const std::string& text) const;
};
