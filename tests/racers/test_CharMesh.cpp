/*
 * Dresses preview characters by loading parts or whole skins onto a CharMesh by id, then reads the
 * result from three places that can disagree. skinParts holds a slot's renderers, skinIdParts the
 * id recorded for it, and skinedMeshRenderer the body mesh, which draining clothes swap for a
 * shrunk one. The helpers up front read these three, and the tests use them for ordinary outfits,
 * unknown ids, undressing, placement on bones and pieces that fail to load. Pieces taken off are
 * counted in the object tree after a frame has run, so new checks should keep that order.
 */
#include "LookFixture.h"

#include "engine/core/Instantiate.h"
#include "engine/core/Resources.h"
#include "engine/render/MeshRenderer.h"
#include "game/racers/CharAvatar.h"

#include <set>

using namespace engine;

namespace {

// Meshes are collected by address, so two sets are equal when the slots share the same mesh
// objects, whatever their geometry. A slot without an entry gives an empty set, but a renderer
// whose mesh is null still puts a null in it.
std::set<const Mesh*> MeshesOf(CharMesh* m, SkinPartType slot) {
    std::set<const Mesh*> out;
    if (const CharMesh::RendererList* list = m->skinParts.Find(slot))
        for (const auto& r : *list) {
            if (auto* s = dynamic_cast<SkinnedMeshRenderer*>(r.get())) out.insert(s->sharedMesh.get());
            if (auto* s = dynamic_cast<MeshRenderer*>(r.get())) out.insert(s->mesh.get());
        }
    return out;
}

// Gives 0 both for a slot with no entry and for one with an empty list; WornId tells whether an id
// was recorded.
size_t Count(CharMesh* m, SkinPartType slot) {
    const CharMesh::RendererList* list = m->skinParts.Find(slot);
    return list ? list->size() : 0;
}

// Gives -1 when the slot has no recorded id. A slot can have an id and still draw nothing, so this
// is checked apart from Count.
int WornId(CharMesh* m, SkinPartType slot) {
    const IntEnc* id = m->skinIdParts.Find(slot);
    return id ? id->GetValue() : -1;
}

// Dressing a draining piece replaces the mesh on the drawn renderer while the default renderer
// keeps the plain one, so comparing the two pointers is enough to detect the shrink.
bool BodyIsPlain(CharMesh* m) { return m->skinedMeshRenderer->sharedMesh == m->defaultSkinedMeshRenderer->sharedMesh; }

} // namespace

TEST_F(LookTest, EveryCharacterTemplateCarriesAMeshWithAHeadAndItsBody) {
    std::vector<std::string> names;
    for (const CharShopInfo& c : list->charAvatars) names.push_back(c.name);
    // "Bot" is added by hand because it is checked as a template but has no catalogue body to
    // compare, hence the exception at the end of the loop.
    names.push_back("Bot");
    for (const std::string& name : names) {
        GameObject* avatar = Resources::Load(std::string(AvatarController::kAvatarsHolder) + name);
        ASSERT_NE(avatar, nullptr) << name;
        CharMesh* mesh = avatar->GetComponentInChildren<CharMesh>(true);
        ASSERT_NE(mesh, nullptr) << name;
        EXPECT_NE(mesh->head.get(), nullptr) << name;
        auto* body = mesh->gameObject()->GetComponentInChildren<SkinnedMeshRenderer>(true);
        ASSERT_NE(body, nullptr) << name;
        ASSERT_NE(body->sharedMesh, nullptr) << name;
        // The shrink moves vertices along their normals, so each vertex needs one.
        EXPECT_EQ(body->sharedMesh->normals.size(), body->sharedMesh->vertices.size()) << name << " shrinks along them";
        // Skinning pairs bones with bind poses by index, so the two lists must have the same
        // length.
        EXPECT_EQ(body->bones.size(), body->sharedMesh->bindposes.size()) << name;
        if (name != "Bot") {
            const CharShopInfo* c = list->GetCharacter(Id(name));
            ASSERT_NE(c->bodySkin.get(), nullptr) << name;
            EXPECT_EQ(c->bodySkin->sharedMesh, body->sharedMesh) << name << "'s template wears its catalogue body";
        }
    }
    EXPECT_FALSE(Log::Contains(""));
}

