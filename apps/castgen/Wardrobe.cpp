/*
 * Draws bodies and clothes on a Rig, and builds hair and hats as separate rigid meshes. Everything
 * rests on painting order: far limbs come first, then the torso, then near limbs, and within each
 * part the skin comes before the cloth and the cloth before its decoration. Body and garment sizes
 * are multiples of the figure unit H taken from the rig, so they follow each figure's build, while
 * hair and hats use head units and fit through the scaled head bone. Tops are split into a back
 * and a front half so that other layers can be drawn between them. BuildHair and BuildHat look up
 * a design by name and return null when there is none.
 */
#include "Wardrobe.h"

#include "engine/core/Mathf.h"

#include <cmath>

namespace castgen {

namespace {

// The factor is not clamped, so a value above 1 goes past b.
Vector3 Lerp(Vector3 a, Vector3 b, float t) { return a + (b - a) * t; }
float LerpF(float a, float b, float t) { return a + (b - a) * t; }
// Optional garment pieces have no separate flag; an alpha of zero means the piece is absent.
bool Has(Color c) { return c.a > 0.0f; }

// One arm at rest: the bones to attach shapes to, the joints in the figure's space, and the full
// limb widths at shoulder, elbow and wrist.
struct Arm {
    std::string upper, lower, hand;
    Vector3 shoulder, elbow, wrist, palm;
    float w[3];
};
Arm ArmOf(const Rig& r, const std::string& side) {
    const float H = r.fig.H(), lw = r.fig.limbWidth;
    Arm a{"UpperArm." + side, "LowerArm." + side, "Hand." + side, {}, {}, {}, {}, {}};
    a.shoulder = r.at(a.upper);
    a.elbow = r.at(a.lower);
    a.wrist = r.at(a.hand);
    a.palm = a.wrist + Vector3(0.005f * H, -0.01f * H, 0);
    a.w[0] = 0.062f * H * lw;
    a.w[1] = 0.052f * H * lw;
    a.w[2] = 0.046f * H * lw;
    return a;
}

// The leg's counterpart of Arm. Here toe is the middle of the foot shape, and the widths belong to
// hip, knee and ankle.
struct Leg {
    std::string upper, lower, foot;
    Vector3 hip, knee, ankle, toe;
    float w[3];
};
Leg LegOf(const Rig& r, const std::string& side) {
    const float H = r.fig.H(), lw = r.fig.limbWidth;
    Leg l{"UpperLeg." + side, "LowerLeg." + side, "Foot." + side, {}, {}, {}, {}, {}};
    l.hip = r.at(l.upper);
    l.knee = r.at(l.lower);
    l.ankle = r.at(l.foot);
    // The ankle rests at 0.055 H, which puts this point at 0.033 H. A foot with a vertical radius
    // of 0.035 H then just touches the ground, so changes to shoe heights should be checked
    // against this value.
    l.toe = l.ankle + Vector3(0.045f * H, -0.022f * H, 0);
    l.w[0] = 0.085f * H * lw;
    l.w[1] = 0.068f * H * lw;
    l.w[2] = 0.058f * H * lw;
    return l;
}

constexpr float kFar = 0.72f; // colour factor of the far arm and leg

void BareArm(Rig& r, const Arm& a, Color skin) {
    r.Limb({a.upper, a.lower}, a.wrist, {a.w[0], a.w[1], a.w[2]}, skin);
    r.Ellipse(a.hand, a.palm, {0.036f * r.fig.H(), 0.036f * r.fig.H()}, skin);
}

// Adds the features on top of a head that has already been painted. Features are given as offsets
// from the head's centre in head radii, with +x towards the front, so one set of numbers fits
// every head size.
void DrawFace(Rig& r, Color skin) {
    const Figure& f = r.fig;
    const float R = r.headUnit();
    const Vector2 C = Rig::kHeadCentre;
    // Rig::head measures from the head bone, so the centre has to be added to get offsets from the
    // middle of the head.
    auto P = [&](float x, float y) { return r.head({C.x + x, C.y + y}); };
    // Scales the radii by R, because Rig::Ellipse expects lengths in the figure's space. Features
    // have no outline unless asked for, the reverse of the default on Rig.
    auto E = [&](float x, float y, float rx, float ry, Color c, bool outline = false) {
        r.Ellipse("Head", P(x, y), {rx * R, ry * R}, c, outline);
    };
    const Color dark = f.eye, white{0.98f, 0.98f, 1.0f, 1.0f};
    switch (f.face) {
    case Face::Human:
        E(-0.12f, -0.05f, 0.18f, 0.25f, skin, true);                        // ear
        E(-0.12f, -0.05f, 0.08f, 0.13f, Shade(skin, 0.82f));                // ear hollow
        E(0.93f, -0.14f, 0.2f, 0.17f, skin, true);                          // nose
        // The cheek is see-through at alpha 0.45, so an outline disc underneath would shine
        // through it.
        E(0.6f, -0.2f, 0.17f, 0.1f, Color(0.95f, 0.45f, 0.45f, 0.45f));     // cheek
        // Eye, pupil and glint are stacked in this order; the pupil sits a little forward of the
        // white, which makes the figure look ahead.
        E(0.5f, 0.06f, 0.2f, 0.27f, white);                                 // eye
        E(0.57f, 0.04f, 0.12f, 0.17f, dark);                                // pupil
        E(0.62f, 0.11f, 0.04f, 0.05f, white);                               // glint
        r.Band("Head", P(0.33f, 0.38f), P(0.7f, 0.42f), 0.09f * R, f.brow); // brow
        r.Band("Head", P(0.55f, -0.5f), P(0.8f, -0.42f), 0.07f * R, Shade(skin, 0.45f));
        break;
    case Face::Robot:
        E(-0.15f, -0.05f, 0.22f, 0.22f, Shade(skin, 0.75f), true); // ear bolt
        E(-0.15f, -0.05f, 0.09f, 0.09f, Shade(skin, 0.5f));
        // Rig::Poly takes flat points while P returns a Vector3, hence the x and y picked out one
        // by one.
        r.Poly("Head",
               {{P(0.2f, -0.18f).x, P(0.2f, -0.18f).y},
                {P(1.02f, -0.12f).x, P(1.02f, -0.12f).y},
                {P(1.0f, 0.32f).x, P(1.0f, 0.32f).y},
                {P(0.22f, 0.34f).x, P(0.22f, 0.34f).y}},
               Color(0.1f, 0.12f, 0.2f, 1.0f));
        E(0.62f, 0.08f, 0.2f, 0.13f, Color(0.35f, 0.95f, 1.0f, 1.0f)); // the eye's glow
        E(0.66f, 0.1f, 0.07f, 0.05f, white);
        r.Band("Head", P(0.45f, -0.55f), P(0.85f, -0.5f), 0.1f * R, Shade(skin, 0.55f));
        break;
    case Face::Skeleton:
        E(0.52f, 0.02f, 0.26f, 0.3f, Color(0.12f, 0.1f, 0.16f, 1.0f)); // socket
        E(0.56f, 0.0f, 0.08f, 0.09f, Color(0.4f, 0.95f, 1.0f, 1.0f));  // a spark in it
        r.Poly("Head",
               {{P(0.86f, -0.3f).x, P(0.86f, -0.3f).y},
                {P(0.98f, -0.3f).x, P(0.98f, -0.3f).y},
                {P(0.93f, -0.12f).x, P(0.93f, -0.12f).y}},
               Color(0.12f, 0.1f, 0.16f, 1.0f), false);
        r.Band("Head", P(0.42f, -0.62f), P(0.98f, -0.55f), 0.16f * R, white, true); // teeth
        // Three thin dark lines across the white band split it into teeth, so they must follow it.
        for (float x : {0.55f, 0.69f, 0.83f})
            r.Band("Head", P(x, -0.7f), P(x + 0.01f, -0.47f), 0.035f * R, Color(0.3f, 0.28f, 0.3f, 1.0f));
        break;
    case Face::Mummy:
        for (float y : {-0.55f, -0.15f, 0.3f, 0.7f})
            r.Band("Head", P(-0.95f, y - 0.12f), P(1.0f, y + 0.1f), 0.07f * R, Shade(skin, 0.78f));
        // The dark slit is painted over the bandages and the eye over the slit; another order
        // would leave wrapping lines across the eye.
        r.Band("Head", P(0.3f, 0.02f), P(0.85f, 0.08f), 0.2f * R, Color(0.15f, 0.12f, 0.1f, 1.0f));
        E(0.6f, 0.05f, 0.09f, 0.07f, Color(1.0f, 0.85f, 0.25f, 1.0f));
        break;
    case Face::Alien:
        r.Poly("Head",
               {{P(0.25f, 0.2f).x, P(0.25f, 0.2f).y},
                {P(0.55f, -0.18f).x, P(0.55f, -0.18f).y},
                {P(0.95f, -0.02f).x, P(0.95f, -0.02f).y},
                {P(0.85f, 0.32f).x, P(0.85f, 0.32f).y},
                {P(0.5f, 0.42f).x, P(0.5f, 0.42f).y}},
               Color(0.06f, 0.05f, 0.1f, 1.0f));
        E(0.72f, 0.16f, 0.07f, 0.06f, white);
        r.Band("Head", P(0.62f, -0.52f), P(0.82f, -0.5f), 0.06f * R, Shade(skin, 0.45f));
        break;
    case Face::Bot:
        r.Poly("Head",
               {{P(0.3f, -0.1f).x, P(0.3f, -0.1f).y},
                {P(1.05f, -0.05f).x, P(1.05f, -0.05f).y},
                {P(1.03f, 0.3f).x, P(1.03f, 0.3f).y},
                {P(0.32f, 0.32f).x, P(0.32f, 0.32f).y}},
               Color(0.45f, 0.85f, 1.0f, 1.0f));
        r.Band("Head", P(0.4f, 0.22f), P(0.8f, 0.25f), 0.06f * R, Color(0.85f, 0.97f, 1.0f, 1.0f));
        break;
    }
}

} // namespace

// Paints the unclothed figure from back to front: far arm, far leg, torso, near leg, neck, head
// with face, near arm. The near arm comes last so that it passes in front of the torso. Each shape
// hangs on the bone it should move with.
void BuildBareBody(Rig& r) {
    const Figure& f = r.fig;
    const float H = f.H(), bw = f.bodyWidth, hipY = f.hipY(), shoulderY = f.shoulderY();
    const Arm far = ArmOf(r, "L"), nearA = ArmOf(r, "R");
    const Leg farL = LegOf(r, "L"), nearL = LegOf(r, "R");
    // The factor k darkens the whole leg, which is how the far one is told from the near one
    // although both stand in the same place. The base colour covers the top 45 percent of the
    // thigh and is 0.008 H wider than the skin, so no skin shows at its edges.
    auto leg = [&](const Leg& l, float k) {
        const Color skin = Shade(f.skin, k), base = Shade(f.base, k);
        r.Limb({l.upper, l.lower}, l.ankle, {l.w[0], l.w[1], l.w[2]}, skin);
        r.Limb({l.upper}, Lerp(l.hip, l.knee, 0.45f), {l.w[0] + 0.008f * H, l.w[0] * 0.92f + 0.008f * H}, base);
        r.Ellipse(l.foot, l.toe, {0.07f * H, 0.035f * H}, Shade(base, 0.7f));
    };
    BareArm(r, far, Shade(f.skin, kFar));
    leg(farL, kFar);
    if (f.boxy) {
        // A square torso is 0.1 H to each side of the middle at body width 1, against 0.08 H at
        // the chest of the round one. That is why a square figure needs square tops.
        const float x0 = -0.1f * H * bw, x1 = 0.1f * H * bw;
        r.Poly("Chest",
               {{x0, hipY + 0.05f * H},
                {x1, hipY + 0.05f * H},
                {x1 + 0.01f * H, shoulderY - 0.02f * H},
                {x1 - 0.02f * H, shoulderY + 0.02f * H},
                {x0 + 0.02f * H, shoulderY + 0.02f * H},
                {x0 - 0.01f * H, shoulderY - 0.02f * H}},
               f.base);
        r.Poly("Hips",
               {{x0 * 0.9f, hipY - 0.04f * H},
                {x1 * 0.9f, hipY - 0.04f * H},
                {x1 * 0.9f, hipY + 0.07f * H},
                {x0 * 0.9f, hipY + 0.07f * H}},
               Shade(f.base, 0.8f));
    } else {
        // Three bones and four widths, one for each bone and one for the tip, let the round torso
        // bend along the spine. The square chest above is rigid on one bone.
        r.Limb({"Hips", "Spine", "Chest"}, {0.005f * H, shoulderY, 0},
               {0.15f * H * bw, 0.135f * H * bw, 0.16f * H * bw, 0.15f * H * bw}, f.base);
        // Without an outline the pelvis blends into the torso instead of being cut off by a dark
        // line.
        r.Limb({"Hips"}, {0, hipY + 0.07f * H, 0}, {0.155f * H * bw, 0.14f * H * bw}, Shade(f.base, 0.9f), false);
    }
    leg(nearL, 1.0f);
    const Vector3 headBase = r.at("Head");
    r.Limb({"Neck"}, headBase, {0.055f * H, 0.05f * H}, f.skin);
    const float R = r.headUnit();
    // The head is slightly taller than wide. It has to be painted before the face and after the
    // neck, whose upper end it covers.
    r.Ellipse("Head", r.head(Rig::kHeadCentre), {R, R * 1.04f}, f.skin);
    DrawFace(r, f.skin);
    BareArm(r, nearA, f.skin);
}

namespace {

// The margin e makes the sleeve wider than the arm by 0.014 H plus the garment's looseness. Any
// sleeve value other than 1 or 2 draws no sleeve, but the shoulder pad is tested on its own and
// appears with bare arms too.
void Sleeve(Rig& r, const Arm& a, const Top& t, float k) {
    const float H = r.fig.H(), e = 0.014f * H + t.loose * H;
    const Color main = Shade(t.main, k), trim = Shade(t.trim, k);
    if (t.sleeves == 1) {
        r.Limb({a.upper}, Lerp(a.shoulder, a.elbow, 0.72f), {a.w[0] + e, a.w[1] + e}, main);
        // The trim fills the last stretch of the short sleeve, from 60 to 72 percent of the upper
        // arm, and uses the elbow width because it lies near that end.
        r.Band(a.upper, Lerp(a.shoulder, a.elbow, 0.6f), Lerp(a.shoulder, a.elbow, 0.72f), a.w[1] + e, trim);
    } else if (t.sleeves == 2) {
        // Stopping at 86 percent of the forearm leaves a gap before the hand, where the arm
        // painted earlier by ArmWith shows.
        const Vector3 cuff = Lerp(a.elbow, a.wrist, 0.86f);
        r.Limb({a.upper, a.lower}, cuff, {a.w[0] + e, a.w[1] + e, a.w[2] + e + 0.01f * H}, main);
        r.Band(a.lower, Lerp(a.elbow, a.wrist, 0.72f), cuff, a.w[2] + e + 0.012f * H, trim, true);
    }
    if (Has(t.pads))
        r.Ellipse(a.upper, a.shoulder + Vector3(0.0f, -0.012f * H, 0), {0.062f * H, 0.045f * H}, Shade(t.pads, k));
}

void Hand(Rig& r, const Arm& a, const Top& t, float k) {
    const float H = r.fig.H();
    // The hand is painted either in glove colour or in skin, and its radius of 0.038 H is a little
    // larger than the bare hand's 0.036 H, so it covers that one.
    const Color c = Has(t.gloves) ? t.gloves : r.fig.skin;
    r.Ellipse(a.hand, a.palm, {0.038f * H, 0.038f * H}, Shade(c, k));
}

// Paints a dressed arm from the inside out: skin, glove, sleeve with pad, hand. The skin is
// repainted even under a long sleeve, so the gap at the wrist is filled.
void ArmWith(Rig& r, const Arm& a, const Top& t, float k) {
    const Color skin = Shade(r.fig.skin, k);
    r.Limb({a.upper, a.lower}, a.wrist, {a.w[0], a.w[1], a.w[2]}, skin);
    // With long sleeves the forearm is already hidden, so the glove's shaft is drawn for shorter
    // ones only. Its margin of 0.004 is an absolute length and does not grow with the figure.
    if (Has(t.gloves) && t.sleeves < 2)
        r.Limb({a.lower}, a.wrist, {a.w[1] + 0.004f, a.w[2] + 0.004f}, Shade(t.gloves, k), false);
    Sleeve(r, a, t, k);
    Hand(r, a, t, k);
}

} // namespace

// The half of a top that lies behind the torso. It must be drawn before BuildTopFront, and the
// cape before the far arm, or the cape would cover that arm.
void BuildTopBack(Rig& r, const Top& t) {
    const Figure& f = r.fig;
    const float H = f.H(), hipY = f.hipY(), shoulderY = f.shoulderY();
    if (Has(t.cape))
        r.Poly("Chest",
               {{0.02f * H, shoulderY + 0.03f * H},
                {-0.1f * H, shoulderY + 0.01f * H},
                {-0.24f * H, hipY - 0.3f * H},
                {-0.1f * H, hipY - 0.33f * H},
                {0.03f * H, hipY - 0.28f * H}},
               t.cape);
    ArmWith(r, ArmOf(r, "L"), t, kFar);
}

// Draws the skirt, torso, decoration, belt, collar and near arm, in that order. The arm comes last
// because it hangs in front of everything else on the top. BuildTopBack has to run earlier for the
// far arm and cape.
void BuildTopFront(Rig& r, const Top& t) {
    const Figure& f = r.fig;
    const float H = f.H(), bw = f.bodyWidth, hipY = f.hipY(), shoulderY = f.shoulderY();
    const float e = 0.016f * H + t.loose * H;
    // Half the width of the round torso at the chest: its full width is 0.16 H times the body
    // width plus e. Decorations are placed as fractions of this value, so they stay within the
    // cloth on wide and narrow figures.
    const float half = 0.08f * H * bw + e * 0.5f;
    // Either knee would do, since both legs rest at the same place.
    const float kneeY = r.at("LowerLeg.R").y;
    if (t.hem > 0.0f) {
        // The hem scale has three stages that meet at their ends: 1 is 0.14 H below the hip, 2 is
        // the knee and 3 is 0.07 H above the ground. With the hip at 0.47 H and the knee at 0.22
        // H, a hem of 0.9 ends at 0.344 H and 1.4 at 0.286 H. Values above 3 would go on
        // downwards.
        const float endY = t.hem <= 1.0f   ? LerpF(hipY, hipY - 0.14f * H, t.hem)
                           : t.hem <= 2.0f ? LerpF(hipY - 0.14f * H, kneeY, t.hem - 1.0f)
                                           : LerpF(kneeY, 0.07f * H, t.hem - 2.0f);
        const float fl = t.flare * H;
        // The skirt is painted before the torso, which hides its upper edge at 0.06 H above the
        // hip. It hangs on the hip bone alone, so it does not follow the legs. The two middle
        // points sit lower than the corners and give the edge a slight curve.
        r.Poly("Hips",
               {{-half, hipY + 0.06f * H},
                {half, hipY + 0.06f * H},
                {half + fl, endY + 0.01f * H},
                {half * 0.3f + fl * 0.3f, endY - 0.015f * H},
                {-half * 0.3f - fl * 0.3f, endY - 0.015f * H},
                {-half - fl, endY + 0.01f * H}},
               Shade(t.main, 0.92f));
        // The trim lies a little above the corners, where the skirt is slightly narrower, hence 95
        // percent of the flare.
        r.Band("Hips", {-half - fl * 0.95f, endY + 0.025f * H, 0}, {half + fl * 0.95f, endY + 0.025f * H, 0},
               0.025f * H, t.trim);
    }
    if (t.boxy) {
        // Works out to 0.1 H times the body width plus half of e, so the square top stands half of
        // e outside the square bare chest on either side.
        const float x0 = -half - 0.02f * H, x1 = half + 0.02f * H;
        r.Poly("Chest",
               {{x0, hipY + 0.03f * H},
                {x1, hipY + 0.03f * H},
                {x1 + 0.01f * H, shoulderY - 0.03f * H},
                {x1 - 0.03f * H, shoulderY + 0.03f * H},
                {x0 + 0.03f * H, shoulderY + 0.03f * H},
                {x0 - 0.01f * H, shoulderY - 0.03f * H}},
               t.main);
    } else {
        // Uses the same bones and base widths as the bare torso, each widened by e, so cloth and
        // body bend together.
        r.Limb({"Hips", "Spine", "Chest"}, {0.005f * H, shoulderY + 0.005f * H, 0},
               {0.15f * H * bw + e, 0.135f * H * bw + e, 0.16f * H * bw + e, 0.15f * H * bw + e}, t.main);
    }
    const float chestY = shoulderY - 0.1f * H;
    // The patterns are painted over the torso and under the belt, collar and near arm. Positive x
    // is the front, so details such as buttons and zip sit at positive fractions of half.
    switch (t.deco) {
    case Top::None:
        break;
    case Top::Stripe:
        r.Band("Chest", {-half, chestY, 0}, {half, chestY + 0.004f * H, 0}, 0.045f * H, t.accent);
        r.Band("Spine", {-half, hipY + 0.09f * H, 0}, {half, hipY + 0.092f * H, 0}, 0.02f * H, t.accent);
        break;
    case Top::Buttons:
        r.Band("Chest", {half * 0.55f, hipY + 0.02f * H, 0}, {half * 0.62f, shoulderY - 0.02f * H, 0}, 0.012f * H,
               Shade(t.main, 0.75f));
        for (float y : {0.05f, 0.12f, 0.19f, 0.26f})
            r.Ellipse("Chest", {half * 0.72f, hipY + y * H, 0}, {0.014f * H, 0.014f * H}, t.accent, false);
        break;
    case Top::Emblem:
        r.Ellipse("Chest", {0.015f * H, chestY, 0}, {0.05f * H, 0.05f * H}, t.accent);
        r.Ellipse("Chest", {0.015f * H, chestY, 0}, {0.026f * H, 0.026f * H}, t.trim, false);
        break;
    case Top::Zipper:
        r.Band("Chest", {half * 0.6f, hipY + 0.01f * H, 0}, {half * 0.66f, shoulderY - 0.01f * H, 0}, 0.014f * H,
               t.accent);
        r.Band("Chest", {-half * 0.2f, chestY - 0.02f * H, 0}, {half * 0.3f, chestY - 0.02f * H, 0}, 0.02f * H,
               Shade(t.main, 0.8f));
        break;
    case Top::Dots:
        // Each pair holds x as a fraction of half and y as a multiple of H above the hip, so the
        // dots spread with the body's width and height.
        for (auto [x, y] : {std::pair{-0.5f, 0.06f}, {0.3f, 0.1f}, {-0.1f, 0.17f}, {0.55f, 0.22f}, {-0.45f, 0.25f}}) {
            r.Ellipse("Chest", {half * x, hipY + y * H, 0}, {0.024f * H, 0.024f * H}, t.accent, false);
            r.Ellipse("Chest", {half * x, hipY + y * H, 0}, {0.009f * H, 0.009f * H}, t.trim, false);
        }
        break;
    case Top::Ribs:
        r.Band("Chest", {0.0f, hipY + 0.05f * H, 0}, {0.01f * H, shoulderY - 0.01f * H, 0}, 0.025f * H, t.accent);
        // Each rib starts 0.03 H lower at the back than it ends at the front, which gives the
        // slant.
        for (float y : {0.1f, 0.155f, 0.21f, 0.265f})
            r.Band("Chest", {-half * 0.85f, hipY + (y - 0.03f) * H, 0}, {half * 0.9f, hipY + y * H, 0}, 0.022f * H,
                   t.accent);
        break;
    case Top::Wraps:
        // Each turn rises 0.04 H from back to front and the next begins 0.07 H higher, so the
        // strips stay parallel and do not meet.
        for (float y : {0.0f, 0.07f, 0.14f, 0.21f, 0.28f})
            r.Band("Chest", {-half, hipY + y * H, 0}, {half, hipY + (y + 0.04f) * H, 0}, 0.016f * H, t.accent);
        break;
    case Top::Panel:
        r.Poly("Chest",
               {{-half * 0.4f, chestY - 0.05f * H},
                {half * 0.8f, chestY - 0.05f * H},
                {half * 0.8f, chestY + 0.04f * H},
                {-half * 0.4f, chestY + 0.04f * H}},
               t.trim);
        {
            // The counter moves each lamp 0.35 of half further forward: -0.15, 0.2 and 0.55, all
            // inside the panel, which runs from -0.4 to 0.8.
            int i = 0;
            for (Color c : {t.accent, Color(1.0f, 0.8f, 0.2f, 1.0f), Color(1.0f, 0.35f, 0.35f, 1.0f)})
                r.Ellipse("Chest", {half * (-0.15f + 0.35f * i++), chestY, 0}, {0.016f * H, 0.016f * H}, c, false);
        }
        break;
    case Top::Plates:
        for (float y : {0.04f, 0.11f, 0.18f, 0.25f})
            r.Band("Chest", {-half, hipY + y * H, 0}, {half, hipY + y * H, 0}, 0.01f * H, t.trim);
        r.Ellipse("Chest", {0.015f * H, chestY + 0.01f * H, 0}, {0.04f * H, 0.045f * H}, t.accent);
        break;
    case Top::Tie:
        // The shirt front is a triangle in the trim colour, without an outline; the tie is painted
        // over it in the accent colour.
        r.Poly("Chest",
               {{-half * 0.1f, shoulderY + 0.01f * H},
                {half, shoulderY + 0.01f * H},
                {half * 0.45f, shoulderY - 0.1f * H}},
               t.trim, false);
        r.Poly("Chest",
               {{half * 0.42f, shoulderY - 0.005f * H},
                {half * 0.62f, shoulderY - 0.005f * H},
                {half * 0.7f, hipY + 0.1f * H},
                {half * 0.52f, hipY + 0.07f * H},
                {half * 0.35f, hipY + 0.1f * H}},
               t.accent);
        break;
    case Top::Sash:
        r.Band("Chest", {-half, shoulderY - 0.01f * H, 0}, {half, hipY + 0.05f * H, 0}, 0.04f * H, t.accent, true);
        break;
    case Top::Stars:
        for (auto [x, y] : {std::pair{0.4f, 0.2f}, {-0.4f, 0.1f}, {0.1f, -0.05f}, {0.5f, -0.2f}}) {
            const Vector2 c{half * x, hipY + y * H};
            std::vector<Vector2> star;
            // Ten corners in steps of 36 degrees, starting straight up, alternate between an outer
            // radius of 0.028 H and an inner one of 0.012 H, which gives five points.
            for (int i = 0; i < 10; ++i) {
                const float a = engine::Mathf::PI * (0.5f + i * 0.2f), rr = (i % 2 ? 0.012f : 0.028f) * H;
                star.push_back(c + Vector2(std::cos(a), std::sin(a)) * rr);
            }
            // Stars below the hip belong to the skirt, so they hang on the hip bone and move with
            // it. The lowest lies 0.2 H below the hip and therefore counts on a long hem.
            r.Poly(y < 0 ? "Hips" : "Chest", star, t.accent, false);
        }
        break;
    case Top::Ermine:
        // Handled further down, where this value changes the collar.
        break;
    }
    if (Has(t.belt)) {
        // The belt reaches 0.004 H past the cloth on each side, so it looks wrapped around it. Its
        // buckle has a fixed colour and sits towards the front.
        r.Band("Hips", {-half - 0.004f * H, hipY + 0.025f * H, 0}, {half + 0.004f * H, hipY + 0.025f * H, 0},
               0.035f * H, t.belt, true);
        r.Poly("Hips",
               {{half * 0.45f, hipY + 0.008f * H},
                {half * 0.85f, hipY + 0.008f * H},
                {half * 0.85f, hipY + 0.042f * H},
                {half * 0.45f, hipY + 0.042f * H}},
               Color(0.95f, 0.78f, 0.25f, 1.0f));
    }
    if (Has(t.collar)) {
        // Fur nearly doubles the collar's width, from 0.035 H to 0.065 H, which makes room for
        // three dark specks. With no collar colour neither collar nor specks are drawn.
        const bool fur = t.deco == Top::Ermine;
        r.Band("Chest", {-half * 0.9f, shoulderY - 0.005f * H, 0}, {half * 0.75f, shoulderY + 0.01f * H, 0},
               (fur ? 0.065f : 0.035f) * H, t.collar, true);
        if (fur)
            for (float x : {-0.5f, 0.0f, 0.45f})
                r.Ellipse("Chest", {half * x, shoulderY, 0}, {0.008f * H, 0.012f * H}, kOutline, false);
    }
    ArmWith(r, ArmOf(r, "R"), t, 1.0f);
}

// Draws the far leg with its shoe, then the pelvis and waistband, then the near leg with its shoe.
// The pelvis in between hides the top of the far trouser leg and is itself overlapped by the near
// one.
void BuildBottom(Rig& r, const Bottom& b) {
    const Figure& f = r.fig;
    const float H = f.H(), bw = f.bodyWidth, hipY = f.hipY();
    const float e = 0.016f * H;
    // Paints one shoe around the foot's middle point. It runs after the trouser leg, so a boot
    // shaft covers the hem. The factor k darkens the far foot as it does the leg.
    auto shoe = [&](const Leg& l, float k) {
        const Color c = Shade(b.shoeColor, k), sole = Shade(b.sole, k), skin = Shade(f.skin, k);
        const Vector3 toe = l.toe;
        switch (b.shoe) {
        case Bottom::Sneaker:
            // The upper is shifted slightly up and forward; the sole is a flat band painted over
            // its lower edge.
            r.Ellipse(l.foot, toe + Vector3(0.004f * H, 0.003f * H, 0), {0.078f * H, 0.04f * H}, c);
            r.Band(l.foot, toe + Vector3(-0.07f * H, -0.03f * H, 0), toe + Vector3(0.08f * H, -0.03f * H, 0), 0.02f * H,
                   sole, true);
            r.Ellipse(l.foot, toe + Vector3(0.01f * H, 0.022f * H, 0), {0.016f * H, 0.01f * H}, sole, false);
            break;
        case Bottom::Boot:
        case Bottom::Fur:
        case Bottom::Armored:
            // The shaft is tied to the lower leg and the foot part to the foot bone, so the boot
            // can bend at the ankle. It begins 55 percent down the shin, or 45 percent for the fur
            // boot.
            r.Band(l.lower, Lerp(l.knee, l.ankle, b.shoe == Bottom::Fur ? 0.45f : 0.55f), l.ankle, l.w[2] + 0.024f * H,
                   c, true);
            r.Ellipse(l.foot, toe, {0.078f * H, 0.042f * H}, c);
            r.Band(l.foot, toe + Vector3(-0.07f * H, -0.034f * H, 0), toe + Vector3(0.078f * H, -0.034f * H, 0),
                   0.016f * H, sole, true);
            // Two overlapping fur rolls are placed at 42 and 50 percent of the shin, over the
            // upper edge of the shaft.
            if (b.shoe == Bottom::Fur)
                for (float t : {0.42f, 0.5f})
                    r.Ellipse(l.lower, Lerp(l.knee, l.ankle, t), {l.w[2] * 0.75f + 0.01f * H, 0.03f * H},
                              Shade(Color(0.9f, 0.86f, 0.78f, 1.0f), k), true);
            // The knee guard is slightly larger than the one of the Plates decoration and is
            // painted later, so it covers that one when both are used.
            if (b.shoe == Bottom::Armored) r.Ellipse(l.lower, l.knee, {0.05f * H, 0.045f * H}, Shade(b.accent, k));
            break;
        case Bottom::Bare:
            r.Ellipse(l.foot, toe, {0.068f * H, 0.034f * H}, skin);
            break;
        // The foot is painted in skin first. The strip under it and the strap both take the shoe
        // colour; the separate sole colour is not used for this shoe.
        case Bottom::Sandal:
            r.Ellipse(l.foot, toe, {0.068f * H, 0.034f * H}, skin);
            r.Band(l.foot, toe + Vector3(-0.07f * H, -0.03f * H, 0), toe + Vector3(0.075f * H, -0.03f * H, 0),
                   0.014f * H, c, true);
            r.Band(l.foot, toe + Vector3(0.0f, -0.03f * H, 0), toe + Vector3(0.02f * H, 0.025f * H, 0), 0.014f * H, c);
            break;
        case Bottom::Tabi:
            r.Ellipse(l.foot, toe, {0.072f * H, 0.038f * H}, c);
            r.Band(l.foot, toe + Vector3(0.035f * H, -0.01f * H, 0), toe + Vector3(0.06f * H, 0.02f * H, 0), 0.008f * H,
                   Shade(c, 0.6f));
            break;
        case Bottom::Fancy:
            r.Poly(l.foot,
                   {{toe.x - 0.07f * H, toe.y - 0.035f * H},
                    {toe.x + 0.1f * H, toe.y - 0.035f * H},
                    {toe.x + 0.04f * H, toe.y + 0.03f * H},
                    {toe.x - 0.06f * H, toe.y + 0.035f * H}},
                   c);
            r.Ellipse(l.foot, toe + Vector3(0.01f * H, 0.005f * H, 0), {0.018f * H, 0.014f * H},
                      Shade(Color(1.0f, 0.82f, 0.25f, 1.0f), k), false);
            break;
        case Bottom::Metal:
            r.Poly(l.foot,
                   {{toe.x - 0.075f * H, toe.y - 0.04f * H},
                    {toe.x + 0.085f * H, toe.y - 0.04f * H},
                    {toe.x + 0.07f * H, toe.y + 0.03f * H},
                    {toe.x - 0.06f * H, toe.y + 0.04f * H}},
                   c);
            // The metal foot takes its lower strip from the trousers' accent colour and not from
            // the sole colour.
            r.Band(l.foot, toe + Vector3(-0.07f * H, -0.03f * H, 0), toe + Vector3(0.08f * H, -0.03f * H, 0),
                   0.012f * H, Shade(b.accent, k));
            break;
        }
    };
    auto leg = [&](const Leg& l, float k) {
        const Color main = Shade(b.main, k), accent = Shade(b.accent, k);
        const float len = b.length;
        // A shorter garment leaves part of the leg open, so the skin goes underneath first. At
        // full length the trousers and shoe cover it and the step is left out.
        if (len < 1.0f) r.Limb({l.upper, l.lower}, l.ankle, {l.w[0], l.w[1], l.w[2]}, Shade(f.skin, k));
        std::vector<std::string> chain;
        Vector3 tip;
        std::vector<float> w;
        const float wide = b.loose * H;
        // Up to the knee the garment needs the upper leg bone alone. Length 0.42 gives t = 0.84,
        // so the hem lies 84 percent down the thigh and its width is taken from the same point
        // between hip and knee width.
        if (len <= 0.5f) {
            const float t = len / 0.5f;
            chain = {l.upper};
            tip = Lerp(l.hip, l.knee, t);
            w = {l.w[0] + e + wide * 0.5f, LerpF(l.w[0], l.w[1], t) + e + wide};
        } else {
            // Below the knee a second bone lets the cloth bend. Length 0.85 gives t = 0.7 and a
            // hem 0.7 * 0.97 = 68 percent down the shin. The factor 0.97 keeps even full-length
            // trousers just short of the ankle.
            const float t = (len - 0.5f) / 0.5f;
            chain = {l.upper, l.lower};
            tip = Lerp(l.knee, l.ankle, t * 0.97f);
            // Looseness grows from 0.4 at the hip to 1.4 at the hem, so wide trousers open
            // downwards while the hip stays close to the body.
            w = {l.w[0] + e + wide * 0.4f, l.w[1] + e + wide * 0.8f, LerpF(l.w[1], l.w[2], t) + e + wide * 1.4f};
        }
        r.Limb(chain, tip, w, main);
        // Patterns on the thigh end here, so they do not run past the hem of shorts onto the skin.
        // The lower leg has patterns of its own, mostly behind a test for a length above 0.5.
        const Vector3 upperEnd = len <= 0.5f ? tip : l.knee;
        switch (b.deco) {
        case Bottom::None:
            break;
        case Bottom::SideStripe:
            r.Band(l.upper, l.hip, upperEnd, 0.02f * H, accent);
            if (len > 0.5f) r.Band(l.lower, l.knee, tip, 0.02f * H, accent);
            break;
        case Bottom::Checks:
            // Runs at 0.15, 0.4, 0.65 and 0.9. Each check is 0.1 long, so the last one ends
            // exactly at the end of the segment, and its width is that of the leg, so it spans the
            // cloth from side to side.
            for (float t = 0.15f; t < 0.95f; t += 0.25f) {
                r.Band(l.upper, Lerp(l.hip, upperEnd, t), Lerp(l.hip, upperEnd, t + 0.1f), w[0], accent);
                if (len > 0.5f) r.Band(l.lower, Lerp(l.knee, tip, t), Lerp(l.knee, tip, t + 0.1f), w[1], accent);
            }
            break;
        case Bottom::Pockets:
            // Placed from the hip joint and not from the hem: the pocket ends 0.17 H below the
            // hip, while the knee is 0.23 H below it, so the garment has to cover at least about
            // three quarters of the thigh.
            r.Poly(l.upper,
                   {{l.hip.x - 0.03f * H, l.hip.y - 0.1f * H},
                    {l.hip.x + 0.04f * H, l.hip.y - 0.1f * H},
                    {l.hip.x + 0.04f * H, l.hip.y - 0.17f * H},
                    {l.hip.x - 0.03f * H, l.hip.y - 0.17f * H}},
                   accent);
            break;
        case Bottom::Wraps:
            // Five strips at 0.1, 0.3, 0.5, 0.7 and 0.9. The ends are moved half a leg width back
            // and forward along x, which makes each strip cross the leg at a slant; this works
            // because the legs stand upright at rest.
            for (float t = 0.1f; t < 0.95f; t += 0.2f) {
                r.Band(l.upper, Lerp(l.hip, upperEnd, t) + Vector3(-w[0] * 0.5f, 0, 0),
                       Lerp(l.hip, upperEnd, t + 0.08f) + Vector3(w[0] * 0.5f, 0, 0), 0.012f * H, accent);
                if (len > 0.5f)
                    r.Band(l.lower, Lerp(l.knee, tip, t) + Vector3(-w[1] * 0.5f, 0, 0),
                           Lerp(l.knee, tip, t + 0.08f) + Vector3(w[1] * 0.5f, 0, 0), 0.012f * H, accent);
            }
            break;
        case Bottom::Bones:
            // The bones are measured from the joints and not from the hem, so this pattern is
            // meant for full-length legs. The round joint is painted last, over the gap between
            // the two shafts at the knee.
            r.Band(l.upper, Lerp(l.hip, l.knee, 0.12f), Lerp(l.hip, l.knee, 0.88f), 0.024f * H, accent);
            r.Band(l.lower, Lerp(l.knee, l.ankle, 0.12f), Lerp(l.knee, l.ankle, 0.85f), 0.02f * H, accent);
            r.Ellipse(l.lower, l.knee, {0.024f * H, 0.024f * H}, accent, false);
            break;
        case Bottom::Plates:
            r.Ellipse(l.lower, l.knee, {0.048f * H, 0.042f * H}, accent);
            // A very short band as wide as the leg reads as a dark seam across the thigh plate.
            r.Band(l.upper, Lerp(l.hip, l.knee, 0.35f), Lerp(l.hip, l.knee, 0.4f), w[0], Shade(main, 0.75f));
            break;
        case Bottom::Flowers:
            for (float t : {0.3f, 0.7f})
                r.Ellipse(l.upper, Lerp(l.hip, upperEnd, t), {0.02f * H, 0.02f * H}, accent, false);
            break;
        }
        shoe(l, k);
    };
    leg(LegOf(r, "L"), kFar);
    // Slightly wider than the pelvis of the bare body, 0.16 H against 0.155 H plus the margin e,
    // so that one is covered.
    r.Limb({"Hips"}, {0, hipY + 0.075f * H, 0}, {0.16f * H * bw + e, 0.145f * H * bw + e}, b.main);
    if (Has(b.waist))
        r.Band("Hips", {-0.085f * H * bw - e * 0.5f, hipY + 0.06f * H, 0},
               {0.085f * H * bw + e * 0.5f, hipY + 0.06f * H, 0}, 0.025f * H, b.waist);
    leg(LegOf(r, "R"), 1.0f);
}

// ---------------- hair and hats, in head units: centre (0.08, 0.85), radius 1 (1.04 tall) -----------------

namespace {

const Vector2 C = Rig::kHeadCentre;

// Returns n + 1 points with both end angles included, in degrees counted from the front. If a1 is
// smaller than a0 the points run the other way round, which the hood uses to trace an inner edge
// backwards. A full turn repeats the first point at the end.
std::vector<Vector2> Arc(Vector2 c, float rx, float ry, float a0, float a1, int n = 24) {
    std::vector<Vector2> out;
    for (int i = 0; i <= n; ++i) {
        const float a = (a0 + (a1 - a0) * i / n) * engine::Mathf::Deg2Rad;
        out.push_back(c + Vector2(std::cos(a) * rx, std::sin(a) * ry));
    }
    return out;
}

// The crown of hair or a cap: an arc over the head closed along its chord.
void Dome(Model& m, Color col, float r = 1.1f, float a0 = 8.0f, float a1 = 196.0f, Vector2 shift = {-0.04f, 0.05f}) {
    // With the default angles the arc starts near the front of the head and ends 16 degrees below
    // the horizontal at the back. The straight closing line between those ends forms the hairline.
    m.Poly(Arc(C + shift, r, r * 1.02f, a0, a1), col);
}

// Offsets from the head's centre in head units, as in DrawFace, but without scaling to the figure:
// the mesh stays in head units.
Vector2 P(float x, float y) { return C + Vector2(x, y); }

void Spike(Model& m, Vector2 base0, Vector2 base1, Vector2 tip, Color col, bool outline = true) {
    // The two base points may come in either order, since Model::Poly corrects the winding.
    m.Poly({base0, base1, tip}, col, outline);
}

void Ball(Model& m, Vector2 c, float r, Color col, Color glow) {
    m.Ellipse(c, {r, r}, col);
    // The highlight sits up and to the back, at 0.3 of the radius each way, and stays inside the
    // ball: 0.42 + 0.35 is below 1.
    m.Ellipse(c + Vector2(-r * 0.3f, r * 0.3f), {r * 0.35f, r * 0.35f}, glow, false);
}

} // namespace

// Each branch paints one design from back to front, so pieces that hang behind the head come
// before the dome, which hides their roots. The result is a rigid mesh in head units that does not
// depend on a figure. An unknown name gives null.
std::shared_ptr<engine::Mesh> BuildHair(const std::string& name) {
    Model m;
    const Color white{0.97f, 0.97f, 0.97f, 1.0f};
    if (name == "Hair00") { // the runner's brown mop
        const Color c{0.42f, 0.26f, 0.14f, 1.0f};
        Dome(m, c);
        Spike(m, P(-0.3f, 0.95f), P(0.3f, 1.05f), P(-0.05f, 1.45f), c);
        Spike(m, P(0.2f, 0.95f), P(0.8f, 0.7f), P(0.75f, 1.25f), c);
        Spike(m, P(-0.9f, 0.5f), P(-0.5f, 0.9f), P(-1.3f, 0.85f), c);
        m.Poly({P(0.45f, 0.78f), P(1.05f, 0.42f), P(0.85f, 0.28f)}, c);
    } else if (name == "Hair01") { // the scout's ginger ponytail
        const Color c{0.88f, 0.52f, 0.18f, 1.0f};
        // The ponytail is painted before the dome, so its thick root disappears under the crown;
        // the hair tie comes after both.
        m.Curve({P(-0.7f, 0.6f), P(-1.35f, 0.3f), P(-1.5f, -0.4f)}, {0.5f, 0.42f, 0.12f}, c);
        Dome(m, c);
        m.Ellipse(P(-0.78f, 0.55f), {0.16f, 0.16f}, Color(0.2f, 0.65f, 0.35f, 1.0f));
        m.Poly({P(0.3f, 0.9f), P(1.05f, 0.45f), P(0.75f, 0.95f)}, c);
    } else if (name == "Hair02") { // the ninja's hood and mask
        const Color c{0.12f, 0.12f, 0.16f, 1.0f}, red{0.85f, 0.15f, 0.18f, 1.0f};
        m.Curve({P(-0.8f, 0.45f), P(-1.5f, 0.55f), P(-2.0f, 0.25f)}, {0.22f, 0.2f, 0.1f}, red);
        m.Curve({P(-0.8f, 0.4f), P(-1.4f, 0.15f), P(-1.8f, -0.2f)}, {0.2f, 0.18f, 0.08f}, red);
        // This arc reaches much further down the back than the default dome and closes the hood
        // behind the head.
        Dome(m, c, 1.1f, -8.0f, 230.0f, {-0.02f, 0.02f});
        // The mask's upper edge lies near -0.15 below the eye, just under the lowest point of the
        // pupil at -0.13, so the gaze stays free. The headband follows last and covers the join
        // with the hood.
        m.Poly({P(0.15f, -0.18f), P(1.14f, -0.12f), P(1.06f, -0.72f), P(0.5f, -1.02f), P(-0.1f, -0.7f)}, c);
        m.Curve({P(-0.95f, 0.35f), P(0.2f, 0.42f), P(1.1f, 0.38f)}, {0.22f, 0.22f, 0.2f}, red);
    } else if (name == "Hair03") { // the pirate's dark locks and moustache
        const Color c{0.18f, 0.11f, 0.08f, 1.0f};
        m.Poly({P(-0.6f, 0.9f), P(-1.15f, 0.4f), P(-1.2f, -0.75f), P(-0.7f, -0.6f), P(-0.35f, 0.2f)}, c);
        Dome(m, c);
        m.Curve({P(0.6f, -0.4f), P(0.95f, -0.32f), P(1.2f, -0.5f)}, {0.12f, 0.18f, 0.06f}, c);
    } else if (name == "Hair04") { // the knight's short golden crop
        const Color c{0.95f, 0.78f, 0.32f, 1.0f};
        Dome(m, c, 1.08f);
        m.Curve({P(-0.4f, 1.05f), P(0.4f, 1.1f), P(1.0f, 0.6f)}, {0.35f, 0.35f, 0.12f}, c);
    } else if (name == "Hair05") { // the robot's antenna
        const Color steel{0.62f, 0.68f, 0.75f, 1.0f}, glow{0.3f, 0.95f, 1.0f, 1.0f};
        Dome(m, steel, 1.04f, 25.0f, 160.0f, {0.0f, 0.04f});
        m.Stroke(P(-0.1f, 1.0f), P(-0.2f, 1.7f), 0.12f, 0.08f, steel);
        Ball(m, P(-0.2f, 1.78f), 0.2f, glow, white);
    } else if (name == "Hair06") { // the viking's braided red beard and mane
        const Color c{0.9f, 0.42f, 0.14f, 1.0f};
        m.Poly({P(-0.55f, 0.9f), P(-1.2f, 0.3f), P(-1.1f, -0.6f), P(-0.6f, -0.3f), P(-0.3f, 0.3f)}, c);
        Dome(m, c);
        // The beard is painted after the dome because it belongs in front of the face. Its braid
        // and bead follow, and the moustache comes last to cover the beard's upper edge.
        m.Poly({P(-0.05f, 0.15f), P(0.3f, -0.15f), P(1.12f, -0.25f), P(1.05f, -0.75f), P(0.65f, -1.2f), P(0.2f, -1.05f),
                P(-0.1f, -0.5f)},
               c);
        m.Curve({P(0.55f, -0.95f), P(0.5f, -1.4f), P(0.4f, -1.8f)}, {0.22f, 0.18f, 0.12f}, Shade(c, 0.9f));
        m.Ellipse(P(0.42f, -1.6f), {0.1f, 0.07f}, Color(0.85f, 0.8f, 0.7f, 1.0f));
        // Shade does not clamp, so a factor above 1 brightens: the red channel becomes 0.9 * 1.1 =
        // 0.99, just under full.
        m.Curve({P(0.55f, -0.35f), P(0.95f, -0.28f), P(1.25f, -0.45f)}, {0.14f, 0.18f, 0.08f}, Shade(c, 1.1f));
    } else if (name == "Hair07") { // the wizard's white mane and long beard
        const Color c{0.93f, 0.93f, 0.96f, 1.0f};
        m.Poly({P(-0.55f, 0.9f), P(-1.2f, 0.3f), P(-1.25f, -1.0f), P(-0.7f, -0.8f), P(-0.3f, 0.3f)}, c);
        Dome(m, c);
        m.Poly({P(0.0f, 0.1f), P(0.35f, -0.2f), P(1.12f, -0.25f), P(1.0f, -0.9f), P(0.55f, -2.3f), P(0.2f, -1.0f),
                P(-0.1f, -0.4f)},
               c);
        m.Curve({P(0.55f, -0.35f), P(0.95f, -0.28f), P(1.25f, -0.5f)}, {0.14f, 0.2f, 0.08f}, c);
    } else if (name == "Hair08") { // the mummy's loose bandage
        const Color c{0.92f, 0.88f, 0.74f, 1.0f};
        m.Curve({P(-0.7f, 0.9f), P(-1.4f, 0.75f), P(-1.9f, 1.05f), P(-2.5f, 0.8f)}, {0.3f, 0.28f, 0.26f, 0.2f}, c);
        m.Curve({P(-0.9f, 0.7f), P(-0.1f, 1.05f), P(0.9f, 0.72f)}, {0.28f, 0.3f, 0.26f}, c);
    } else if (name == "Hair09") { // the alien's antennae
        const Color c{0.55f, 0.25f, 0.85f, 1.0f}, tip{1.0f, 0.55f, 0.95f, 1.0f};
        m.Curve({P(-0.3f, 0.9f), P(-0.6f, 1.5f), P(-1.0f, 1.8f)}, {0.14f, 0.11f, 0.08f}, c);
        m.Curve({P(0.3f, 0.95f), P(0.55f, 1.55f), P(0.85f, 1.9f)}, {0.14f, 0.11f, 0.08f}, c);
        Ball(m, P(-1.0f, 1.85f), 0.2f, tip, white);
        Ball(m, P(0.88f, 1.95f), 0.2f, tip, white);
    } else if (name == "Hair10") { // the samurai's topknot
        const Color c{0.08f, 0.08f, 0.1f, 1.0f};
        Dome(m, c, 1.08f, 10.0f, 200.0f);
        m.Curve({P(-0.35f, 0.95f), P(0.05f, 1.35f), P(0.5f, 1.25f)}, {0.34f, 0.3f, 0.18f}, c);
        m.Stroke(P(-0.2f, 1.05f), P(-0.05f, 1.22f), 0.16f, 0.16f, white);
    } else if (name == "Hair11") { // the skeleton's spirit flames
        const Color c{0.25f, 0.8f, 1.0f, 1.0f}, core{0.8f, 0.98f, 1.0f, 1.0f};
        // Each flame has a starting x, a height and a lean; negative lean bends it backwards. The
        // first goes from (-0.75, 0.8) over (-0.95, 1.4) to (-1.25, 1.8). The paler core starts
        // lower and covers 70 percent of the height and lean, so it stays within the flame.
        for (auto [x, h, lean] : {std::tuple{-0.75f, 1.0f, -0.5f}, {-0.25f, 1.4f, -0.4f}, {0.3f, 1.1f, -0.3f}}) {
            m.Curve({P(x, 0.8f), P(x + lean * 0.4f, 0.8f + h * 0.6f), P(x + lean, 0.8f + h)}, {0.55f, 0.35f, 0.05f}, c);
            m.Curve({P(x, 0.75f), P(x + lean * 0.4f, 0.75f + h * 0.45f), P(x + lean * 0.7f, 0.75f + h * 0.7f)},
                    {0.25f, 0.15f, 0.03f}, core, false);
        }
    } else if (name == "HairBraids") {
        const Color c{0.98f, 0.85f, 0.4f, 1.0f}, bead{0.9f, 0.3f, 0.5f, 1.0f};
        // The first braid is the far one and is darkened to 0.8; the second, 0.35 further forward,
        // is painted over it in full colour.
        for (float dx : {0.0f, 0.35f}) {
            m.Curve({P(-0.7f + dx, 0.45f), P(-0.9f + dx, -0.3f), P(-0.85f + dx, -1.0f)}, {0.3f, 0.26f, 0.18f},
                    Shade(c, dx > 0 ? 1.0f : 0.8f));
            m.Ellipse(P(-0.85f + dx, -1.0f), {0.12f, 0.12f}, bead);
        }
        Dome(m, c);
        m.Poly({P(0.3f, 0.95f), P(1.05f, 0.5f), P(0.7f, 0.98f)}, c);
    } else if (name == "HairMohawk") {
        const Color c{1.0f, 0.3f, 0.65f, 1.0f};
        Dome(m, Color(0.25f, 0.2f, 0.22f, 1.0f), 1.04f, 20.0f, 170.0f, {0.0f, 0.0f});
        for (int i = 0; i < 5; ++i) {
            // Five spikes at 150, 125, 100, 75 and 50 degrees, from the back to the front. Their
            // bases lie at 0.92 of the radius, inside the dome of 1.04, so no gap opens at the
            // root. Every second spike is longer by 0.1.
            const float a = (150.0f - i * 25.0f) * engine::Mathf::Deg2Rad;
            const Vector2 base = C + Vector2(std::cos(a), std::sin(a) * 1.04f) * 0.92f;
            const Vector2 out{std::cos(a), std::sin(a)};
            Spike(m, base - Vector2(-out.y, out.x) * 0.22f, base + Vector2(-out.y, out.x) * 0.22f,
                  base + out * (0.75f + 0.1f * (i % 2)), c);
        }
    } else if (name == "HairBun") {
        const Color c{0.33f, 0.2f, 0.12f, 1.0f};
        m.Ellipse(P(-0.75f, 1.0f), {0.45f, 0.42f}, c);
        m.Stroke(P(-1.2f, 0.85f), P(-0.3f, 1.35f), 0.06f, 0.06f, Color(0.95f, 0.8f, 0.3f, 1.0f));
        Dome(m, c);
    } else if (name == "HairAfro") {
        const Color c{0.1f, 0.08f, 0.08f, 1.0f};
        // The arc gives the outer edge from front to back. The three points added after it lead
        // back along the hairline, so the closed shape leaves the face open; their order matters,
        // or the edge would cross itself.
        std::vector<Vector2> pts = Arc(P(-0.2f, 0.35f), 1.55f, 1.4f, 8.0f, 240.0f, 30);
        pts.push_back(P(-0.5f, -0.2f));
        pts.push_back(P(0.3f, 0.62f));
        pts.push_back(P(1.0f, 0.62f));
        m.Poly(pts, c);
    } else if (name == "HairSpiky") {
        const Color c{1.0f, 0.85f, 0.15f, 1.0f};
        Dome(m, c);
        for (auto [a, len] : {std::pair{150.0f, 0.9f}, {120.0f, 1.0f}, {90.0f, 0.95f}, {60.0f, 0.8f}, {190.0f, 0.7f}}) {
            const float rad = a * engine::Mathf::Deg2Rad;
            // Here side is the outward direction turned a quarter left. For the spike at 90
            // degrees that is straight back, so adding a quarter of it to the tip makes the spike
            // lean backwards.
            const Vector2 out{std::cos(rad), std::sin(rad)}, side{-out.y, out.x};
            const Vector2 base = C + out * 0.85f;
            Spike(m, base - side * 0.35f, base + side * 0.35f, base + out * len + side * 0.25f, c);
        }
        m.Poly({P(0.3f, 0.9f), P(1.15f, 0.35f), P(0.8f, 0.95f)}, c);
    } else if (name == "HairLong") {
        const Color c{0.8f, 0.16f, 0.14f, 1.0f};
        // The mane falls to 2.4 radii below the head's centre, past the shoulders, yet it is rigid
        // and turns with the head as one piece.
        m.Poly({P(-0.5f, 0.95f), P(-1.15f, 0.4f), P(-1.35f, -1.2f), P(-1.05f, -2.4f), P(-0.55f, -2.2f),
                P(-0.55f, -0.9f), P(-0.2f, 0.2f)},
               c);
        Dome(m, c);
        m.Poly({P(0.25f, 0.95f), P(1.08f, 0.42f), P(0.95f, 0.0f), P(0.65f, 0.72f)}, c);
    } else {
        return nullptr;
    }
    return m.Finish(name);
}

// Works like BuildHair, with the same units, painting order and null for an unknown name. Hats are
// built without knowing the hair, so their bases are placed to suit the head itself.
std::shared_ptr<engine::Mesh> BuildHat(const std::string& name) {
    Model m;
    const Color gold{1.0f, 0.8f, 0.2f, 1.0f}, white{0.97f, 0.97f, 0.97f, 1.0f};
    if (name == "HatCap") {
        const Color c{0.9f, 0.18f, 0.2f, 1.0f};
        // The visor comes first, so that the crown covers its rear end.
        m.Poly({P(0.4f, 0.42f), P(1.85f, 0.32f), P(1.8f, 0.5f), P(0.5f, 0.64f)}, Shade(c, 0.8f));
        m.Poly(Arc(P(-0.05f, 0.4f), 1.08f, 0.95f, 0.0f, 190.0f), c);
        m.Ellipse(P(0.45f, 0.95f), {0.2f, 0.2f}, white);
        m.Ellipse(P(-0.05f, 1.38f), {0.12f, 0.07f}, Shade(c, 0.8f));
    } else if (name == "HatCowboy") {
        const Color c{0.55f, 0.33f, 0.16f, 1.0f};
        m.Poly({P(-0.85f, 0.95f), P(1.0f, 0.95f), P(0.85f, 2.0f), P(0.4f, 1.8f), P(-0.1f, 2.05f), P(-0.7f, 1.9f)}, c);
        m.Poly({P(-0.82f, 1.05f), P(0.98f, 1.05f), P(0.95f, 1.3f), P(-0.8f, 1.3f)}, Color(0.2f, 0.12f, 0.08f, 1.0f),
               false);
        // The brim is a flat ellipse painted last: it lies over the lower edge of the crown and
        // the band. The straw hat does it the other way round, with the crown over the brim.
        m.Poly(Arc(P(0.08f, 1.0f), 2.0f, 0.3f, 0.0f, 360.0f, 30), Shade(c, 0.85f));
    } else if (name == "HatTopHat") {
        const Color c{0.1f, 0.1f, 0.13f, 1.0f};
        m.Poly({P(-0.75f, 0.95f), P(0.85f, 0.95f), P(0.8f, 2.55f), P(-0.7f, 2.55f)}, c);
        m.Poly({P(-0.74f, 1.05f), P(0.84f, 1.05f), P(0.83f, 1.35f), P(-0.73f, 1.35f)}, Color(0.85f, 0.15f, 0.2f, 1.0f),
               false);
        m.Poly(Arc(P(0.05f, 0.98f), 1.4f, 0.2f, 0.0f, 360.0f, 30), c);
    } else if (name == "HatHood") {
        const Color c{0.2f, 0.55f, 0.3f, 1.0f};
        std::vector<Vector2> pts = Arc(C, 1.3f, 1.3f, 35.0f, 255.0f, 28);
        // The inner arc runs backwards, from 255 to 35 degrees, so that joined to the outer one it
        // closes a crescent with the face left open. Its centre is shifted back by 0.22.
        const std::vector<Vector2> inner = Arc(C + Vector2(-0.22f, 0.0f), 0.98f, 1.02f, 255.0f, 35.0f, 28);
        pts.insert(pts.end(), inner.begin(), inner.end());
        m.Poly(pts, c);
        m.Poly({P(-1.0f, 0.6f), P(-1.9f, 0.1f), P(-1.05f, -0.2f)}, Shade(c, 0.85f));
    } else if (name == "HatHorns") {
        const Color c{0.75f, 0.12f, 0.15f, 1.0f};
        m.Curve({P(0.45f, 0.85f), P(0.85f, 1.35f), P(0.7f, 1.85f)}, {0.34f, 0.22f, 0.04f}, c);
        m.Curve({P(-0.45f, 0.85f), P(-0.75f, 1.4f), P(-0.55f, 1.9f)}, {0.34f, 0.22f, 0.04f}, Shade(c, 0.8f));
    } else if (name == "HatBeanie") {
        const Color c{0.15f, 0.65f, 0.7f, 1.0f};
        // The bobble goes first and the cap hides its lower part; the rolled edge is painted last.
        m.Ellipse(P(-0.15f, 1.42f), {0.25f, 0.25f}, white);
        m.Poly(Arc(P(-0.05f, 0.4f), 1.12f, 1.0f, -5.0f, 195.0f), c);
        m.Curve({P(-1.1f, 0.4f), P(0.0f, 0.58f), P(1.1f, 0.48f)}, {0.36f, 0.38f, 0.36f}, Shade(c, 0.8f));
    } else if (name == "HatChef") {
        m.Ellipse(P(-0.35f, 1.85f), {0.6f, 0.5f}, white);
        m.Ellipse(P(0.45f, 1.85f), {0.6f, 0.5f}, white);
        m.Ellipse(P(0.05f, 2.2f), {0.65f, 0.5f}, white);
        m.Poly({P(-0.82f, 0.85f), P(0.95f, 0.85f), P(0.9f, 1.65f), P(-0.78f, 1.65f)}, white);
    } else if (name == "HatStraw") {
        const Color c{0.96f, 0.82f, 0.42f, 1.0f};
        m.Poly(Arc(P(0.08f, 1.0f), 2.1f, 0.32f, 0.0f, 360.0f, 32), Shade(c, 0.9f));
        m.Poly(Arc(P(0.05f, 0.95f), 0.9f, 0.85f, 0.0f, 180.0f), c);
        m.Poly({P(-0.88f, 1.02f), P(0.98f, 1.02f), P(0.95f, 1.28f), P(-0.86f, 1.28f)}, Color(0.9f, 0.25f, 0.3f, 1.0f),
               false);
    } else if (name == "HatHelmet") {
        m.Curve({P(-1.1f, -0.9f), P(0.0f, -1.15f), P(1.15f, -0.9f)}, {0.3f, 0.32f, 0.3f},
                Color(0.75f, 0.78f, 0.85f, 1));
        // Glass: a see-through fill with a thin rim, since an outline disc would show through it.
        m.Ellipse(C + Vector2(0.0f, 0.1f), {1.55f, 1.55f}, Color(0.6f, 0.85f, 1.0f, 0.28f), false);
        std::vector<Vector2> rim = Arc(C + Vector2(0.0f, 0.1f), 1.55f, 1.55f, -60.0f, 240.0f, 40);
        // Curve needs one width for each point, so the list is sized from the rim itself: 40 steps
        // give 41 points.
        m.Curve(rim, std::vector<float>(rim.size(), 0.07f), Color(0.85f, 0.95f, 1.0f, 0.9f), false);
        m.Curve({P(-0.6f, 1.35f), P(0.2f, 1.55f), P(0.9f, 1.2f)}, {0.12f, 0.14f, 0.06f}, Color(1, 1, 1, 0.85f), false);
    } else if (name == "HatCrown") {
        m.Poly({P(-0.72f, 0.95f), P(0.85f, 0.95f), P(0.95f, 1.9f), P(0.55f, 1.45f), P(0.1f, 2.0f), P(-0.35f, 1.45f),
                P(-0.8f, 1.9f)},
               gold);
        m.Ellipse(P(0.1f, 1.25f), {0.16f, 0.16f}, Color(0.9f, 0.15f, 0.3f, 1.0f));
        m.Ellipse(P(-0.45f, 1.2f), {0.1f, 0.1f}, Color(0.2f, 0.5f, 1.0f, 1.0f));
        m.Ellipse(P(0.6f, 1.2f), {0.1f, 0.1f}, Color(0.2f, 0.85f, 0.45f, 1.0f));
    } else if (name == "HatPirate") {
        const Color c{0.12f, 0.1f, 0.12f, 1.0f};
        m.Poly({P(-1.35f, 1.0f), P(1.5f, 0.95f), P(1.0f, 1.55f), P(0.3f, 2.1f), P(-0.6f, 1.9f), P(-1.2f, 1.55f)}, c);
        m.Curve({P(-1.3f, 1.05f), P(0.1f, 1.0f), P(1.45f, 1.0f)}, {0.12f, 0.12f, 0.12f}, gold, false);
        m.Ellipse(P(0.25f, 1.5f), {0.2f, 0.18f}, white);
        m.Ellipse(P(0.3f, 1.5f), {0.05f, 0.05f}, c, false);
    } else if (name == "HatKnight") {
        const Color steel{0.72f, 0.75f, 0.8f, 1.0f}, plume{0.9f, 0.15f, 0.2f, 1.0f};
        // The plume is painted first, so its thick root is hidden behind the helmet.
        m.Curve({P(-0.1f, 1.2f), P(-0.9f, 1.6f), P(-1.6f, 1.2f)}, {0.4f, 0.34f, 0.12f}, plume);
        m.Poly(Arc(C, 1.14f, 1.16f, -75.0f, 250.0f, 30), steel);
        m.Poly({P(0.15f, 0.78f), P(1.2f, 0.75f), P(1.2f, 0.95f), P(0.15f, 0.98f)}, Color(0.1f, 0.1f, 0.14f, 1.0f),
               false);
        m.Stroke(P(0.65f, 0.6f), P(0.7f, -0.8f), 0.08f, 0.08f, Shade(steel, 0.75f), false);
    } else if (name == "HatViking") {
        const Color steel{0.65f, 0.67f, 0.72f, 1.0f}, horn{0.95f, 0.92f, 0.8f, 1.0f};
        // The horns begin inside the outline of the cap and are painted before it, so they seem to
        // grow out of it. The rear one is darkened.
        m.Curve({P(0.6f, 1.4f), P(1.2f, 1.65f), P(1.3f, 2.3f)}, {0.3f, 0.2f, 0.04f}, horn);
        m.Curve({P(-0.6f, 1.4f), P(-1.2f, 1.7f), P(-1.25f, 2.35f)}, {0.3f, 0.2f, 0.04f}, Shade(horn, 0.85f));
        m.Poly(Arc(P(-0.02f, 0.42f), 1.1f, 0.95f, 0.0f, 180.0f), steel);
        m.Curve({P(-1.1f, 0.45f), P(0.0f, 0.55f), P(1.1f, 0.47f)}, {0.26f, 0.26f, 0.26f}, Color(0.5f, 0.32f, 0.16f, 1));
        m.Stroke(P(0.0f, 1.3f), P(0.0f, 0.55f), 0.12f, 0.12f, Shade(steel, 0.8f), false);
    } else if (name == "HatWizard") {
        const Color c{0.22f, 0.28f, 0.75f, 1.0f};
        m.Poly({P(-0.95f, 0.95f), P(1.05f, 0.95f), P(0.5f, 2.2f), P(-0.3f, 3.1f), P(-0.95f, 3.2f), P(-0.55f, 2.9f),
                P(-0.45f, 2.1f)},
               c);
        // The brim covers the lower edge of the cone, so the stars have to come after both.
        m.Poly(Arc(P(0.05f, 0.98f), 1.6f, 0.24f, 0.0f, 360.0f, 30), Shade(c, 0.85f));
        for (auto [x, y, s] : {std::tuple{0.1f, 1.6f, 0.2f}, {-0.3f, 2.3f, 0.14f}, {0.55f, 1.2f, 0.12f}}) {
            std::vector<Vector2> star;
            for (int i = 0; i < 10; ++i) {
                // The same ten-corner star as on the robe, here with an inner radius of 0.45 times
                // the outer one and sized by s.
                const float a = engine::Mathf::PI * (0.5f + i * 0.2f), rr = (i % 2 ? 0.45f : 1.0f) * s;
                star.push_back(P(x, y) + Vector2(std::cos(a), std::sin(a)) * rr);
            }
            m.Poly(star, gold, false);
        }
    } else if (name == "HatSamurai") {
        const Color c{0.65f, 0.1f, 0.12f, 1.0f};
        // Two neck plates hang behind the head and are painted before the bowl, which overlaps
        // their upper ends. The gold rim and the crest follow on top of the bowl.
        m.Poly({P(-0.7f, 0.6f), P(-1.6f, 0.2f), P(-1.5f, -0.3f), P(-0.9f, -0.1f)}, Shade(c, 0.75f));
        m.Poly({P(-0.75f, 0.3f), P(-1.4f, -0.25f), P(-1.3f, -0.65f), P(-0.8f, -0.35f)}, Shade(c, 0.85f));
        m.Poly(Arc(P(0.0f, 0.36f), 1.12f, 1.0f, -5.0f, 190.0f), c);
        m.Curve({P(-1.15f, 0.34f), P(0.0f, 0.5f), P(1.15f, 0.36f)}, {0.18f, 0.2f, 0.18f}, gold, false);
        m.Curve({P(0.3f, 1.4f), P(0.5f, 1.9f), P(0.2f, 2.4f)}, {0.2f, 0.14f, 0.04f}, gold);
        m.Curve({P(0.4f, 1.4f), P(0.9f, 1.8f), P(1.2f, 2.25f)}, {0.2f, 0.14f, 0.04f}, gold);
    } else {
        return nullptr;
    }
    return m.Finish(name);
}

} // namespace castgen
