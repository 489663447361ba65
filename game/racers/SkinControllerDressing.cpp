// The catalogue's dressing of a character mesh, defined beside the mesh whose record of worn pieces it keeps.
#include "engine/core/GameObject.h"
#include "engine/core/Instantiate.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "game/foundation/SmartLogger.h"
#include "game/foundation/Utils.h"
#include "game/profile/AvatarController.h"
#include "game/profile/SkinController.h"
#include "game/racers/CharMesh.h"

#include <stdexcept>
#include <utility>

namespace {

// Prefixes for resource paths: hair models sit directly under the first, while rigid pieces add a
// character's name and the piece's name to the second.
constexpr const char* kHairs = "SkinParts/Hairs/";
constexpr const char* kSkinParts = "SkinParts/";

// Gives the key under which a character's pieces and hair placements are stored; the result is
// empty when there is no avatar list.
std::string CharacterName(int charID) {
    AvatarController* list = AvatarController::Main();
    return list ? list->GenAvatarName(charID) : std::string();
}

// Gives the body its unchanged mesh back, undoing any shrink.
void RestoreBody(CharMesh& mesh) {
    engine::SkinnedMeshRenderer* body = mesh.skinedMeshRenderer.get();
    engine::SkinnedMeshRenderer* plain = mesh.defaultSkinedMeshRenderer.get();
    // Shrinking works on a copy of the plain mesh, so pointing the body back at the original is
    // enough to undo it. With either renderer or the plain mesh absent, the body keeps what it
    // has.
    if (body && plain && plain->sharedMesh) body->sharedMesh = plain->sharedMesh;
}

// Puts an empty renderer list and the part's id into the slot. Callers may then use Find on the
// slot without a null check, but pieces listed there before are forgotten, not destroyed, so
// undressing has to come first.
void RecordSlot(CharMesh& mesh, SkinPartType slot, int partID) {
    mesh.skinParts.Set(slot, {});
    mesh.skinIdParts.Set(slot, IntEnc(partID));
}

// A piece's sorting order in its template counts from the body's, so a racer drawn above another keeps
// its clothes above the other's too.
void DrawAboveBody(CharMesh& mesh, engine::Renderer* piece) {
    if (engine::SkinnedMeshRenderer* body = mesh.skinedMeshRenderer.get()) {
        piece->sortingLayerName = body->sortingLayerName;
        // The order is added to the piece's own, so this must run once per fresh instance: a body
        // at 100 and a piece at 3 give 103, and a second call would give 203.
        piece->sortingOrder += body->sortingOrder;
    }
}

void Discard(engine::GameObject* go) {
    if (!go) return;
    go->SetActive(false); // gone from the picture now, from the scene at the frame's end
    engine::Object::Destroy(go);
}

// The bone at the end of a path of child indices, read from the last index to the first.
engine::Transform* FollowLink(engine::Transform* root, const std::vector<int>& link) {
    // Links {2, 0, 1} lead to the root's child 1, then that one's child 0, then its child 2. An
    // empty path gives the root itself, and a null child ends the walk and is reported by the
    // throw below.
    engine::Transform* t = root;
    for (auto it = link.rbegin(); it != link.rend() && t; ++it) t = t->GetChild(*it);
    if (!t) throw std::runtime_error("a rigid piece's bone path leaves the skeleton");
    return t;
}

engine::Renderer* FirstRenderer(engine::GameObject* go) {
    // The argument true lets the search find renderers on inactive children too.
    engine::Renderer* r = go ? go->GetComponentInChildren<engine::Renderer>(true) : nullptr;
    if (!r) throw std::runtime_error("piece \"" + (go ? go->name() : std::string()) + "\" draws nothing");
    return r;
}

} // namespace

void SkinController::UndressSkinPartFromCharacter(int /*charID*/, CharMesh* charMesh, SkinPartType part) {
    // The id record decides whether the slot is worn. A slot whose pieces all failed to load still
    // has its id, so it can be cleared like any other.
    if (!charMesh || !charMesh->skinIdParts.ContainsKey(part)) return;
    if (const CharMesh::RendererList* list = charMesh->skinParts.Find(part))
        for (const auto& r : *list)
            if (engine::Renderer* renderer = r.get()) Discard(renderer->gameObject());
    charMesh->skinParts.Remove(part);
    charMesh->skinIdParts.Remove(part);
}

