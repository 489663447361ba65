#pragma once

#include "engine/core/Color.h"
#include "engine/core/GameObject.h"
#include "engine/render/PuppetBuilder.h"
#include "engine/render/SkinnedMeshRenderer.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace castgen {

using engine::Color;
using engine::Transform;
using engine::Vector2;
using engine::Vector3;

enum class Face { Human, Robot, Skeleton, Mummy, Alien, Bot };

// One character's build: proportions in the side view (facing +x, feet at 0) and its bare colours.
struct Figure {
    std::string name;
    float height = 1.0f;    // relative to the standard runner
    float headScale = 1.0f; // head relative to the figure
    float bodyWidth = 1.0f; // torso depth
    float limbWidth = 1.0f;
    Color skin, base, eye{0.1f, 0.1f, 0.16f, 1.0f}, brow{0.3f, 0.2f, 0.12f, 1.0f};
    Face face = Face::Human;
    bool boxy = false; // a square chest and pelvis (the robot)

    float H() const { return 1.7f * height / 1.06f; } // figure unit; the top of the head is near 1.06 H
    float headR() const { return 0.115f * H() * headScale; }
    float hipY() const { return 0.47f * H(); }
    float shoulderY() const { return 0.76f * H(); }
    float outline() const { return 0.017f * H(); }
};

// The rest skeleton of a figure with a builder over it. The head bone is scaled to the head's radius, so
// whatever hangs on it (hairs, hats) is drawn in head units and fits every head.
class Rig {
public:
    explicit Rig(const Figure& f);
    ~Rig();

    const Figure& fig;
    engine::PuppetBuilder b;
    Transform* bone(const std::string& name) const { return bones_.at(name); }
    Vector3 at(const std::string& name) const; // rest position in the figure's space
    // A point given in head units (centre of the head at kHeadCentre, radius 1) in the figure's space.
    Vector3 head(Vector2 local) const;
    float headUnit() const { return fig.headR(); }

    // Shapes, each with the dark outline under it unless `outline` is false.
    void Limb(std::vector<std::string> chain, Vector3 tip, std::vector<float> widths, Color c, bool outline = true);
    void Ellipse(const std::string& bone, Vector3 centre, Vector2 radii, Color c, bool outline = true,
                 float from = 0.0f, float to = 360.0f);
    void Poly(const std::string& bone, std::vector<Vector2> points, Color c, bool outline = true);
    // A straight band from a to b, rigid on the bone.
    void Band(const std::string& bone, Vector3 a, Vector3 b, float width, Color c, bool outline = false);

    engine::SkinnedMeshRenderer* Finish(const std::string& name);
    // The chain of child indices from the mesh object to the head bone, read from the bone back to the root.
    std::vector<int> HeadLink() const;

    static constexpr Vector2 kHeadCentre{0.08f, 0.85f};

    Transform* root() const { return root_->transform(); }
    // The bone's path of names from the skeleton's top ("Hips/Spine/...").
    std::string PathOf(Transform* bone) const;

private:
    engine::GameObject* root_;
    std::map<std::string, Transform*> bones_;
};

// Rigid models in a local space (hair and hats in head units), built with the same shapes.
class Model {
public:
    Model();
    ~Model();
    void Ellipse(Vector2 c, Vector2 r, Color col, bool outline = true, float from = 0.0f, float to = 360.0f);
    void Poly(std::vector<Vector2> pts, Color col, bool outline = true);
    // A rounded stroke from a to b, width wa at a and wb at b.
    void Stroke(Vector2 a, Vector2 b, float wa, float wb, Color col, bool outline = true);
    // A smooth stroke through points, widths at each point.
    void Curve(std::vector<Vector2> pts, std::vector<float> widths, Color col, bool outline = true);
    std::shared_ptr<engine::Mesh> Finish(const std::string& name);
    float outlineWidth = 0.075f; // in head units

private:
    engine::GameObject* root_;
    std::unique_ptr<engine::PuppetBuilder> b_;
    Transform* bone_;
    int strokes_ = 0;
};

Color Shade(Color c, float f);
Color Mix(Color a, Color b, float t);
inline const Color kOutline{0.09f, 0.07f, 0.13f, 1.0f};

} // namespace castgen
