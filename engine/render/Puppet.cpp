/*
 * Builds a cartoon figure from bones and flat coloured shapes, and turns its bones by name. Awake
 * calls Build before ApplyPose, because the pose can only reach bones that exist. Build places the
 * skeleton through PuppetBuilder, adds the shapes from back to front and lets Finish join them
 * into one skinned mesh, kept in body_. Once body_ is set Build returns at once, so later changes
 * to sizes or colours do not reach the mesh.
 */
#include "engine/render/Puppet.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Mathf.h"
#include "engine/render/PuppetBuilder.h"
#include "engine/render/ShapeBuilder.h"
#include "engine/render/SkinnedMeshRenderer.h"

#include <cmath>

namespace engine {

ENGINE_REGISTER(Puppet);

void PuppetBonePose::Reflect(ClassBuilder<PuppetBonePose>& b) {
    b.Field("bone", &PuppetBonePose::bone).Field("angle", &PuppetBonePose::angle);
}

void Puppet::Reflect(ClassBuilder<Component>& b) {
    b.Field("height", &Puppet::height)
        .Field("headScale", &Puppet::headScale)
        .Field("bodyWidth", &Puppet::bodyWidth)
        .Field("limbWidth", &Puppet::limbWidth)
        .Field("skinColor", &Puppet::skinColor)
        .Field("hairColor", &Puppet::hairColor)
        .Field("shirtColor", &Puppet::shirtColor)
        .Field("pantsColor", &Puppet::pantsColor)
        .Field("shoeColor", &Puppet::shoeColor)
        .Field("eyeColor", &Puppet::eyeColor)
        .Field("outlineColor", &Puppet::outlineColor)
        .Field("outlineWidth", &Puppet::outlineWidth)
        .Field("farSideShade", &Puppet::farSideShade)
        .Field("sortingLayerName", &Puppet::sortingLayerName)
        .Field("sortingOrder", &Puppet::sortingOrder)
        .Field("pose", &Puppet::pose);
    b.Method("ApplyPose", &Puppet::ApplyPose);
}

void Puppet::Awake() {
    Build();
    ApplyPose();
}

// Searches all descendants anew on each call, including objects hung on the bones later, and
// returns null when no name matches. The figure's own object is left out, so one named "Head" does
// not find itself.
Transform* Puppet::Bone(std::string_view name) const {
    std::vector<Transform*> stack{transform()};
    while (!stack.empty()) {
        Transform* t = stack.back();
        stack.pop_back();
        if (t != transform() && t->name() == name) return t;
        for (Transform* c : t->children()) stack.push_back(c);
    }
    return nullptr;
}

// Replaces the bone's local rotation instead of adding to it, so repeated calls with the same
// angle change nothing.
void Puppet::SetBoneAngle(std::string_view bone, float degrees) {
    if (Transform* t = Bone(bone))
        t->SetLocalRotation(Quaternion::Euler(0, 0, degrees));
    else
        Log::Error("puppet \"" + name() + "\" has no bone \"" + std::string(bone) + "\"");
}

// Bones missing from the list keep their present rotation, and if one is listed twice the later
// entry wins.
void Puppet::ApplyPose() {
    for (const PuppetBonePose& p : pose) SetBoneAngle(p.bone, p.angle);
}

void Puppet::Build() {
    // A second pass would add a second skeleton under the same object.
    if (body_) return;
    // A copy of a built figure already carries its skeleton and body.
    if (Transform* existing = transform()->Find("Body"))
        if (auto* smr = existing->gameObject()->GetComponent<SkinnedMeshRenderer>()) {
            body_ = smr;
            return;
        }
    // Proportions are in units of U; the top of the hair comes out at about `height`.
    const float H = (height > 0.05f ? height : 1.7f) / 1.06f;
    // A negative width counts as none, and 0 turns off each outline shape below.
    const float o = outlineWidth > 0.0f ? outlineWidth : 0.0f;
    const float bw = bodyWidth, lw = limbWidth;
    const float headR = 0.115f * H * headScale;
    const float hipY = 0.47f * H, shoulderY = 0.76f * H;
    // Alpha is left alone, so the far limbs get darker but no more transparent.
    auto shade = [&](Color c) { return Color(c.r * farSideShade, c.g * farSideShade, c.b * farSideShade, c.a); };

    // Positions given to the builder are in the figure's own space, not relative to the parent
    // bone.
    PuppetBuilder b(transform());
    Transform* hips = b.AddBone("Hips", nullptr, {0, hipY, 0});
    Transform* spine = b.AddBone("Spine", hips, {0, hipY + 0.10f * H, 0});
    Transform* chest = b.AddBone("Chest", spine, {0, hipY + 0.20f * H, 0});
    Transform* neck = b.AddBone("Neck", chest, {0.01f * H, shoulderY + 0.02f * H, 0});
    Transform* head = b.AddBone("Head", neck, {0.02f * H, shoulderY + 0.07f * H, 0});
    struct Limb {
        Transform *upper, *lower, *end;
    };
    // Both sides get the same positions, straight down from the shoulder. Only shade and drawing
    // order tell the far arm from the near one.
    auto arm = [&](const char* side) {
        std::string s = side;
        Transform* up = b.AddBone("UpperArm." + s, chest, {0, shoulderY - 0.02f * H, 0});
        Transform* lo = b.AddBone("LowerArm." + s, up, {0, shoulderY - 0.18f * H, 0});
        Transform* hand = b.AddBone("Hand." + s, lo, {0, shoulderY - 0.33f * H, 0});
        return Limb{up, lo, hand};
    };
    auto leg = [&](const char* side) {
        std::string s = side;
        Transform* up = b.AddBone("UpperLeg." + s, hips, {0, hipY - 0.02f * H, 0});
        Transform* lo = b.AddBone("LowerLeg." + s, up, {0, hipY - 0.25f * H, 0});
        Transform* foot = b.AddBone("Foot." + s, lo, {0, 0.055f * H, 0});
        return Limb{up, lo, foot};
    };
    // Every bone is added before the first shape, since the builder refuses shapes on bones it
    // does not know.
    Limb armL = arm("L"), armR = arm("R"), legL = leg("L"), legR = leg("R");

    // The outline shapes go in first and slightly larger; the fills then cover all but a rim of
    // width `o`.
    auto drawArm = [&](const Limb& a, bool far) {
        Transform* chain[2] = {a.upper, a.lower};
        Transform* upperOnly[1] = {a.upper};
        Vector3 tip = transform()->InverseTransformPoint(a.end->position());
        Vector3 elbow = transform()->InverseTransformPoint(a.lower->position());
        const float w[3] = {0.062f * H * lw, 0.052f * H * lw, 0.046f * H * lw};
        // Limb widths are measured across, so the outline adds `o` twice. Ellipses take radii and
        // add it once.
        const float wo[3] = {w[0] + 2 * o, w[1] + 2 * o, w[2] + 2 * o};
        Color skin = far ? shade(skinColor) : skinColor, shirt = far ? shade(shirtColor) : shirtColor;
        Vector3 hand = tip + Vector3(0.005f * H, -0.01f * H, 0);
        if (o > 0) {
            b.AddEllipse(a.end, hand, {0.036f * H + o, 0.036f * H + o}, outlineColor);
            b.AddLimb(chain, tip, wo, outlineColor);
        }
        b.AddLimb(chain, tip, w, skin);
        // Slightly wider than the arm so that no skin shows beside it. The sleeve stops 0.03 H
        // above the elbow and follows the upper arm alone.
        const float sleeve[2] = {w[0] + 0.006f * H, w[1] + 0.006f * H};
        b.AddLimb(upperOnly, elbow + Vector3(0, 0.03f * H, 0), sleeve, shirt);
        b.AddEllipse(a.end, hand, {0.036f * H, 0.036f * H}, skin);
    };
    auto drawLeg = [&](const Limb& l, bool far) {
        Transform* chain[2] = {l.upper, l.lower};
        Vector3 ankle = transform()->InverseTransformPoint(l.end->position());
        const float w[3] = {0.085f * H * lw, 0.068f * H * lw, 0.058f * H * lw};
        const float wo[3] = {w[0] + 2 * o, w[1] + 2 * o, w[2] + 2 * o};
        Color pants = far ? shade(pantsColor) : pantsColor, shoe = far ? shade(shoeColor) : shoeColor;
        // Moved toward +x so the shoe points forward. Its lowest point is 0.055 H - 0.022 H -
        // 0.036 H = -0.003 H, almost level with the origin.
        Vector3 footC = ankle + Vector3(0.045f * H, -0.022f * H, 0);
        Vector2 footR{0.072f * H, 0.036f * H};
        if (o > 0) {
            b.AddEllipse(l.end, footC, {footR.x + o, footR.y + o}, outlineColor);
            b.AddLimb(chain, ankle, wo, outlineColor);
        }
        b.AddLimb(chain, ankle, w, pants);
        b.AddEllipse(l.end, footC, footR, shoe);
    };

    // From here on the order of calls is the order of layers: far arm, far leg, torso, near leg,
    // head, near arm.
    drawArm(armL, true);
    drawLeg(legL, true);
    {
        Transform* chain[3] = {hips, spine, chest};
        Vector3 top{0.005f * H, shoulderY, 0};
        // One width per bone plus one for the tip, as AddLimb demands.
        const float w[4] = {0.15f * H * bw, 0.135f * H * bw, 0.16f * H * bw, 0.15f * H * bw};
        const float wo[4] = {w[0] + 2 * o, w[1] + 2 * o, w[2] + 2 * o, w[3] + 2 * o};
        if (o > 0) b.AddLimb(chain, top, wo, outlineColor);
        b.AddLimb(chain, top, w, shirtColor);
        // The top of the trousers lies over the shirt and is bound to the hips alone, so it stays
        // rigid when the spine bends.
        Transform* pelvis[1] = {hips};
        const float pw[2] = {0.155f * H * bw, 0.14f * H * bw};
        b.AddLimb(pelvis, {0, hipY + 0.07f * H, 0}, pw, pantsColor);
    }
    drawLeg(legR, false);
    {
        Transform* chain[1] = {neck};
        Vector3 headBase = transform()->InverseTransformPoint(head->position());
        const float w[2] = {0.055f * H, 0.05f * H};
        const float wo[2] = {w[0] + 2 * o, w[1] + 2 * o};
        Vector3 c = headBase + Vector3(0.01f * H, headR * 0.85f, 0);
        // Hair: the crown above a line just over the eye, and the back of the head.
        const float crownR = headR * 1.07f, chord = headR * 0.24f;
        // With headScale 1 the crown's top is at 0.83 H + 0.098 H + 0.002 H + 0.123 H, about 1.053
        // H, which is 1.69 for a height of 1.7.
        const Vector2 crownC{c.x - headR * 0.05f, c.y + headR * 0.02f};
        std::vector<Vector2> crown;
        // The angle at which the circle reaches the height `chord`: asin(0.24 / 1.07) is about 13
        // degrees. The arc runs from 13 to 167 degrees, and the polygon's closing edge forms the
        // straight hairline.
        const float a0 = std::asin(chord / crownR);
        for (int i = 0; i <= 24; ++i) {
            float a = a0 + (Mathf::PI - 2.0f * a0) * i / 24.0f;
            crown.push_back(crownC + Vector2(std::cos(a), std::sin(a)) * crownR);
        }
        const Vector3 backC = c + Vector3(-headR * 0.52f, -headR * 0.05f, 0);
        const Vector2 backR{headR * 0.52f, headR * 0.78f};
        // All head outlines precede all head fills, so the parts share one outer rim with no lines
        // between them.
        if (o > 0) {
            b.AddLimb(chain, headBase, wo, outlineColor);
            b.AddEllipse(head, c, {headR + o, headR * 1.04f + o}, outlineColor);
            b.AddEllipse(head, backC, {backR.x + o, backR.y + o}, outlineColor);
            // Offset changes the points it is given, so it gets a copy and the fill keeps the
            // original crown.
            std::vector<Vector2> crownOutline = crown;
            ShapeBuilder::Offset(crownOutline, o);
            b.AddPolygon(head, crownOutline, outlineColor);
        }
        b.AddLimb(chain, headBase, w, skinColor);
        b.AddEllipse(head, c, {headR, headR * 1.04f}, skinColor);
        // Nose toward the front and one eye: enough to show which way the figure looks.
        b.AddEllipse(head, c + Vector3(headR * 0.93f, -headR * 0.12f, 0), {headR * 0.2f, headR * 0.17f}, skinColor);
        b.AddEllipse(head, backC, backR, hairColor);
        b.AddPolygon(head, crown, hairColor);
        // The eye follows the hair so that nothing covers it. Its top is 0.20 headR above the
        // head's centre, just under the hairline at 0.26 headR.
        b.AddEllipse(head, c + Vector3(headR * 0.48f, headR * 0.02f, 0), {headR * 0.13f, headR * 0.18f}, eyeColor);
    }
    drawArm(armR, false);
    // Must be the name that the search at the top of Build looks for, or a copied figure would be
    // built twice.
    SkinnedMeshRenderer* smr = b.Finish("Body");
    smr->sortingLayerName = sortingLayerName;
    smr->sortingOrder = sortingOrder;
    // Two bones per vertex are enough, because the builder fills just two weight slots.
    smr->quality = SkinQuality::Bone2;
    body_ = smr;
}

} // namespace engine