// Every part dresses on every character it names, each slot filled with something drawn, and no error.
TEST_F(LookTest, EveryPartOfTheCatalogueDressesOnEveryCharacterItNames) {
    for (const CharShopInfo& c : list->charAvatars) {
        CharMesh* m = Preview(c.name);
        ASSERT_NE(m, nullptr);
        for (const SkinPartInfo& part : catalogue->skinPartInfos) {
            // Hair is tried on every character without asking isCanPutOn; any other part is
            // skipped for a character it does not name. Nothing is undressed between parts, so
            // each is loaded over what the earlier ones left.
            if (part.skinPartType != SkinPartType::HAIR && !part.isCanPutOn(c.name)) continue;
            catalogue->LoadSkinPartOnCharacter(m->skinCharacterID(), m, part.skinID, nullptr, SkinQuality::Bone4, true);
            EXPECT_EQ(WornId(m, part.skinPartType), part.skinID) << c.name << " " << part.name;
            EXPECT_GE(Count(m, part.skinPartType), 1u) << c.name << " " << part.name;
        }
        Object::Destroy(m->gameObject());
        Frames(1);
    }
    EXPECT_FALSE(Log::Contains("")) << (Log::Entries().empty() ? "" : Log::Entries().front().text);
}

TEST_F(LookTest, TheSameCharacterInTwoOutfitsGivesOtherMeshesAndBounds) {
    CharMesh* street = Preview("Runner");
    CharMesh* royal = Preview("Runner");
    // The outfits have no part in common, so each of the four slots compared below was filled from
    // a different entry.
    Wear(street, {"HairBun", "HatBeanie", "BodyHoodie", "LegsStreet"});
    Wear(royal, {"HairLong", "HatCrown", "BodyRoyal", "LegsRoyal"});
    for (SkinPartType slot : {SkinPartType::HAIR, SkinPartType::HAT, SkinPartType::BODY, SkinPartType::FOOT}) {
        EXPECT_FALSE(MeshesOf(street, slot).empty());
        // The sets only have to differ in one mesh; this would still pass if two outfits shared a
        // piece within a slot.
        EXPECT_NE(MeshesOf(street, slot), MeshesOf(royal, slot)) << static_cast<int>(slot);
    }
    // Same body, same place: only the clothes make the boxes differ (the crown is taller, the cape wider).
    EXPECT_EQ(street->skinedMeshRenderer->sharedMesh, royal->skinedMeshRenderer->sharedMesh);
    const Bounds a = street->DressedBounds(), b = royal->DressedBounds();
    // The length of the difference in size must exceed 0.05, far above float rounding, so equal
    // boxes cannot pass by noise.
    EXPECT_GT((a.size() - b.size()).magnitude(), 0.05f) << "outfits change the silhouette";
    EXPECT_GT(b.max().y, a.max().y) << "the crown stands above the beanie";
    // Clothes are drawn above their body, the legs under the torso and the hat above the hair.
    auto order = [](CharMesh* m, SkinPartType slot) { return m->skinParts.Find(slot)->back()->sortingOrder; };
    // The order is read from the last renderer in each slot, and the slot must be filled, since
    // the lookup is dereferenced unchecked.
    EXPECT_LT(order(street, SkinPartType::FOOT), order(street, SkinPartType::BODY));
    EXPECT_LT(order(street, SkinPartType::HAIR), order(street, SkinPartType::HAT));
    street->SetSortingOrder(20);
    EXPECT_EQ(street->skinedMeshRenderer->sortingOrder, 20);
    // Slots keep their offset from the body: with the body at 20 the last hat piece lands on 25,
    // five above it.
    EXPECT_EQ(order(street, SkinPartType::HAT), 25);
}

// Lobby data from another player may carry any id: it is logged and leaves the plain look.
TEST_F(LookTest, AnUnknownPartOrSkinIdGivesThePlainLook) {
    CharMesh* m = Preview("Ninja");
    // Both signs and very large values are covered; 2000000000 still fits a 32-bit int. Each id
    // must log its own number, for example "no skin part -7".
    for (int id : {9999, -7, 10004, 2000000000}) {
        catalogue->LoadSkinPartOnCharacter(m->skinCharacterID(), m, id, nullptr, SkinQuality::Bone2, false);
        EXPECT_TRUE(Log::Contains("no skin part " + std::to_string(id))) << id;
    }
    catalogue->LoadSkinOnCharacter(m->skinCharacterID(), m, 999, nullptr, SkinQuality::Bone2);
    EXPECT_TRUE(Log::Contains("no skin 999"));
    // A failed load must leave neither an empty renderer list nor a recorded id, so both maps have
    // to be empty, not just free of drawn pieces.
    EXPECT_TRUE(m->skinParts.empty());
    EXPECT_TRUE(m->skinIdParts.empty());
    EXPECT_TRUE(BodyIsPlain(m));
    // The racer's set-up goes on: the next, known part dresses.
    Wear(m, {"Hair02"});
    EXPECT_EQ(Count(m, SkinPartType::HAIR), 1u);
}

