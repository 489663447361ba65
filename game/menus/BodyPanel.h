#pragma once

#include "game/menus/HatPanel.h"

// The bodies tab: the catalogue's bodies list with the body's undress entry.
class BodyPanel : public HatPanel {
    ENGINE_CLASS(BodyPanel, HatPanel)

public:
    static void Reflect(engine::ClassBuilder<engine::Component>& b);

protected:
    int ItemCount() const override;
    SkinPartInfo* Item(int n) const override;
};
