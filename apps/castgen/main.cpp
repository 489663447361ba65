// castgen: draws the cast and its wardrobe from shapes and writes them as templates.
//   castgen [content folder]   (default: the source tree's content/)
// Writes SkinParts/<character>/Body (the bare puppet), SkinParts/<character>/Clothes/<part> (skinned clothes),
// SkinParts/<character>/<hat> (rigid head pieces, copies of SkinParts/Hats/<hat>), SkinParts/Hairs/<hair>,
// the characters' templates under Avatar/AvatarsHolder, and ties them into Avatar/AvatarController and
// Singleton/SkinController.
#include "Cast.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <set>

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;
using namespace castgen;

namespace {

// Set by main before the first Read or Write, both of which build their paths from it: this
// folder, the resource name, then ".json".
fs::path gResources;

// The scale sets how many decimals stay: with 1e3, 0.12345 becomes 123.45, then 123, then 0.123.
// The work is done in double so that the JSON shows the short decimal and not the tail a float
// would drag along.
double Round(float v, double scale = 1e4) { return std::round(static_cast<double>(v) * scale) / scale; }

// Gives "#RRGGBB", or "#RRGGBBAA" once alpha falls below 0.999. A channel of 0.5 becomes 127.5,
// rounds to 128 and reads "80".
std::string Hex(Color c) {
    auto ch = [](float v) {
        int i = static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
        // Room for two digits and the terminating zero; the clamp above keeps i within 0 to 255,
        // so a third digit can't come up.
        char buf[3];
        std::snprintf(buf, sizeof buf, "%02X", i);
        return std::string(buf);
    };
    std::string s = "#" + ch(c.r) + ch(c.g) + ch(c.b);
    if (c.a < 0.999f) s += ch(c.a);
    return s;
}

// Outward normals in the picture's plane: each outer edge pushes its two corners away from its triangle.
std::vector<Vector3> OutlineNormals(const engine::Mesh& mesh) {
    // An edge met by a single triangle lies on the outline, an inner one is counted twice. This
    // relies on neighbouring triangles sharing vertex indices: corners doubled at the same spot
    // would make inner edges look like outer ones.
    std::map<std::pair<int, int>, std::pair<int, int>> edges; // sorted edge -> (count, third corner)
    const auto& tri = mesh.triangles();
    for (size_t t = 0; t + 2 < tri.size(); t += 3)
        for (int k = 0; k < 3; ++k) {
            int a = tri[t + k], b = tri[t + (k + 1) % 3], c = tri[t + (k + 2) % 3];
            // Neighbours may walk a shared edge in opposite directions, so the key is sorted to
            // bring both to the same entry.
            auto key = std::minmax(a, b);
            auto& e = edges[{key.first, key.second}];
            ++e.first;
            // A later triangle overwrites this, which does no harm: the third corner is used just
            // for edges counted once.
            e.second = c;
        }
    std::vector<Vector3> n(mesh.vertices.size(), Vector3::zero);
    for (const auto& [key, e] : edges) {
        if (e.first != 1) continue;
        const Vector3 a = mesh.vertices[key.first], b = mesh.vertices[key.second], c = mesh.vertices[e.second];
        Vector3 d = b - a;
        // A perpendicular to the edge, on either side of it, as no winding is assumed. For a =
        // (0,0), b = (1,0), c = (0,1) it is (0,1), which points towards c, so the next line turns
        // it to (0,-1).
        Vector3 side{-d.y, d.x, 0};
        if (Vector3::Dot(side, c - a) > 0) side = side * -1.0f;
        const float len = side.magnitude();
        // An edge with no length has no direction, and dividing by it would spoil both corners'
        // normals.
        if (len < 1e-7f) continue;
        // Adding unit vectors gives a long and a short edge equal say in the direction of their
        // common corner.
        n[key.first] += side / len;
        n[key.second] += side / len;
    }
    // Inner vertices were touched by no outer edge and stay zero, as do corners whose pushes
    // cancel out; normalizing is for the rest.
    for (Vector3& v : n)
        if (v.magnitude() > 1e-6f) v = v.normalized();
    return n;
}

// Turns a mesh into the template's form, rounding each kind of value to its own precision to keep
// the files small. Bone weights and bind poses appear for skinned meshes alone, so RigidTemplate
// shares this function.
Json MeshJson(const engine::Mesh& mesh, bool withNormals) {
    Json j;
    j["name"] = mesh.name;
    Json verts = Json::array(), colors = Json::array(), normals = Json::array();
    // Flat figures: [x, y] reads as z = 0.
    for (const Vector3& v : mesh.vertices) verts.push_back({Round(v.x, 1e3), Round(v.y, 1e3)});
    for (const Color& c : mesh.colors) colors.push_back(Hex(c));
    j["vertices"] = verts;
    // The normals are worked out from the outline here; any the mesh itself carries are not looked
    // at.
    if (withNormals) {
        for (const Vector3& v : OutlineNormals(mesh)) normals.push_back({Round(v.x, 1e2), Round(v.y, 1e2)});
        j["normals"] = normals;
    }
    j["colors"] = colors;
    j["triangles"] = mesh.triangles();
    if (!mesh.boneWeights.empty()) {
        Json w = Json::array();
        for (const auto& bw : mesh.boneWeights) {
            Json e = Json::array({bw.boneIndex0, Round(bw.weight0, 1e2)});
            // An entry is [bone, weight] or [bone, weight, bone, weight]; a second bone without
            // weight is left out.
            if (bw.weight1 > 0) e.insert(e.end(), {bw.boneIndex1, Round(bw.weight1, 1e2)});
            w.push_back(e);
        }
        j["boneWeights"] = w;
        Json poses = Json::array();
        // Written in the mesh's order, because the bone indices above count through this list and
        // through the renderer's list of bones.
        for (const auto& m : mesh.bindposes) {
            Json p = Json::array();
            for (float f : m.m) p.push_back(Round(f, 1e4));
            poses.push_back(p);
        }
        j["bindposes"] = poses;
    }
    return j;
}

Json Vec(Vector3 v, double scale = 1e4) {
    return Json::array({Round(v.x, scale), Round(v.y, scale), Round(v.z, scale)});
}

// Writes the bone and, by recursion, all below it. Name, position and a scale other than one reach
// the template, and a reader has to take a missing "scale" as one.
Json BoneJson(Transform* bone) {
    Json j;
    j["name"] = bone->name();
    j["position"] = Vec(bone->localPosition());
    if (bone->localScale() != Vector3::one) j["scale"] = Vec(bone->localScale(), 1e5);
    Json kids = Json::array();
    for (Transform* c : bone->children()) kids.push_back(BoneJson(c));
    if (!kids.empty()) j["children"] = kids;
    return j;
}

// A skinned piece: the renderer on the template's root, the skeleton that names its bones under it.
Json SkinnedTemplate(const std::string& name, Rig& rig, engine::SkinnedMeshRenderer* smr, int sortingOrder,
                     bool withNormals) {
    Json c;
    c["type"] = "SkinnedMeshRenderer";
    if (sortingOrder != 0) c["sortingOrder"] = sortingOrder;
    c["quality"] = "Bone4";
    Json bones = Json::array();
    // Bones are named by their path in the rig, so the tree that BoneJson writes at the end must
    // keep the same names under the same root, "Hips".
    for (const auto& b : smr->bones) bones.push_back({{"ref", rig.PathOf(b.get())}});
    c["bones"] = bones;
    c["rootBone"] = {{"ref", "Hips"}};
    c["sharedMesh"] = MeshJson(*smr->sharedMesh, withNormals);
    Json j;
    j["name"] = name;
    j["components"] = Json::array({c});
    j["children"] = Json::array({BoneJson(rig.bone("Hips"))});
    return j;
}

Json RigidTemplate(const std::string& name, const engine::Mesh& mesh, int sortingOrder) {
    Json c;
    c["type"] = "MeshRenderer";
    c["sortingOrder"] = sortingOrder;
    c["mesh"] = MeshJson(mesh, false);
    Json j;
    j["name"] = name;
    j["components"] = Json::array({c});
    return j;
}

// An indent of -1 puts the whole JSON on one line, 1 spreads it over many. The stream is tested
// after the write, so a file that could not be opened ends in the same exception.
void Write(const std::string& resource, const Json& j, int indent) {
    const fs::path p = gResources / (resource + ".json");
    fs::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary);
    out << j.dump(indent) << "\n";
    if (!out) throw std::runtime_error("cannot write " + p.string());
}