TEST_F(LookTest, TheUndressEntriesTakeOffTheirSlot) {
    CharMesh* m = Preview("Runner");
    Wear(m, {"Hair00", "BodyTee", "LegsJeans"});
    // Confirms the slot is really filled first; otherwise the later checks for an empty slot would
    // prove nothing.
    ASSERT_EQ(Count(m, SkinPartType::BODY), 2u) << "a body part is a far sleeve and a torso";
    catalogue->LoadSkinPartOnCharacter(m->skinCharacterID(), m, SkinController::kUndressHair, nullptr,
                                       SkinQuality::Bone4, true);
    // The hair entry behaves differently from the body and legs ones below: its id is recorded as
    // worn although the slot draws nothing.
    EXPECT_EQ(WornId(m, SkinPartType::HAIR), SkinController::kUndressHair);
    EXPECT_EQ(Count(m, SkinPartType::HAIR), 0u);
    // The body and legs entries have no pieces for anyone: their slot is emptied and not recorded.
    for (int id : {SkinController::kUndressBody, SkinController::kUndressLegs})
        catalogue->LoadSkinPartOnCharacter(m->skinCharacterID(), m, id, nullptr, SkinQuality::Bone4, true);
    EXPECT_FALSE(m->skinIdParts.ContainsKey(SkinPartType::BODY));
    EXPECT_FALSE(m->skinIdParts.ContainsKey(SkinPartType::FOOT));
    EXPECT_TRUE(BodyIsPlain(m));
    // Lets a frame pass so the removed pieces have left the object tree before it is searched.
    Frames(1);
    // What was taken off is gone from the mesh: only the body draws.
    EXPECT_EQ(m->Renderers().size(), 1u);
    // Searches the tree itself, inactive objects included. A piece dropped from the mesh's own
    // lists but left in the scene would show up here and not in Renderers().
    EXPECT_EQ(m->gameObject()->GetComponentsInChildren<Renderer>(true).size(), 1u);
    // Undressing a bare mesh does nothing.
    catalogue->UndressAllFromCharacter(m);
    EXPECT_TRUE(m->skinParts.empty());
    EXPECT_FALSE(Log::Contains(""));
}

TEST_F(LookTest, TheBodyShrinksOnlyWhenADrainingPieceIsDressedLast) {
    CharMesh* m = Preview("Knight");
    const int knight = m->skinCharacterID();
    // Copied by value from the default renderer, so it stays the plain box whatever is worn later.
    const Bounds plain = m->defaultSkinedMeshRenderer->sharedMesh->bounds;
    // The order of names matters: the armour comes last, which is what leaves the body shrunk.
    Wear(m, {"Hair04", "BodyKnight"});
    ASSERT_FALSE(BodyIsPlain(m)) << "the armour drains the body";
    // Refers to the mesh being drawn now, so it has to be read before the next Wear swaps that
    // mesh for the plain one.
    const Mesh& shrunk = *m->skinedMeshRenderer->sharedMesh;
    EXPECT_LT(shrunk.bounds.size().x, plain.size().x);
    // The face keeps its shape: the box of the shrink stops at the shoulders.
    EXPECT_NEAR(shrunk.bounds.max().y, plain.max().y, 1e-4f);
    Wear(m, {"Hair06"});
    EXPECT_TRUE(BodyIsPlain(m)) << "any later dressing gives the body back";
    // The same armour as before, but followed by legs. The last piece dressed decides, so the body
    // is plain again.
    Wear(m, {"BodyKnight", "LegsKnight"});
    EXPECT_TRUE(BodyIsPlain(m)) << "the legs are not draining";
    catalogue->UndressAllFromCharacter(m);
    // Loading one whole skin fills three slots at once, and each records the id of its own part
    // rather than the id of the skin.
    catalogue->LoadSkinOnCharacter(knight, m, SkinId("Dress04"), nullptr, SkinQuality::Bone4);
    EXPECT_EQ(WornId(m, SkinPartType::HAT), PartId("HatKnight"));
    EXPECT_EQ(WornId(m, SkinPartType::BODY), PartId("BodyKnight"));
    EXPECT_EQ(WornId(m, SkinPartType::FOOT), PartId("LegsKnight"));
    EXPECT_FALSE(Log::Contains(""));
}

