#pragma once

#include "engine/core/Component.h"

#include <functional>
#include <memory>
#include <string>

namespace engine {
class Camera;
class RenderTexture;
class Texture2D;
} // namespace engine

// Makes the shared picture and hands it to the share sheet: the share camera draws once into a
// screen-size target, the pixels are read back, the watermark is blended into the upper right, and the
// picture is written as "screen.png" in the data folder before the sheet opens with it.
class DataSender : public engine::Component {
    ENGINE_CLASS(DataSender, engine::Component)

public:
    using ConfirmReturn = std::function<void(bool isSucceed)>;

    static inline engine::Ref<DataSender> Instance;

    std::shared_ptr<engine::Texture2D> watermark; // optional
    engine::Ref<engine::Camera> shareCamera;      // set by the share screen before each share
    std::shared_ptr<engine::RenderTexture> renderTexure;
    std::shared_ptr<engine::RenderTexture> lastPreMakeRenderTex;
    std::shared_ptr<engine::Texture2D> screenShot;
    std::string _text;
    ConfirmReturn _confirmReturn; // kept, never called
    float timeToConfirmLike = 7.0f;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void PreMakeScreenShoot(bool newRenderTex);
    // True when the sheet opened with the picture.
    bool ShareToTwitter(const std::string& text, ConfirmReturn confirmReturn, bool newScreenTex);
    // False when the picture could not be written (logged); the sheet then stays closed.
    bool SendTWMess(bool newScreenTex, const std::string& txt);
    engine::Texture2D* GetScreenshot(bool newScreenTex);
    // The data folder joined with "screen.png".
    static std::string ScreenShotName();

    // Where the watermark goes on a W x H picture and at what size, rows counted from the bottom.
    struct Placement {
        int x = 0, y = 0, width = 0, height = 0;
    };
    static Placement WatermarkPlacement(int screenWidth, int screenHeight, int markWidth, int markHeight);
    // Blends a scaled watermark in at 0.85 of its alpha, only where it falls inside the picture.
    static void BlendWatermark(engine::Texture2D& picture, const engine::Texture2D& mark, int x0, int y0);

    static void Reflect(engine::ClassBuilder<engine::Component>& b);

private:
    void MakeRenderTexture();
    void MakeScreenShot();
};