void SkinController::UndressAllFromCharacter(CharMesh* charMesh) {
    if (!charMesh) return;
    // The records are cleared after the walk, not during it, so the map does not change under
    // ForEach. Renderers already gone are skipped by the null check.
    charMesh->skinParts.ForEach([](SkinPartType, const CharMesh::RendererList& list) {
        for (const auto& r : list)
            if (engine::Renderer* renderer = r.get()) Discard(renderer->gameObject());
    });
    charMesh->skinParts.Clear();
    charMesh->skinIdParts.Clear();
}

namespace {

// A dressed copy of one skinned piece, bound to the mesh's body; added to the slot's list.
void DressSkinnedPiece(SkinController& catalogue, CharMesh& mesh, const std::string& piecePath,
                       const SkinPartInfo& part, const std::shared_ptr<engine::Material>& material,
                       engine::SkinQuality quality, bool updateWhenOffscreen, CharMesh::RendererList& list) {
    auto* baser = engine::Resources::Load<engine::SkinnedMeshRenderer>(piecePath);
    if (!baser) throw std::runtime_error("no skinned piece \"" + piecePath + "\"");
    // The copy is made under the mesh because CopySkin looks for bones below the copy's parent.
    // Its own children are destroyed at once, not at the frame's end, since that same search by
    // name could otherwise find them. The loop walks a copied list because destroying a child
    // changes the original one.
    auto* copy = engine::Instantiate(baser, mesh.transform(), false);
    if (!copy) throw std::runtime_error("part \"" + part.name + "\": its skinned piece did not copy");
    // A catalogue piece brings a skeleton only to name its bones; the copy binds to the body's instead.
    for (engine::Transform* child : std::vector<engine::Transform*>(copy->transform()->children()))
        engine::Object::DestroyImmediate(child->gameObject());
    if (catalogue.bodyPartLayer >= 0) copy->gameObject()->SetLayer(catalogue.bodyPartLayer);
    copy->updateWhenOffscreen = updateWhenOffscreen;
    copy->quality = quality;
    if (material) copy->sharedMaterial = material;
    DrawAboveBody(mesh, copy);
    // Listed before binding, so that undressing can still remove the piece if the binding fails;
    // LoadSkinedMeshRenderer logs such a failure and does not pass it on.
    list.emplace_back(copy);
    catalogue.LoadSkinedMeshRenderer(&mesh, baser, copy, part.draining);
}

// An instance of one rigid piece and the bone it hangs on.
std::pair<engine::GameObject*, engine::Transform*> MakeRigidPiece(CharMesh& mesh, const std::string& meshCharName,
                                                                  const std::string& pieceName,
                                                                  const SkinPartInfo::CharParts::Parts::Links* link,
                                                                  CharMesh::RendererList& list) {
    if (!link) throw std::runtime_error("rigid piece \"" + pieceName + "\" has no bone path");
    // The bone and the model are both found before anything is instantiated, so a failure in
    // either leaves nothing to remove.
    engine::Transform* bone = FollowLink(mesh.transform(), link->links);
    engine::GameObject* model = engine::Resources::Load(kSkinParts + meshCharName + "/" + pieceName);
    if (!model) throw std::runtime_error("no rigid piece \"" + meshCharName + "/" + pieceName + "\"");
    engine::GameObject* piece = engine::Instantiate(model);
    engine::Renderer* renderer = nullptr;
    try {
        renderer = FirstRenderer(piece);
    } catch (...) {
        // The instance is not in the slot's list yet, so undressing could not find it; it has to
        // be destroyed here before the error goes on.
        engine::Object::DestroyImmediate(piece);
        throw;
    }
    DrawAboveBody(mesh, renderer);
    list.emplace_back(renderer);
    // The piece is returned unattached. The caller decides when to hang it on the bone: at once
    // for a single part, after all pieces for a whole skin.
    return {piece, bone};
}

} // namespace