TEST_F(LookTest, HairsAndHatsHangOnTheHeadAndFollowThePlacementTable) {
    CharMesh* runner = Preview("Runner");
    CharMesh* robot = Preview("Robot");
    Wear(runner, {"Hair05", "HatCap"});
    Wear(robot, {"Hair05"});
    // Takes the first piece of the slot and expects hair to be worn; an empty slot would be
    // dereferenced.
    auto hairOf = [](CharMesh* m) { return m->skinParts.Find(SkinPartType::HAIR)->front()->transform(); };
    // No entry for the runner: the model's own placement; the robot's entry lifts and scales it.
    EXPECT_EQ(hairOf(runner)->parent(), runner->head.get());
    EXPECT_EQ(hairOf(runner)->localScale(), Vector3::one);
    EXPECT_NEAR(hairOf(robot)->localPosition().y, 0.06f, 1e-5f);
    EXPECT_NEAR(hairOf(robot)->localScale().x, 1.1f, 1e-5f);
    // A rigid piece hangs on the bone its link names: the head.
    Transform* cap = runner->skinParts.Find(SkinPartType::HAT)->front()->transform();
    EXPECT_EQ(cap->parent(), runner->head.get());
    // The head bone carries the head's size, so the same hat is bigger on a bigger head.
    CharMesh* alien = Preview("Alien");
    Wear(alien, {"HatCap"});
    // Renderer bounds are measured in the world, so they include the scale of the head the cap
    // hangs on. The comparison asks for more than 10% extra width, beyond any rounding.
    const float capOnRunner = runner->skinParts.Find(SkinPartType::HAT)->front()->bounds().size().x;
    const float capOnAlien = alien->skinParts.Find(SkinPartType::HAT)->front()->bounds().size().x;
    EXPECT_GT(capOnAlien, capOnRunner * 1.1f);
}

// A piece naming a bone the wearer lacks binds without it; the bones after it keep their places.
TEST_F(LookTest, APieceNamingABoneTheWearerLacksBindsWithoutIt) {
    CharMesh* m = Preview("Runner");
    GameObject* piece = GameObject::CreateTemplate("Piece");
    // The unknown Tail sits between two bones the wearer has. If it were dropped instead of left
    // as null, Spine would slide from place 2 to place 1 and the checks below would catch it.
    GameObject* hips = GameObject::CreateTemplate("Hips", piece->transform());
    GameObject* tail = GameObject::CreateTemplate("Tail", hips->transform());
    GameObject* spine = GameObject::CreateTemplate("Spine", hips->transform());
    auto* from = piece->AddComponent<SkinnedMeshRenderer>();
    from->bones = {hips->transform(), tail->transform(), spine->transform()};
    from->rootBone = hips->transform();
    from->sharedMesh = std::make_shared<Mesh>();
    auto* to = GameObject::Create("Copy", m->transform())->AddComponent<SkinnedMeshRenderer>();
    // The target already hangs under the wearer, whose bones are matched by name to those of the
    // piece.
    SkinController::CopySkin(from, to, true);
    ASSERT_EQ(to->bones.size(), 3u);
    EXPECT_EQ(to->bones[0]->name(), "Hips");
    // The piece has a bone of the same name, so only the address proves that the copy follows the
    // wearer's skeleton and not the template's.
    EXPECT_EQ(to->bones[0].get(), Bone(m, "Hips"));
    // The gap has to stay, because the mesh's vertex weights refer to bones by their index in this
    // list.
    EXPECT_EQ(to->bones[1].get(), nullptr);
    EXPECT_EQ(to->bones[2].get(), Bone(m, "Spine"));
    EXPECT_EQ(to->rootBone.get(), Bone(m, "Hips"));
    EXPECT_EQ(to->sharedMesh, from->sharedMesh);
}

TEST_F(LookTest, MovingPartsOnALayerAndTheBuyEffect) {
    CharMesh* m = Preview("Scout");
    Wear(m, {"Hair01", "BodyScout"});
    m->MovePartsOnLayer("UICharacter");
    for (Renderer* r : m->Renderers()) {
        // The body renderer is left out, so nothing is claimed here about its layer.
        if (r != m->skinedMeshRenderer.get()) {
            EXPECT_EQ(r->gameObject()->layer(), LayerMask::NameToLayer("UICharacter"));
        }
    }
    m->MovePartsOnLayer("NoSuchLayer");
    EXPECT_TRUE(Log::Contains("no layer \"NoSuchLayer\""));

    std::vector<Color> played;
    // The callback is static and captures a local by reference, so it must not outlive this test.
    CharMesh::playBuyParticles = [&](Color c) { played.push_back(c); };
    ShaderController* shaders = ShaderController::Instance();
    // The three calls give gems, gems, soul: 7 selects no new colour and repeats the one set by 2.
    m->BuyPlay(2);
    m->BuyPlay(7); // keeps the last colour and still plays
    m->BuyPlay(1);
    // Cleared before the ASSERT below, which may return early and would otherwise leave the
    // callback pointing at a dead vector.
    CharMesh::playBuyParticles = nullptr;
    ASSERT_EQ(played.size(), 3u);
    EXPECT_EQ(played[0], shaders->gemsColor);
    EXPECT_EQ(played[1], shaders->gemsColor);
    EXPECT_EQ(played[2], shaders->soulColor);
}

