#pragma once

#include "Rig.h"

#include <memory>
#include <string>

namespace castgen {

// A garment on the upper body, drawn as two skinned pieces: the far arm (behind the legs) and the torso
// with the near arm (in front of them).
struct Top {
    Color main, trim, accent;
    int sleeves = 1;    // 0 none, 1 short, 2 long
    float loose = 0.0f; // extra width, share of the figure unit
    float hem = 0.0f;   // 0 at the waist, 1 mid-thigh, 2 the knee, 3 the ankle (a robe)
    float flare = 0.0f; // how much a long hem widens toward its end
    Color belt{0, 0, 0, 0};
    enum Deco { None, Stripe, Buttons, Emblem, Zipper, Dots, Ribs, Wraps, Panel, Plates, Tie, Sash, Stars, Ermine };
    Deco deco = None;
    Color pads{0, 0, 0, 0};   // shoulder pads
    Color cape{0, 0, 0, 0};   // hangs behind
    Color collar{0, 0, 0, 0}; // a band round the neck
    Color gloves{0, 0, 0, 0};
    bool boxy = false;
};

// A garment on the legs with its shoes, one skinned piece.
struct Bottom {
    Color main, accent;
    float length = 1.0f; // 0.3 short shorts, 0.5 the knee, 1 the ankle
    float loose = 0.0f;
    enum Deco { None, SideStripe, Checks, Pockets, Wraps, Bones, Plates, Flowers };
    Deco deco = None;
    enum Shoe { Sneaker, Boot, Bare, Sandal, Armored, Tabi, Fancy, Metal, Fur };
    Shoe shoe = Sneaker;
    Color shoeColor, sole{0.96f, 0.96f, 0.94f, 1.0f};
    Color waist{0, 0, 0, 0};
};

void BuildBareBody(Rig& r);
void BuildTopBack(Rig& r, const Top& t);
void BuildTopFront(Rig& r, const Top& t);
void BuildBottom(Rig& r, const Bottom& b);

// Hair and hat models in head units; none for an unknown name.
std::shared_ptr<engine::Mesh> BuildHair(const std::string& name);
std::shared_ptr<engine::Mesh> BuildHat(const std::string& name);

} // namespace castgen