void SkinController::LoadSkinPartOnCharacter(int charID, CharMesh* charMesh, int skinpartID,
                                             const std::shared_ptr<engine::Material>& material,
                                             engine::SkinQuality bonesPerVert, bool updateWhenoffscreen) {
    if (!charMesh) return;
    SkinPartInfo* part = GetSkinPart(skinpartID);
    if (!part) {
        // Ids also come from other players' lobby data: an unknown one leaves the mesh as it is.
        engine::Log::Error("dressing: no skin part " + std::to_string(skinpartID) + " in the catalogue");
        return;
    }
    const SkinPartType slot = part->skinPartType;
    const std::string charName = CharacterName(charID);
    RestoreBody(*charMesh);
    // Must come before RecordSlot, which would replace the list that undressing needs to find the
    // old pieces.
    UndressSkinPartFromCharacter(charID, charMesh, slot);

    if (slot == SkinPartType::HAIR) {
        // Recorded before loading, so the slot keeps the chosen id even when the model is missing
        // or the entry is the bare head.
        RecordSlot(*charMesh, slot, skinpartID);
        if (part->name.empty()) return; // the undress entry: the head stays bare
        try {
            engine::Transform* head = charMesh->head.get();
            if (!head) throw std::runtime_error("the mesh has no head");
            engine::GameObject* model = engine::Resources::Load(kHairs + part->name);
            if (!model) throw std::runtime_error("no hair model \"" + part->name + "\"");
            engine::GameObject* hair = engine::Instantiate(model, head, false);
            engine::Renderer* renderer = nullptr;
            try {
                renderer = FirstRenderer(hair);
            } catch (...) {
                // As with rigid pieces, an instance that draws nothing is not listed yet and has
                // to be removed here.
                engine::Object::DestroyImmediate(hair);
                throw;
            }
            DrawAboveBody(*charMesh, renderer);
            charMesh->skinParts.Find(slot)->emplace_back(renderer);
            // The template's name is the lookup key, so the placement does not depend on how an
            // instance is named.
            FixHair(charName, model->name(), hair->transform());
        } catch (const std::exception& e) {
            engine::Log::Error("dressing hair " + part->name + ": " + e.what());
        }
        return;
    }

    const SkinPartInfo::CharParts* pieces = part->partsByCharacter.Find(charName);
    // A part with no pieces for this character leaves the slot empty: the old piece is already off
    // and no new id is recorded.
    if (!pieces) return;
    RecordSlot(*charMesh, slot, skinpartID);
    // The reference stays usable through both loops because nothing in them sets or removes a
    // slot.
    CharMesh::RendererList& list = *charMesh->skinParts.Find(slot);
    for (const std::string& piece : pieces->relatedRenderers) {
        // Errors are caught per piece, so one missing resource costs that piece and the rest are
        // still dressed.
        try {
            DressSkinnedPiece(*this, *charMesh, piece, *part, material, bonesPerVert, updateWhenoffscreen, list);
        } catch (const std::exception& e) {
            engine::Log::Error("dressing " + part->name + ": " + e.what());
        }
    }
    // Two names are in play: charID's name selects the part's piece list, while the name of the
    // mesh's own skin character selects the folder the rigid models load from.
    const std::string meshCharName = CharacterName(charMesh->skinCharacterID());
    const auto& names = pieces->parts.parts;
    for (size_t i = 0; i < names.size(); ++i) {
        try {
            // Names and bone paths pair up by index. With three names and two paths the third gets
            // a null link, which MakeRigidPiece turns into a logged error.
            const auto* link = i < pieces->parts.links.size() ? &pieces->parts.links[i] : nullptr;
            auto [piece, bone] = MakeRigidPiece(*charMesh, meshCharName, names[i], link, list);
            // The false argument keeps the template's local pose, which then counts from the bone.
            piece->transform()->SetParent(bone, false);
        } catch (const std::exception& e) {
            engine::Log::Error("dressing " + part->name + ": " + e.what());
        }
    }
}

