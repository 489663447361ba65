/*
 * Provides the two drawing surfaces on which bodies, clothes, hair and hats are built. Rig creates
 * a skeleton from a Figure and attaches shapes to named bones; Model draws rigid shapes on a
 * single root bone and hands back a mesh without skinning data. Both pass their shapes to a
 * PuppetBuilder in call order, with the larger dark outline ahead of the fill, so later shapes lie
 * over earlier ones. Finish is called once the shapes are in place, and each object destroys its
 * scene root when it goes away.
 */
#include "Rig.h"

#include "engine/core/Mathf.h"
#include "engine/core/Object.h"
#include "engine/render/ShapeBuilder.h"

#include <algorithm>
#include <cmath>

namespace castgen {

Color Shade(Color c, float f) { return Color(c.r * f, c.g * f, c.b * f, c.a); }
// Interpolates alpha as well as colour, and t is not clamped, so values outside 0 to 1
// extrapolate.
Color Mix(Color a, Color b, float t) {
    return Color(a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t);
}

// The builder is declared before root_ and so is initialised first, which is why the root object
// is created inside its initialiser. Giving root_ an initialiser of its own would overwrite that
// pointer afterwards. The figure is held by reference and must outlive the rig.
Rig::Rig(const Figure& f) : fig(f), b((root_ = engine::GameObject::Create("Figure"), root_->transform())) {
    const float H = f.H(), hipY = f.hipY(), shoulderY = f.shoulderY();
    // Positions are in the figure's space, not relative to the parent. A parent must be added
    // before its children, since looking up a missing name throws.
    auto add = [&](const std::string& n, const std::string& parent, Vector3 p) {
        bones_[n] = b.AddBone(n, parent.empty() ? nullptr : bones_.at(parent), p);
    };
    add("Hips", "", {0, hipY, 0});
    add("Spine", "Hips", {0, hipY + 0.10f * H, 0});
    add("Chest", "Spine", {0, hipY + 0.20f * H, 0});
    add("Neck", "Chest", {0.01f * H, shoulderY + 0.02f * H, 0});
    add("Head", "Neck", {0.02f * H, shoulderY + 0.07f * H, 0});
    // Both sides share the same rest positions, since the figure is seen from the side; near and
    // far differ by drawing order and shade.
    for (const char* s : {"L", "R"}) {
        const std::string side = s;
        add("UpperArm." + side, "Chest", {0, shoulderY - 0.02f * H, 0});
        add("LowerArm." + side, "UpperArm." + side, {0, shoulderY - 0.18f * H, 0});
        add("Hand." + side, "LowerArm." + side, {0, shoulderY - 0.33f * H, 0});
    }
    for (const char* s : {"L", "R"}) {
        const std::string side = s;
        add("UpperLeg." + side, "Hips", {0, hipY - 0.02f * H, 0});
        add("LowerLeg." + side, "UpperLeg." + side, {0, hipY - 0.25f * H, 0});
        add("Foot." + side, "LowerLeg." + side, {0, 0.055f * H, 0});
    }
    // For height 1 and head 1 this is 0.115 * 1.604 = 0.184.
    const float s = f.headR();
    bones_.at("Head")->SetLocalScale({s, s, s});
}

Rig::~Rig() { engine::Object::DestroyImmediate(root_); }

Vector3 Rig::at(const std::string& name) const {
    return root_->transform()->InverseTransformPoint(bones_.at(name)->position());
}

// The origin of head units is the head bone, not the middle of the head: the centre (0.08, 0.85)
// lies 0.85 radii above the bone.
Vector3 Rig::head(Vector2 local) const {
    const Vector3 base = at("Head");
    return base + Vector3(local.x, local.y, 0) * fig.headR();
}

void Rig::Limb(std::vector<std::string> chain, Vector3 tip, std::vector<float> widths, Color c, bool outline) {
    std::vector<Transform*> ts;
    for (const auto& n : chain) ts.push_back(bone(n));
    if (outline) {
        std::vector<float> wo = widths;
        // Widths are full widths, so the outline counts twice, once for each side; an ellipse
        // takes radii and adds it once.
        for (float& w : wo) w += 2 * fig.outline();
        b.AddLimb(ts, tip, wo, kOutline);
    }
    b.AddLimb(ts, tip, widths, c);
}

void Rig::Ellipse(const std::string& n, Vector3 centre, Vector2 radii, Color c, bool outline, float from, float to) {
    if (outline) {
        const float o = fig.outline();
        b.AddEllipse(bone(n), centre, {radii.x + o, radii.y + o}, kOutline, from, to);
    }
    b.AddEllipse(bone(n), centre, radii, c, from, to);
}

void Rig::Poly(const std::string& n, std::vector<Vector2> points, Color c, bool outline) {
    // Offset is given one fixed winding so that it grows the outline outwards; callers may list
    // points in either direction.
    if (engine::ShapeBuilder::SignedArea(points) < 0) std::reverse(points.begin(), points.end());
    if (outline) {
        std::vector<Vector2> o = points;
        engine::ShapeBuilder::Offset(o, fig.outline());
        b.AddPolygon(bone(n), o, kOutline);
    }
    b.AddPolygon(bone(n), points, c);
}

void Rig::Band(const std::string& n, Vector3 a, Vector3 c, float width, Color col, bool outline) {
    Vector3 d = c - a;
    float len = d.magnitude();
    // A band without length has no direction, and the division below would be by zero.
    if (len < 1e-5f) return;
    Vector3 side = Vector3(-d.y, d.x, 0) / len * (width * 0.5f);
    Poly(n,
         {{a.x + side.x, a.y + side.y},
          {a.x - side.x, a.y - side.y},
          {c.x - side.x, c.y - side.y},
          {c.x + side.x, c.y + side.y}},
         col, outline);
}

engine::SkinnedMeshRenderer* Rig::Finish(const std::string& name) { return b.Finish(name); }

std::vector<int> Rig::HeadLink() const {
    // Mesh > Body (its first child) > Hips > Spine > Chest > Neck > Head, each the first child of the last.
    std::vector<int> path;
    Transform* t = bones_.at("Head");
    // Stops at Hips, whose parent is the root, after recording Head, Neck, Chest and Spine in that
    // order.
    while (t && t->parent() && t->parent() != root_->transform()) {
        path.push_back(t->GetSiblingIndex());
        t = t->parent();
    }
    path.push_back(0); // Hips under Body
    path.push_back(0); // Body under the mesh
    return path;
}

std::string Rig::PathOf(Transform* bone) const {
    std::string path;
    // Names are put in front while walking upwards, so the path reads from the top down. A null
    // bone or the root itself gives an empty string.
    for (Transform* t = bone; t && t != root_->transform(); t = t->parent())
        path = path.empty() ? t->name() : t->name() + "/" + path;
    return path;
}

Model::Model() {
    root_ = engine::GameObject::Create("Model");
    b_ = std::make_unique<engine::PuppetBuilder>(root_->transform());
    bone_ = b_->AddBone("Root", nullptr, {0, 0, 0});
}

Model::~Model() { engine::Object::DestroyImmediate(root_); }

void Model::Ellipse(Vector2 c, Vector2 r, Color col, bool outline, float from, float to) {
    if (outline) b_->AddEllipse(bone_, {c.x, c.y, 0}, {r.x + outlineWidth, r.y + outlineWidth}, kOutline, from, to);
    b_->AddEllipse(bone_, {c.x, c.y, 0}, r, col, from, to);
}

void Model::Poly(std::vector<Vector2> pts, Color col, bool outline) {
    if (engine::ShapeBuilder::SignedArea(pts) < 0) std::reverse(pts.begin(), pts.end());
    if (outline) {
        std::vector<Vector2> o = pts;
        engine::ShapeBuilder::Offset(o, outlineWidth);
        b_->AddPolygon(bone_, o, kOutline);
    }
    b_->AddPolygon(bone_, pts, col);
}

void Model::Stroke(Vector2 a, Vector2 c, float wa, float wb, Color col, bool outline) {
    Curve({a, c}, {wa, wb}, col, outline);
}

void Model::Curve(std::vector<Vector2> pts, std::vector<float> widths, Color col, bool outline) {
    // Points and widths must match one to one; otherwise nothing is drawn and no error is
    // reported.
    if (pts.size() < 2 || widths.size() != pts.size()) return;
    // A chain of helper bones along the points: the limb shape gives round ends and smooth joins.
    std::vector<Transform*> chain;
    // Each point but the last gets a bone, and the last becomes the tip. The running counter keeps
    // bone names distinct across all strokes of a model.
    for (size_t i = 0; i + 1 < pts.size(); ++i)
        chain.push_back(b_->AddBone("S" + std::to_string(strokes_++), bone_, {pts[i].x, pts[i].y, 0}));
    const Vector3 tip{pts.back().x, pts.back().y, 0};
    if (outline) {
        std::vector<float> wo = widths;
        for (float& w : wo) w += 2 * outlineWidth;
        b_->AddLimb(chain, tip, wo, kOutline);
    }
    b_->AddLimb(chain, tip, widths, col);
}

std::shared_ptr<engine::Mesh> Model::Finish(const std::string& name) {
    engine::SkinnedMeshRenderer* smr = b_->Finish(name);
    // Works on a copy, so stripping the weights and bind poses leaves the renderer's mesh as it
    // was and the result does not hang on this model's lifetime.
    auto mesh = std::make_shared<engine::Mesh>(*smr->sharedMesh);
    mesh->name = name;
    mesh->boneWeights.clear();
    mesh->bindposes.clear();
    return mesh;
}

} // namespace castgen