TEST_F(LookTest, TheRacerTemplateFieldReachesItsMesh) {
    GameObject* racer = GameObject::Create("Racer");
    auto* avatar = racer->AddComponent<CharAvatar>();
    CharMesh* m = Preview("Runner");
    m->transform()->SetParent(racer->transform(), false);
    // Set before the copy is made, so that Instantiate has a reference to redirect to the matching
    // child inside the copy.
    avatar->charMesh = m;
    GameObject* copy = Instantiate(racer);
    auto* copied = copy->GetComponent<CharAvatar>();
    ASSERT_NE(copied->charMesh.get(), nullptr);
    EXPECT_NE(copied->charMesh.get(), m) << "a copy points at its own mesh";
    EXPECT_EQ(copied->charMesh->transform()->parent(), copy->transform());
}

// A piece that cannot be made is logged and left out; the slot is still recorded and the other pieces dress.
TEST_F(LookTest, AMissingPieceIsLeftOutAndTheRestDresses) {
    CharMesh* m = Preview("Runner");
    SkinPartInfo hair;
    hair.skinID = 5000;
    hair.name = "NoSuchHair";
    hair.skinPartType = SkinPartType::HAIR;
    // A copy of the tee under its own id, so the edits below go into this local and not through
    // the catalogue's entry.
    SkinPartInfo body = *catalogue->GetSkinPart(PartId("BodyTee"));
    body.skinID = 5001;
    SkinPartInfo::CharParts* pieces = body.partsByCharacter.Find("Runner");
    ASSERT_NE(pieces, nullptr);
    // The bad path goes in front of the good ones: the loader has to carry on after a failure to
    // reach the tee's own pieces. The rigid list below is arranged in the same way.
    pieces->relatedRenderers.insert(pieces->relatedRenderers.begin(), "SkinParts/Runner/Clothes/NoSuchShirt");
    pieces->parts.parts = {"NoSuchHat", "HatCap"};
    pieces->parts.links = {SkinPartInfo::CharParts::Parts::Links({0, 0}),
                           SkinPartInfo::CharParts::Parts::Links({0, 0, 0, 0, 0, 0})};
    // The catalogue is given the addresses of two locals, so both entries must be removed before
    // the test returns. The ASSERT above comes before this point and can leave early without harm.
    catalogue->allParts.Set(hair.skinID, &hair);
    catalogue->allParts.Set(body.skinID, &body);

    catalogue->LoadSkinPartOnCharacter(m->skinCharacterID(), m, hair.skinID, nullptr, SkinQuality::Bone2, false);
    EXPECT_EQ(WornId(m, SkinPartType::HAIR), hair.skinID);
    EXPECT_EQ(Count(m, SkinPartType::HAIR), 0u);
    EXPECT_TRUE(Log::Contains("no hair model \"NoSuchHair\""));

    catalogue->LoadSkinPartOnCharacter(m->skinCharacterID(), m, body.skinID, nullptr, SkinQuality::Bone2, false);
    EXPECT_EQ(WornId(m, SkinPartType::BODY), body.skinID);
    EXPECT_TRUE(Log::Contains("no skinned piece \"SkinParts/Runner/Clothes/NoSuchShirt\""));
    EXPECT_TRUE(Log::Contains("no rigid piece \"Runner/NoSuchHat\""));
    EXPECT_EQ(Count(m, SkinPartType::BODY), 3u) << "the tee's two pieces and the cap";
    Frames(1);
    // Four is the body, the tee's two pieces and the cap; the hair and the two bad pieces add
    // none.
    EXPECT_EQ(m->gameObject()->GetComponentsInChildren<Renderer>(true).size(), 4u) << "nothing left behind";
    // Undressing comes before the entries are removed, while the worn ids can still be looked up.
    catalogue->UndressAllFromCharacter(m);
    catalogue->allParts.Remove(hair.skinID);
    catalogue->allParts.Remove(body.skinID);
}