void SkinController::LoadSkinOnCharacter(int charID, CharMesh* charMesh, int skinID,
                                         const std::shared_ptr<engine::Material>& material,
                                         engine::SkinQuality bonesPerVert) {
    if (!charMesh) return;
    SkinInfo* skin = GetSkin(skinID);
    if (!skin) {
        engine::Log::Error("dressing: no skin " + std::to_string(skinID) + " in the catalogue");
        return;
    }
    const std::string charName = CharacterName(charID);
    const std::string meshCharName = CharacterName(charMesh->skinCharacterID());
    RestoreBody(*charMesh);
    // Every piece is hung only once the whole skin is made, in the order the pieces were made.
    std::vector<std::pair<engine::Ref<engine::Transform>, engine::Ref<engine::Transform>>> toHang;
    for (SkinPartInfo* part : skin->skinParts) {
        const SkinPartInfo::CharParts* pieces = part ? part->partsByCharacter.Find(charName) : nullptr;
        if (!pieces) continue;
        // No slot is undressed here, and RecordSlot empties the list it finds. Pieces worn before
        // must be taken off beforehand, for instance with UndressAllFromCharacter, or they stay on
        // the mesh with no record of them.
        RecordSlot(*charMesh, part->skinPartType, part->skinID);
        CharMesh::RendererList& list = *charMesh->skinParts.Find(part->skinPartType);
        for (const std::string& piece : pieces->relatedRenderers) {
            try {
                DressSkinnedPiece(*this, *charMesh, piece, *part, material, bonesPerVert, true, list);
                // The piece just made is the last in the list, since DressSkinnedPiece appends it
                // before returning.
                toHang.emplace_back(list.back()->transform(), charMesh->transform());
            } catch (const std::exception& e) {
                engine::Log::Error("dressing skin " + skin->shopInfo.name + ": " + e.what());
            }
        }
        const auto& names = pieces->parts.parts;
        for (size_t i = 0; i < names.size(); ++i) {
            try {
                const auto* link = i < pieces->parts.links.size() ? &pieces->parts.links[i] : nullptr;
                auto [piece, bone] = MakeRigidPiece(*charMesh, meshCharName, names[i], link, list);
                toHang.emplace_back(piece->transform(), bone);
            } catch (const std::exception& e) {
                engine::Log::Error("dressing skin " + skin->shopInfo.name + ": " + e.what());
            }
        }
    }
    // Hanging last means that bone paths and bone names are looked up while this skin's rigid
    // pieces are still outside the skeleton. The references are checked because a piece or bone
    // may have been destroyed since it was noted.
    for (auto& [piece, bone] : toHang)
        if (piece && bone) piece->SetParent(bone.get(), false);
}

// Binds a dressed piece to the wearer's bones and, for a draining part, pulls the body in beneath
// it so that skin does not poke through the cloth. Failures end in the log; a failed binding
// leaves the body's mesh as it was.
void SkinController::LoadSkinedMeshRenderer(CharMesh* charMesh, engine::SkinnedMeshRenderer* baser,
                                            engine::SkinnedMeshRenderer* mesh, bool draining) {
    if (!baser || !charMesh) return;
    try {
        CopySkin(baser, mesh, true);
        if (!draining) {
            RestoreBody(*charMesh);
            return;
        }
        engine::SkinnedMeshRenderer* plain = charMesh->defaultSkinedMeshRenderer.get();
        engine::SkinnedMeshRenderer* body = charMesh->skinedMeshRenderer.get();
        if (!plain || !plain->sharedMesh) throw std::runtime_error("the character has no default body");
        if (!body) throw std::runtime_error("the mesh has no body");
        const engine::Mesh& source = *plain->sharedMesh;
        // The loop below reads one normal per vertex by the same index, so the counts must agree.
        if (source.normals.size() != source.vertices.size())
            throw std::runtime_error("the default body has no normals to shrink along");
        // The box stops short of the head by the mesh's offset, so the face keeps its shape.
        const engine::Vector3 low = source.bounds.min();
        const engine::Vector3 high = source.bounds.max() + charMesh->skinHeadOffset;
        // Copied from the plain mesh, not the body's current one, so several draining pieces do
        // not shrink the body further each time, and other users of the plain mesh are unaffected.
        auto shrunk = std::make_shared<engine::Mesh>(source);
        shrunk->name = source.name + " (shrunk)";
        for (size_t i = 0; i < shrunk->vertices.size(); ++i) {
            engine::Vector3& v = shrunk->vertices[i];
            const bool inside =
                v.x >= low.x && v.y >= low.y && v.z >= low.z && v.x <= high.x && v.y <= high.y && v.z <= high.z;
            // With a normal of (0, 0, 1) and a factor of 0.01, a vertex at z 0.20 moves to 0.19.
            // Vertices outside the box stay put.
            if (inside) v = v - source.normals[i] * normalReduceFactor;
        }
        shrunk->RecalculateBounds();
        // Called without copying the mesh, and before the shrunk one is assigned: if binding
        // throws, the body keeps its present mesh.
        CopySkin(plain, body, false);
        body->sharedMesh = shrunk;
    } catch (const std::exception& e) {
        SmartLogger::Log(e);
    }
}