// A missing file and malformed JSON both throw, and main turns either into its error message and
// exit code 1.
Json Read(const std::string& resource) {
    std::ifstream in(gResources / (resource + ".json"), std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + resource);
    return Json::parse(in);
}

Json TemplateRef(const std::string& path) { return {{"template", path}}; }

// Sorting orders above the body: far sleeve, legs, torso with the near arm, hair, hat.
constexpr int kBack = 1, kLegs = 2, kFront = 3, kHair = 4, kHat = 5;

} // namespace

int main(int argc, char** argv) {
    const fs::path content = argc > 1 ? fs::path(argv[1]) : fs::path(RUNNER_CONTENT_DIR);
    gResources = content / "Resources";
    try {
        const std::vector<Figure> cast = Cast();
        std::map<std::string, const Figure*> byName;
        // byName points into cast, which is const and so keeps its figures in place for as long as
        // the map is used.
        for (const Figure& f : cast) byName[f.name] = &f;
        // Emptied first, so pieces dropped from the wardrobe don't linger. A failure further down
        // leaves the folder partly filled; the next run starts over.
        fs::remove_all(gResources / "SkinParts");

        // Bare bodies and the characters' templates.
        Json avatars = Read("Avatar/AvatarController");
        for (const Figure& f : cast) {
            Rig rig(f);
            BuildBareBody(rig);
            engine::SkinnedMeshRenderer* body = rig.Finish("Body");
            Write("SkinParts/" + f.name + "/Body", SkinnedTemplate("Body", rig, body, 0, true), -1);
            const std::string avatarPath = "Avatar/AvatarsHolder/" + f.name;
            Json avatar = Read(avatarPath);
            Json mesh;
            mesh["name"] = "Mesh";
            // The shrink under draining clothes stops at the shoulders, so the face keeps its shape.
            const float top = body->sharedMesh->bounds.max().y;
            // The references start at the character's root, hence "Mesh/Body/" before the bone's
            // own path. The head offset runs from the top of the mesh down to the shoulders: a top
            // of 1.8 and shoulders at 1.3 give -0.5.
            mesh["components"] =
                Json::array({{{"type", "Animator"}, {"controller", "Animators/Racer"}},
                             {{"type", "CharMesh"},
                              {"head", {{"ref", "Mesh/Body/" + rig.PathOf(rig.bone("Head"))}}},
                              {"skinHeadOffset", Json::array({0, Round(f.shoulderY() - top, 1e3), 0})}}});
            mesh["children"] = Json::array({{{"prefab", "SkinParts/" + f.name + "/Body"}}});
            // A character's template is a racer: the racer's body with this character's look and mesh.
            Json racer = Json::object({{"prefab", "Avatar/Racer"}});
            // The character's other keys are laid over the racer's reference, and "children" is
            // replaced below. A second run over its own output therefore comes to the same
            // template.
            for (auto it = avatar.begin(); it != avatar.end(); ++it)
                if (it.key() != "prefab") racer[it.key()] = it.value();
            avatar = racer;
            avatar["children"] = Json::array({mesh});
            Write(avatarPath, avatar, 1);
        }
        // The link is made by name: defaultViewCharacter must be the name of a figure in the cast,
        // or the template it points to was not written above.
        for (Json& c : avatars["components"][0]["charAvatars"])
            c["bodySkin"] = TemplateRef("SkinParts/" + c["defaultViewCharacter"].get<std::string>() + "/Body");
        Write("Avatar/AvatarController", avatars, 1);

        // The wardrobe, part by part, for every character who can wear it.
        Json catalogue = Read("Singleton/SkinController");
        Json& skin = catalogue["components"][0];
        // Set on each run, so a value edited in the JSON does not last.
        skin["normalReduceFactor"] = 0.02;
        std::set<std::string> hats;
        for (Json& part : skin["skinPartInfos"]) {
            const std::string name = part["name"], slot = part["skinPartType"];
            // One hair serves all characters, so the part is done after this single template and
            // its entry in the catalogue stays as it was.
            if (slot == "HAIR") {
                auto mesh = BuildHair(name);
                if (!mesh) throw std::runtime_error("no design for hair " + name);
                Write("SkinParts/Hairs/" + name, RigidTemplate(name, *mesh, kHair), -1);
                continue;
            }
            // The shape of a hat is built once, even if the catalogue lists its name again; the
            // characters' own templates refer to it.
            if (slot == "HAT" && !hats.count(name)) {
                auto mesh = BuildHat(name);
                if (!mesh) throw std::runtime_error("no design for hat " + name);
                Write("SkinParts/Hats/" + name, RigidTemplate(name, *mesh, kHat), -1);
                hats.insert(name);
            }
            // The entries are changed in place and saved with the whole catalogue at the very end,
            // so a part that throws leaves SkinController as it was on disk.
            Json& values = part["partsByCharacter"]["values"];
            for (Json& pieces : values) {
                const std::string who = pieces["avatar"];
                const Figure* f = byName.count(who) ? byName.at(who) : nullptr;
                if (!f) throw std::runtime_error("part " + name + " names an unknown character " + who);
                const std::string folder = "SkinParts/" + who + "/";
                Rig rig(*f);
                if (slot == "HAT") {
                    // Just a reference to the shared hat, so a change of its shape reaches each
                    // character. Hats are listed under "parts" with a link to the head, clothes
                    // under "relatedRenderers".
                    Write(folder + name, Json{{"name", name}, {"prefab", "SkinParts/Hats/" + name}}, 1);
                    pieces["parts"] = {{"parts", Json::array({name})},
                                       {"links", Json::array({{{"links", rig.HeadLink()}}})}};
                    pieces.erase("relatedRenderers");
                } else if (slot == "BODY") {
                    Top t;
                    if (!TopFor(name, *f, t)) throw std::runtime_error("no design for " + name);
                    {
                        // The far side of a top needs a renderer of its own, as it sorts at 1,
                        // below the legs at 2, while the front sorts at 3, above them. Hence a
                        // second rig and a second template.
                        Rig back(*f);
                        BuildTopBack(back, t);
                        Write(folder + "Clothes/" + name + ".Back",
                              SkinnedTemplate(name + ".Back", back, back.Finish(name + ".Back"), kBack, false), -1);
                    }
                    BuildTopFront(rig, t);
                    Write(folder + "Clothes/" + name, SkinnedTemplate(name, rig, rig.Finish(name), kFront, false), -1);
                    // Both halves must be listed, or one of them would be left out when the top is
                    // worn.
                    pieces["relatedRenderers"] =
                        Json::array({folder + "Clothes/" + name + ".Back", folder + "Clothes/" + name});
                } else if (slot == "FOOT") {
                    Bottom b;
                    if (!BottomFor(name, *f, b)) throw std::runtime_error("no design for " + name);
                    BuildBottom(rig, b);
                    // A single piece is enough here: at 2 it lies between the two halves of a top.
                    Write(folder + "Clothes/" + name, SkinnedTemplate(name, rig, rig.Finish(name), kLegs, false), -1);
                    pieces["relatedRenderers"] = Json::array({folder + "Clothes/" + name});
                }
            }
        }
        Write("Singleton/SkinController", catalogue, 1);
    } catch (const std::exception& e) {
        std::cerr << "castgen: " << e.what() << "\n";
        return 1;
    }
    std::cout << "castgen: wrote the cast under " << gResources.string() << "\n";
    return 0;
}
