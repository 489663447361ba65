/*
 * Holds the character designs as data: the build and colours of every figure, and the garment that
 * each part name stands for. Cast returns the figures by value; TopFor and BottomFor turn a part
 * name and a figure into a Top or Bottom description, which Wardrobe.cpp later draws on a rig.
 * Nothing is drawn here and no state is kept between calls. Garment sizes are relative to the
 * figure's own height unit or to its limbs, so one description fits figures of different build.
 */
#include "Cast.h"

#include <map>

namespace castgen {

namespace {
// Alpha defaults to 1, and that matters beyond looks: the drawing code takes a colour with alpha
// above zero as a request for the piece, so giving a C3 colour to a collar, belt, cape, pad, glove
// or waist field switches that piece on.
Color C3(float r, float g, float b, float a = 1.0f) { return Color(r, g, b, a); }
const Color kNone{0, 0, 0, 0};
const Color kWhite = C3(0.96f, 0.96f, 0.96f), kGold = C3(0.95f, 0.75f, 0.25f), kBlack = C3(0.13f, 0.13f, 0.16f);

Figure Make(const char* name, float height, float head, float body, float limb, Color skin, Color base,
            Face face = Face::Human, Color brow = C3(0.3f, 0.2f, 0.12f)) {
    Figure f;
    f.name = name;
    f.height = height;
    f.headScale = head;
    f.bodyWidth = body;
    f.limbWidth = limb;
    f.skin = skin;
    f.base = base;
    f.face = face;
    f.brow = brow;
    return f;
}

// Starts from a default Top, so fields without a parameter keep their declared defaults until the
// caller sets them. Sleeves is 0 for a bare arm, 1 for a sleeve ending 72 percent down the upper
// arm and 2 for one reaching 86 percent down the forearm.
Top MakeTop(Color main, Color trim, Color accent, int sleeves, Top::Deco deco = Top::None) {
    Top t;
    t.main = main;
    t.trim = trim;
    t.accent = accent;
    t.sleeves = sleeves;
    t.deco = deco;
    return t;
}

// Length is the share of the leg that is covered, with 0.5 at the knee and 1.0 near the ankle:
// 0.42 covers 0.42 / 0.5 = 84 percent of the thigh.
Bottom MakeBottom(Color main, Color accent, float length, Bottom::Deco deco, Bottom::Shoe shoe, Color shoeColor) {
    Bottom b;
    b.main = main;
    b.accent = accent;
    b.length = length;
    b.deco = deco;
    b.shoe = shoe;
    b.shoeColor = shoeColor;
    return b;
}
} // namespace

// The order is part of the contract in the header, so inserting a figure shifts the index of those
// after it. A Rig keeps a reference to its Figure, so the returned vector must stay alive and must
// not be resized while a rig stands on one of its elements.
std::vector<Figure> Cast() {
    std::vector<Figure> cast = {
        Make("Runner", 1.0f, 1.0f, 1.0f, 1.0f, C3(0.96f, 0.8f, 0.66f), C3(0.2f, 0.55f, 0.9f)),
        Make("Scout", 0.95f, 1.0f, 0.95f, 0.95f, C3(0.9f, 0.72f, 0.58f), C3(0.4f, 0.6f, 0.3f), Face::Human,
             C3(0.7f, 0.42f, 0.15f)),
        Make("Ninja", 1.0f, 1.0f, 0.95f, 0.95f, C3(0.94f, 0.78f, 0.62f), C3(0.15f, 0.15f, 0.2f), Face::Human,
             C3(0.1f, 0.1f, 0.1f)),
        Make("Pirate", 1.05f, 1.0f, 1.12f, 1.05f, C3(0.85f, 0.65f, 0.5f), C3(0.6f, 0.15f, 0.15f), Face::Human,
             C3(0.15f, 0.1f, 0.08f)),
        Make("Knight", 1.1f, 0.95f, 1.25f, 1.15f, C3(0.95f, 0.8f, 0.68f), C3(0.65f, 0.68f, 0.72f), Face::Human,
             C3(0.8f, 0.62f, 0.25f)),
        Make("Robot", 1.05f, 1.1f, 1.2f, 1.1f, C3(0.7f, 0.75f, 0.8f), C3(0.45f, 0.5f, 0.55f), Face::Robot),
        Make("Viking", 1.15f, 1.0f, 1.3f, 1.2f, C3(0.96f, 0.82f, 0.7f), C3(0.5f, 0.35f, 0.2f), Face::Human,
             C3(0.85f, 0.4f, 0.12f)),
        Make("Wizard", 1.0f, 1.0f, 0.95f, 0.9f, C3(0.92f, 0.8f, 0.7f), C3(0.3f, 0.2f, 0.6f), Face::Human,
             C3(0.85f, 0.85f, 0.9f)),
        Make("Mummy", 1.0f, 1.0f, 1.0f, 1.0f, C3(0.85f, 0.8f, 0.65f), C3(0.8f, 0.75f, 0.6f), Face::Mummy),
        Make("Alien", 0.9f, 1.25f, 0.85f, 0.85f, C3(0.45f, 0.85f, 0.45f), C3(0.3f, 0.7f, 0.4f), Face::Alien),
        Make("Samurai", 1.05f, 1.0f, 1.1f, 1.05f, C3(0.94f, 0.8f, 0.64f), C3(0.7f, 0.1f, 0.15f), Face::Human,
             C3(0.08f, 0.08f, 0.1f)),
        Make("Skeleton", 1.0f, 1.05f, 0.75f, 0.7f, C3(0.93f, 0.92f, 0.86f), C3(0.25f, 0.25f, 0.28f), Face::Skeleton),
        Make("Bot", 1.0f, 1.0f, 1.0f, 1.0f, C3(0.75f, 0.75f, 0.75f), C3(0.55f, 0.55f, 0.58f), Face::Bot),
    };
    // Make has no parameter for the square build, so it is set afterwards by name. Later code
    // looks at the flag and not at the name, so renaming the figure without changing this test
    // would give it a round body without any error.
    for (Figure& f : cast)
        if (f.name == "Robot") f.boxy = true;
    return cast;
}

// Compares the whole name, case included. A matching branch first replaces t with a fresh MakeTop
// result and then adds extras, so the extras have to follow that assignment or they would be lost.
// For an unknown name t stays as it was and the result is false.
bool TopFor(const std::string& part, const Figure& f, Top& t) {
    const bool robot = f.boxy;
    if (part == "BodyRunner") {
        t = MakeTop(C3(0.15f, 0.5f, 0.95f), kWhite, kWhite, 1, Top::Stripe);
    } else if (part == "BodyScout") {
        t = MakeTop(C3(0.35f, 0.55f, 0.25f), C3(0.85f, 0.7f, 0.4f), C3(0.9f, 0.75f, 0.4f), 1, Top::Buttons);
        t.collar = C3(0.95f, 0.5f, 0.15f);
        t.belt = C3(0.45f, 0.3f, 0.15f);
    } else if (part == "BodyNinja") {
        t = MakeTop(C3(0.12f, 0.12f, 0.17f), C3(0.22f, 0.22f, 0.28f), C3(0.25f, 0.25f, 0.32f), 2, Top::Wraps);
        t.belt = C3(0.85f, 0.15f, 0.18f);
        t.hem = 0.6f;
    } else if (part == "BodyPirate") {
        t = MakeTop(C3(0.72f, 0.12f, 0.14f), kGold, kGold, 2, Top::Buttons);
        // A hem between 1 and 2 runs from 0.14 H below the hip to the knee: 1.4 ends at 0.33 H -
        // 0.4 * 0.11 H = 0.286 H above the ground. The flare widens that edge by 0.02 H on each
        // side.
        t.hem = 1.4f;
        t.flare = 0.02f;
        t.belt = C3(0.15f, 0.1f, 0.08f);
        t.collar = kWhite;
    } else if (part == "BodyKnight") {
        t = MakeTop(C3(0.74f, 0.77f, 0.82f), C3(0.5f, 0.53f, 0.6f), C3(0.2f, 0.38f, 0.85f), 2, Top::Plates);
        t.pads = C3(0.8f, 0.83f, 0.88f);
        t.gloves = C3(0.6f, 0.63f, 0.7f);
        t.cape = C3(0.2f, 0.32f, 0.75f);
    } else if (part == "BodyRobot") {
        t = MakeTop(C3(0.52f, 0.58f, 0.64f), C3(0.22f, 0.25f, 0.3f), C3(0.3f, 0.95f, 1.0f), 2, Top::Panel);
        t.pads = C3(0.42f, 0.47f, 0.52f);
        t.gloves = C3(0.38f, 0.42f, 0.48f);
        t.boxy = true;
    } else if (part == "BodyViking") {
        // Ermine adds no pattern to the chest; it widens the collar and puts dark specks on it, so
        // this decoration needs the collar colour set below to show at all.
        t = MakeTop(C3(0.5f, 0.33f, 0.18f), C3(0.88f, 0.82f, 0.7f), C3(0.88f, 0.82f, 0.7f), 0, Top::Ermine);
        t.collar = C3(0.9f, 0.85f, 0.72f);
        t.belt = C3(0.3f, 0.2f, 0.1f);
        t.pads = C3(0.88f, 0.82f, 0.7f);
    } else if (part == "BodyWizard") {
        t = MakeTop(C3(0.42f, 0.22f, 0.72f), kGold, kGold, 2, Top::Stars);
        t.loose = 0.015f;
        // Hem 3 is the lowest stage, 0.07 H above the ground, which makes the top a robe.
        t.hem = 3.0f;
        t.flare = 0.08f;
        t.belt = C3(0.85f, 0.7f, 0.3f);
    } else if (part == "BodyMummy") {
        t = MakeTop(C3(0.88f, 0.84f, 0.7f), C3(0.7f, 0.66f, 0.52f), C3(0.68f, 0.63f, 0.5f), 2, Top::Wraps);
        t.gloves = C3(0.85f, 0.8f, 0.66f);
    } else if (part == "BodyAlien") {
        t = MakeTop(C3(0.8f, 0.85f, 0.92f), C3(0.3f, 0.72f, 0.42f), C3(0.95f, 0.3f, 0.8f), 2, Top::Emblem);
        t.collar = C3(0.3f, 0.72f, 0.42f);
    } else if (part == "BodySamurai") {
        t = MakeTop(C3(0.72f, 0.1f, 0.15f), C3(0.95f, 0.72f, 0.25f), C3(0.1f, 0.1f, 0.12f), 1, Top::Plates);
        t.pads = C3(0.55f, 0.08f, 0.12f);
        t.hem = 0.9f;
        t.belt = C3(0.1f, 0.1f, 0.12f);
    } else if (part == "BodySkeleton") {
        // The ribs take the wearer's own skin colour, so on the skeleton they match its bones.
        t = MakeTop(C3(0.2f, 0.2f, 0.25f), C3(0.3f, 0.3f, 0.36f), f.skin, 0, Top::Ribs);
    } else if (part == "BodyTee") {
        t = MakeTop(kWhite, C3(0.82f, 0.84f, 0.88f), kWhite, 1);
    } else if (part == "BodyJacket") {
        t = MakeTop(C3(0.88f, 0.2f, 0.22f), kBlack, C3(0.85f, 0.85f, 0.9f), 2, Top::Zipper);
        t.collar = kBlack;
    } else if (part == "BodySuit") {
        t = MakeTop(C3(0.14f, 0.14f, 0.19f), kWhite, C3(0.85f, 0.15f, 0.2f), 2, Top::Tie);
    } else if (part == "BodyArmor") {
        t = MakeTop(C3(0.82f, 0.56f, 0.26f), C3(0.55f, 0.35f, 0.15f), C3(0.95f, 0.8f, 0.4f), 1, Top::Plates);
        t.pads = C3(0.9f, 0.65f, 0.3f);
        t.belt = C3(0.4f, 0.25f, 0.12f);
    } else if (part == "BodyHoodie") {
        t = MakeTop(C3(0.98f, 0.55f, 0.15f), C3(0.85f, 0.42f, 0.1f), kWhite, 2, Top::Zipper);
        t.collar = C3(0.85f, 0.42f, 0.1f);
        t.loose = 0.01f;
    } else if (part == "BodyChef") {
        t = MakeTop(kWhite, C3(0.82f, 0.84f, 0.9f), kBlack, 2, Top::Buttons);
        t.collar = kWhite;
    } else if (part == "BodyHawaii") {
        t = MakeTop(C3(0.1f, 0.72f, 0.75f), C3(0.05f, 0.5f, 0.55f), C3(1.0f, 0.45f, 0.6f), 1, Top::Dots);
    } else if (part == "BodySpace") {
        t = MakeTop(C3(0.95f, 0.95f, 0.98f), C3(0.95f, 0.5f, 0.15f), C3(0.2f, 0.45f, 0.9f), 2, Top::Emblem);
        t.collar = C3(0.6f, 0.63f, 0.7f);
        t.belt = C3(0.6f, 0.63f, 0.7f);
        t.gloves = C3(0.95f, 0.5f, 0.15f);
    } else if (part == "BodyRoyal") {
        t = MakeTop(C3(0.5f, 0.15f, 0.58f), kGold, kGold, 2, Top::Ermine);
        t.cape = C3(0.82f, 0.1f, 0.16f);
        t.collar = C3(0.97f, 0.97f, 0.95f);
        t.belt = kGold;
    } else if (part == "BodyGhost") {
        t = MakeTop(C3(0.95f, 0.97f, 1.0f), C3(0.75f, 0.85f, 1.0f), kNone, 2);
        t.loose = 0.03f;
        t.hem = 3.0f;
        t.flare = 0.1f;
        t.gloves = C3(0.95f, 0.97f, 1.0f);
    } else {
        return false;
    }
    // This has to come after the chain, because each branch overwrites t.
    if (robot) t.boxy = true; // the robot's square chest fits only square clothes
    return true;
}

// Follows the contract of TopFor: a match replaces b as a whole, an unknown name leaves it alone.
// The result depends on the name alone; skin and proportions come in when BuildBottom draws on a
// rig.
bool BottomFor(const std::string& part, const Figure& f, Bottom& b) {
    (void)f;
    if (part == "LegsRunner") {
        b = MakeBottom(C3(0.12f, 0.15f, 0.32f), kWhite, 0.42f, Bottom::SideStripe, Bottom::Sneaker,
                       C3(0.95f, 0.3f, 0.25f));
    } else if (part == "LegsScout") {
        b = MakeBottom(C3(0.76f, 0.66f, 0.45f), C3(0.62f, 0.52f, 0.33f), 0.46f, Bottom::Pockets, Bottom::Boot,
                       C3(0.45f, 0.28f, 0.15f));
        b.sole = C3(0.25f, 0.15f, 0.08f);
    } else if (part == "LegsNinja") {
        b = MakeBottom(C3(0.12f, 0.12f, 0.17f), C3(0.3f, 0.3f, 0.36f), 1.0f, Bottom::Wraps, Bottom::Tabi,
                       C3(0.22f, 0.22f, 0.28f));
        b.loose = 0.01f;
    } else if (part == "LegsPirate") {
        b = MakeBottom(C3(0.92f, 0.9f, 0.82f), C3(0.2f, 0.22f, 0.45f), 0.85f, Bottom::Checks, Bottom::Boot,
                       C3(0.12f, 0.1f, 0.1f));
        b.sole = C3(0.3f, 0.22f, 0.15f);
    } else if (part == "LegsKnight") {
        b = MakeBottom(C3(0.72f, 0.75f, 0.8f), C3(0.86f, 0.89f, 0.93f), 1.0f, Bottom::Plates, Bottom::Armored,
                       C3(0.62f, 0.65f, 0.72f));
        b.sole = C3(0.35f, 0.36f, 0.4f);
    } else if (part == "LegsRobot") {
        b = MakeBottom(C3(0.5f, 0.56f, 0.62f), C3(0.3f, 0.95f, 1.0f), 1.0f, Bottom::Plates, Bottom::Metal,
                       C3(0.38f, 0.42f, 0.48f));
    } else if (part == "LegsViking") {
        b = MakeBottom(C3(0.45f, 0.3f, 0.18f), C3(0.78f, 0.72f, 0.6f), 1.0f, Bottom::Wraps, Bottom::Fur,
                       C3(0.4f, 0.27f, 0.16f));
        b.sole = C3(0.25f, 0.16f, 0.1f);
    } else if (part == "LegsMummy") {
        b = MakeBottom(C3(0.88f, 0.84f, 0.7f), C3(0.68f, 0.63f, 0.5f), 1.0f, Bottom::Wraps, Bottom::Tabi,
                       C3(0.85f, 0.8f, 0.66f));
    } else if (part == "LegsAlien") {
        b = MakeBottom(C3(0.8f, 0.85f, 0.92f), C3(0.3f, 0.72f, 0.42f), 1.0f, Bottom::SideStripe, Bottom::Boot,
                       C3(0.3f, 0.72f, 0.42f));
        b.sole = C3(0.2f, 0.45f, 0.3f);
    } else if (part == "LegsSamurai") {
        // Length 0.94 stops 0.88 * 0.97 = 85 percent down the shin. Looseness is spread 0.4, 0.8
        // and 1.4 times over hip, knee and hem, so the 0.05 set below adds 0.07 H at the bottom.
        b = MakeBottom(C3(0.18f, 0.18f, 0.3f), C3(0.3f, 0.3f, 0.45f), 0.94f, Bottom::None, Bottom::Tabi, kWhite);
        b.loose = 0.05f;
    } else if (part == "LegsSkeleton") {
        // Bare feet are painted in the figure's skin, so the shoe colour given here has no effect.
        b = MakeBottom(C3(0.2f, 0.2f, 0.25f), C3(0.93f, 0.92f, 0.86f), 1.0f, Bottom::Bones, Bottom::Bare, kWhite);
    } else if (part == "LegsShorts") {
        b = MakeBottom(C3(0.9f, 0.2f, 0.25f), kWhite, 0.36f, Bottom::SideStripe, Bottom::Sneaker, kWhite);
        b.sole = C3(0.9f, 0.2f, 0.25f);
    } else if (part == "LegsJeans") {
        b = MakeBottom(C3(0.25f, 0.4f, 0.72f), C3(0.2f, 0.32f, 0.6f), 1.0f, Bottom::None, Bottom::Sneaker, kWhite);
        b.sole = C3(0.2f, 0.2f, 0.25f);
    } else if (part == "LegsCargo") {
        b = MakeBottom(C3(0.45f, 0.5f, 0.3f), C3(0.36f, 0.4f, 0.22f), 1.0f, Bottom::Pockets, Bottom::Boot,
                       C3(0.3f, 0.22f, 0.15f));
        b.loose = 0.01f;
        b.sole = C3(0.15f, 0.12f, 0.1f);
    } else if (part == "LegsTracksuit") {
        b = MakeBottom(C3(0.15f, 0.3f, 0.78f), kWhite, 1.0f, Bottom::SideStripe, Bottom::Sneaker, kBlack);
    } else if (part == "LegsGreaves") {
        b = MakeBottom(C3(0.82f, 0.56f, 0.26f), C3(0.95f, 0.8f, 0.4f), 1.0f, Bottom::Plates, Bottom::Armored,
                       C3(0.7f, 0.45f, 0.2f));
        b.sole = C3(0.4f, 0.25f, 0.12f);
    } else if (part == "LegsStreet") {
        b = MakeBottom(C3(0.45f, 0.47f, 0.53f), C3(0.98f, 0.55f, 0.15f), 0.92f, Bottom::SideStripe, Bottom::Sneaker,
                       C3(0.98f, 0.55f, 0.15f));
    } else if (part == "LegsChef") {
        b = MakeBottom(kWhite, C3(0.15f, 0.15f, 0.18f), 1.0f, Bottom::Checks, Bottom::Sneaker, kBlack);
    } else if (part == "LegsSwim") {
        b = MakeBottom(C3(1.0f, 0.45f, 0.6f), C3(1.0f, 0.9f, 0.3f), 0.28f, Bottom::Flowers, Bottom::Sandal,
                       C3(0.2f, 0.6f, 0.95f));
    } else if (part == "LegsSpace") {
        b = MakeBottom(C3(0.95f, 0.95f, 0.98f), C3(0.95f, 0.5f, 0.15f), 1.0f, Bottom::SideStripe, Bottom::Boot,
                       C3(0.6f, 0.63f, 0.7f));
        b.sole = C3(0.3f, 0.32f, 0.38f);
    } else if (part == "LegsRoyal") {
        b = MakeBottom(C3(0.96f, 0.96f, 0.93f), kGold, 1.0f, Bottom::None, Bottom::Fancy, C3(0.5f, 0.15f, 0.58f));
        b.waist = kGold;
    } else {
        return false;
    }
    return true;
}

} // namespace castgen
