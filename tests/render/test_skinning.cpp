#include "RenderFixture.h"

#include "engine/core/Instantiate.h"
#include "engine/core/Quaternion.h"
#include "engine/render/Puppet.h"
#include "engine/render/SkinnedMeshRenderer.h"

using namespace engine;

namespace {

void ExpectNear(Vector3 a, Vector3 b, float tol = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

// A strip along +x from 0 to 2 with two bones: "upper" at 0 and "lower" at 1. The vertices at x = 0 follow
// the upper bone, at x = 2 the lower, and the one at the joint both halves.
struct Strip {
    SkinnedMeshRenderer* smr;
    Transform* upper;
    Transform* lower;
};

Strip MakeStrip() {
    GameObject* root = GameObject::Create("Strip");
    GameObject* body = GameObject::Create("Body", root->transform());
    GameObject* upper = GameObject::Create("upper", root->transform());
    GameObject* lower = GameObject::Create("lower", upper->transform());
    lower->transform()->SetLocalPosition({1, 0, 0});
    auto mesh = std::make_shared<Mesh>();
    mesh->vertices = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {2, 0.5f, 0}};
    auto w = [](int b0, float w0, int b1 = 0, float w1 = 0) {
        BoneWeight bw;
        bw.boneIndex0 = b0, bw.weight0 = w0, bw.boneIndex1 = b1, bw.weight1 = w1;
        return bw;
    };
    mesh->boneWeights = {w(0, 1), w(0, 0.5f, 1, 0.5f), w(1, 1), w(1, 0.7f, 0, 0.3f)};
    mesh->bindposes = {upper->transform()->worldToLocalMatrix() * body->transform()->localToWorldMatrix(),
                       lower->transform()->worldToLocalMatrix() * body->transform()->localToWorldMatrix()};
    EXPECT_TRUE(mesh->SetTriangles({0, 2, 3, 0, 1, 2}));
    auto* smr = body->AddComponent<SkinnedMeshRenderer>();
    smr->sharedMesh = mesh;
    smr->bones = {upper->transform(), lower->transform()};
    smr->rootBone = upper->transform();
    return {smr, upper->transform(), lower->transform()};
}

} // namespace

TEST_F(RenderFixture, SkinnedMeshBendsWithItsBone) {
    Strip s = MakeStrip();
    s.smr->UpdateSkin();
    ExpectNear(s.smr->skinnedVertices()[2], {2, 0, 0});
    // Bend the lower bone a quarter turn up: its end swings about the joint, the root stays.
    s.lower->SetLocalRotation(Quaternion::Euler(0, 0, 90));
    s.smr->UpdateSkin();
    const auto& v = s.smr->skinnedVertices();
    ExpectNear(v[0], {0, 0, 0});
    ExpectNear(v[1], {1, 0, 0}); // the joint itself does not move
    ExpectNear(v[2], {1, 1, 0});
    // 70 % lower bone (at (0.5, 1) relative to the joint, turned: (1 - 0.5, 1)) + 30 % upper bone (2, 0.5).
    ExpectNear(v[3], {0.7f * 0.5f + 0.3f * 2.0f, 0.7f * 1.0f + 0.3f * 0.5f, 0});
    // Moving the whole figure moves every vertex.
    s.upper->parent()->SetPosition({10, 0, 0});
    s.smr->UpdateSkin();
    ExpectNear(s.smr->skinnedVertices()[0], {10, 0, 0});
    ExpectNear(s.smr->skinnedVertices()[2], {11, 1, 0});
    // Bounds follow the bent mesh when it is skinned off screen too (else the box around the root bone).
    s.smr->updateWhenOffscreen = true;
    Bounds b = s.smr->bounds();
    EXPECT_NEAR(b.max().y, 1.0f, 0.05f);
}

TEST_F(RenderFixture, SkinQualityKeepsTheHeaviestBonesAndMissingBonesGiveWayToOthers) {
    Strip s = MakeStrip();
    s.lower->SetLocalRotation(Quaternion::Euler(0, 0, 90));
    s.smr->quality = SkinQuality::Bone1;
    s.smr->UpdateSkin();
    ExpectNear(s.smr->skinnedVertices()[3], {0.5f, 1.0f, 0}); // only the 70 % bone, at full weight
    s.smr->quality = SkinQuality::Bone4;
    Object::DestroyImmediate(s.lower->gameObject());
    s.smr->UpdateSkin();
    ExpectNear(s.smr->skinnedVertices()[3], {2, 0.5f, 0}); // the remaining 30 % bone takes it all
    ExpectNear(s.smr->skinnedVertices()[2], {2, 0, 0});    // no live bone: drawn rigidly
}

TEST_F(RenderFixture, PuppetHasASkeletonThatBendsItsLimbs) {
    GameObject* go = GameObject::Create("Runner");
    auto* puppet = go->AddComponent<Puppet>();
    ASSERT_TRUE(puppet->built());
    for (const char* bone : {"Hips", "Spine", "Chest", "Neck", "Head", "UpperArm.L", "LowerArm.R", "Hand.L",
                             "UpperLeg.R", "LowerLeg.L", "Foot.R"})
        EXPECT_NE(puppet->Bone(bone), nullptr) << bone;
    SkinnedMeshRenderer* body = puppet->body();
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->bones.size(), body->sharedMesh->bindposes.size());
    // Standing, the figure reaches from its feet at the origin to about its height.
    body->updateWhenOffscreen = true;
    body->UpdateSkin();
    Bounds rest = body->bounds();
    EXPECT_NEAR(rest.min().y, 0.0f, 0.08f);
    EXPECT_NEAR(rest.max().y, puppet->height, 0.1f);
    // Kicking the near leg forward moves the foot forward and up.
    puppet->SetBoneAngle("UpperLeg.R", 80);
    body->UpdateSkin();
    EXPECT_GT(body->bounds().max().x, rest.max().x + 0.3f);
    // A copy takes the copied skeleton instead of growing a second one.
    GameObject* copy = Instantiate(go);
    auto* twin = copy->GetComponent<Puppet>();
    ASSERT_TRUE(twin->built());
    EXPECT_EQ(copy->GetComponentsInChildren<SkinnedMeshRenderer>().size(), 1u);
    EXPECT_TRUE(twin->body()->transform()->IsChildOf(copy->transform()));
    twin->SetBoneAngle("Tail", 10);
    EXPECT_TRUE(Log::Contains("has no bone \"Tail\""));
}
