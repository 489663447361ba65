#pragma once

#include "game/menus/HatPanel.h"

// The legs tab: the catalogue's legs list with the legs' undress entry.
class LegsPanel : public HatPanel {
    ENGINE_CLASS(LegsPanel, HatPanel)

public:
    static void Reflect(engine::ClassBuilder<engine::Component>& b);

protected:
    int ItemCount() const override;
    SkinPartInfo* Item(int n) const override;
};