// Rebinds one renderer to the skeleton around it by matching bone names. The target must already
// hang under the wearer, because its parent is where the search starts.
void SkinController::CopySkin(engine::SkinnedMeshRenderer* smrFrom, engine::SkinnedMeshRenderer* smkTo,
                              bool copySharedMesh) {
    if (!smrFrom || !smkTo) throw std::invalid_argument("binding a skin needs both renderers");
    engine::Transform* searchRoot = smkTo->transform()->parent();
    if (!searchRoot) throw std::runtime_error("\"" + smkTo->name() + "\" hangs on nothing to find bones under");
    // A source with no root bone leaves the target's root bone as it is.
    if (engine::Transform* root = smrFrom->rootBone.get())
        smkTo->rootBone = Utils::FindDeepChild(searchRoot, root->name());
    if (copySharedMesh) smkTo->sharedMesh = smrFrom->sharedMesh;
    smkTo->sharedMaterial = smrFrom->sharedMaterial;
    smkTo->transform()->SetLocalPosition(smrFrom->transform()->localPosition());
    smkTo->localBounds = smrFrom->localBounds;
    // A bone the wearer lacks stays unbound in its place, so the bones after it keep their bind poses
    // and the vertices it moved follow their other bones.
    std::vector<engine::Ref<engine::Transform>> bones;
    bones.reserve(smrFrom->bones.size());
    for (const auto& bone : smrFrom->bones) {
        engine::Transform* found = bone ? Utils::FindDeepChild(searchRoot, bone->name()) : nullptr;
        if (!found && bone) engine::Log::Error("skin \"" + smkTo->name() + "\": no bone \"" + bone->name() + "\"");
        // A null entry is added too, because vertex weights and bind poses refer to bones by
        // index; skipping one would shift those after it.
        bones.emplace_back(found);
    }
    smkTo->bones = std::move(bones);
    // Bind poses belong to the mesh, so a target that keeps its own mesh needs the source's poses
    // to match the bone order just set. With the same mesh on both sides there is nothing to copy.
    if (smkTo->sharedMesh && smrFrom->sharedMesh && smkTo->sharedMesh != smrFrom->sharedMesh)
        smkTo->sharedMesh->bindposes = smrFrom->sharedMesh->bindposes;
}

// Applies the stored placement for this pair of character and hair. When either name has no entry,
// the hair keeps its template's local pose.
void SkinController::FixHair(std::string charName, const std::string& hairName, engine::Transform* hair) {
    if (!hair) return;
    // The name is taken by value because it is edited here. The marker is 7 characters long and is
    // erased until none is left, so "Bob(Clone)(Clone)" becomes "Bob".
    for (size_t at; (at = charName.find("(Clone)")) != std::string::npos;) charName.erase(at, 7);
    const auto* byHair = hairDataMap.Find(charName);
    const HairData* data = byHair ? byHair->Find(hairName) : nullptr;
    if (!data) return;
    hair->SetLocalPosition(data->pos);
    hair->SetLocalRotation(data->rot);
    hair->SetLocalScale(data->scale);
}
