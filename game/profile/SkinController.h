#pragma once

#include "engine/core/Dictionary.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Vector3.h"
#include "engine/render/Material.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "game/foundation/Singleton.h"
#include "game/profile/SkinInfo.h"
#include "game/profile/SkinPartInfo.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

class CharMesh;

// The catalogue of dressable items: full skins and the parts they are made of. Its configuration (skins,
// parts with their pieces per character, default hairs, hair placements) is turned into look-ups, shop
// lists and price tiers when the manager is set up; afterwards only the opened flags change.
class SkinController : public Singleton<SkinController> {
    ENGINE_CLASS(SkinController, Singleton<SkinController>)

public:
    using SkinPartType = ::SkinPartType;
    using SkinPartInfo = ::SkinPartInfo;
    using SkinInfo = ::SkinInfo;

    // A character's default part (its hair).
    class ShopPartDefaults {
    public:
        std::string avatarName;
        int shopPartDefault = 0;
        static void Reflect(engine::ClassBuilder<ShopPartDefaults>& b) {
            b.Field("avatarName", &ShopPartDefaults::avatarName)
                .Field("shopPartDefault", &ShopPartDefaults::shopPartDefault);
        }
    };

    // Where a hair model sits on one character's head.
    class HairData {
    public:
        std::string avatarName;
        std::string hairName;
        engine::Vector3 pos;
        engine::Quaternion rot;
        engine::Vector3 scale{1.0f, 1.0f, 1.0f};
        static void Reflect(engine::ClassBuilder<HairData>& b) {
            b.Field("avatarName", &HairData::avatarName)
                .Field("hairName", &HairData::hairName)
                .Field("pos", &HairData::pos)
                .Field("rot", &HairData::rot)
                .Field("scale", &HairData::scale);
        }
    };

    static constexpr int maxCostLvl = 4;
    static constexpr int kUndressHair = 10001;
    static constexpr int kUndressBody = 10002;
    static constexpr int kUndressLegs = 10003;
    using TierLists = std::array<std::vector<SkinPartInfo*>, maxCostLvl + 1>;

    // ---- configuration ----
    std::vector<ShopPartDefaults> shopPartDefaults;
    std::vector<SkinPartInfo> skinPartInfos; // every catalogue part, in catalogue order
    std::vector<SkinInfo> skinsList;         // every full skin
    std::vector<HairData> hairDatas;
    float normalReduceFactor = 0.12f; // body shrink depth of draining parts

    // ---- built at set-up ----
    engine::Dictionary<int, SkinPartInfo*> shopPartDefaultsByCharID;
    engine::Dictionary<std::string, SkinInfo*> skins; // by shop name
    std::vector<SkinInfo*> skinsByID;
    engine::Dictionary<int, SkinPartInfo*> allParts; // the undress entries first, then catalogue order
    std::vector<SkinPartInfo*> hats, hairs, bodies, legs;
    TierLists hatsCosts, hairsCosts, bodiesCosts, legsCosts; // list i: shown parts of tiers 0..i
    engine::Dictionary<std::string, engine::Dictionary<std::string, HairData>> hairDataMap;
    int bodyPartLayer = -1;

    void AfterInitInstance() override;

    // Opened parts and skins into the secure store, and back; loading only opens.
    void Serialize();
    void Deserialize();

    // ---- look-ups: an id or position the catalogue does not hold gives none ----
    SkinInfo* GetSkin(const std::string& skinName);
    SkinInfo* GetSkin(int skinID);
    int FullSkinCount() const { return static_cast<int>(skinsByID.size()); }
    SkinPartInfo* GetSkinPart(int partID);
    std::vector<int> GetAllPartsKey() const { return allParts.Keys(); }
    int FullSkinPartCount(int /*partID*/) const { return static_cast<int>(allParts.size()); }
    SkinPartInfo* GetDefaultHair(int charID);

    int FullHatsCount() const { return static_cast<int>(hats.size()); }
    int FullBodyCount() const { return static_cast<int>(bodies.size()); }
    int FullLegsCount() const { return static_cast<int>(legs.size()); }
    SkinPartInfo* GetHat(int i) { return At(hats, i); }
    SkinPartInfo* GetBody(int i) { return At(bodies, i); }
    SkinPartInfo* GetLegs(int i) { return At(legs, i); }

    int FullHairCount(int c) const { return TierSize(hairsCosts, c); }
    int FullHatsCount(int c) const { return TierSize(hatsCosts, c); }
    int FullBodyCount(int c) const { return TierSize(bodiesCosts, c); }
    int FullLegsCount(int c) const { return TierSize(legsCosts, c); }
    SkinPartInfo* GetHair(int i, int c) { return TierAt(hairsCosts, i, c); }
    SkinPartInfo* GetHat(int i, int c) { return TierAt(hatsCosts, i, c); }
    SkinPartInfo* GetBody(int i, int c) { return TierAt(bodiesCosts, i, c); }
    SkinPartInfo* GetLegs(int i, int c) { return TierAt(legsCosts, i, c); }

    // The part of that id or, when there is none, of the next id held, counting on modulo the part count.
    SkinPartInfo* GetSkinPartSkipPaid(int partID);

    // ---- dressing a character mesh (defined with the mesh, in game/racers) ----
    // Dresses one part, replacing whatever its slot held. An id the catalogue does not hold (another
    // player's lobby data may carry one) is logged and dresses nothing: the mesh keeps the plain look.
    void LoadSkinPartOnCharacter(int charID, CharMesh* charMesh, int skinpartID,
                                 const std::shared_ptr<engine::Material>& material, engine::SkinQuality bonesPerVert,
                                 bool updateWhenoffscreen);
    // Dresses every part of a full skin that has pieces for the character, without taking anything off.
    void LoadSkinOnCharacter(int charID, CharMesh* charMesh, int skinID,
                             const std::shared_ptr<engine::Material>& material, engine::SkinQuality bonesPerVert);
    void UndressSkinPartFromCharacter(int charID, CharMesh* charMesh, SkinPartType part);
    void UndressAllFromCharacter(CharMesh* charMesh);
    // Binds a dressed copy of a catalogue piece to the body and applies or undoes the body shrink.
    void LoadSkinedMeshRenderer(CharMesh* charMesh, engine::SkinnedMeshRenderer* baser,
                                engine::SkinnedMeshRenderer* mesh, bool draining);
    // Binds smkTo to the skeleton found by smrFrom's bone names under smkTo's parent.
    static void CopySkin(engine::SkinnedMeshRenderer* smrFrom, engine::SkinnedMeshRenderer* smkTo, bool copySharedMesh);
    void FixHair(std::string charName, const std::string& hairName, engine::Transform* hair);

    static void Reflect(engine::ClassBuilder<engine::Component>& b);

private:
    void BuildCatalogue();
    void AddToShopLists(SkinPartInfo& part);
    void LoadHairs();
    static SkinPartInfo* At(const std::vector<SkinPartInfo*>& list, int i);
    static int TierSize(const TierLists& tiers, int c);
    static SkinPartInfo* TierAt(const TierLists& tiers, int i, int c);

    std::array<SkinPartInfo, 3> undress_;
};
