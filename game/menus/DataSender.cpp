/*
 * Takes a picture with the share camera, marks it, saves it and passes it to the share sheet.
 * PreMakeScreenShoot draws the scene and leaves the target in lastPreMakeRenderTex. ShareToTwitter
 * then runs SendTWMess, which has GetScreenshot read that target back and blend in the watermark.
 * The drawing has to come first, because sharing only reads pixels and does not render.
 */
#include "game/menus/DataSender.h"

#include "engine/core/Application.h"
#include "engine/core/Numbers.h"
#include "engine/core/Reflect.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Screen.h"
#include "engine/render/Texture2D.h"
#include "engine/services/ShareSheet.h"
#include "game/foundation/SmartLogger.h"

#include <algorithm>
#include <filesystem>

ENGINE_REGISTER(DataSender);

void DataSender::Reflect(engine::ClassBuilder<engine::Component>& b) {
    b.Field("shareCamera", &DataSender::shareCamera).Field("timeToConfirmLike", &DataSender::timeToConfirmLike);
}

void DataSender::Awake() { Instance = this; }

void DataSender::Start() {
    if (!renderTexure) MakeRenderTexture();
    if (!screenShot) MakeScreenShot();
}

void DataSender::OnDestroy() {
    // Clears the shared pointer only if it is this object's, so destroying an older sender does
    // not drop a newer one.
    if (Instance.get() == this) Instance = nullptr;
}

void DataSender::MakeRenderTexture() {
    renderTexure = std::make_shared<engine::RenderTexture>(engine::Screen::width(), engine::Screen::height(), 24);
}

void DataSender::MakeScreenShot() {
    screenShot = std::make_shared<engine::Texture2D>(engine::Screen::width(), engine::Screen::height(),
                                                     engine::TextureFormat::RGB24);
}

void DataSender::PreMakeScreenShoot(bool newRenderTex) {
    // A window resized since the last share needs a target of its new size.
    const bool resized = renderTexure && (renderTexure->width() != engine::Screen::width() ||
                                          renderTexure->height() != engine::Screen::height());
    if (newRenderTex || !renderTexure || resized) MakeRenderTexture();
    if (!shareCamera) {
        SmartLogger::LogError("DataSender: no camera to take the picture with");
        return;
    }
    shareCamera->targetTexture = renderTexure;
    shareCamera->Render();
    // The target is attached for this one render only; left in place, later renders of the camera
    // would go into the shared picture as well.
    shareCamera->targetTexture = nullptr;
    lastPreMakeRenderTex = renderTexure;
}

bool DataSender::ShareToTwitter(const std::string& text, ConfirmReturn confirmReturn, bool newScreenTex) {
    _confirmReturn = std::move(confirmReturn);
    _text = text;
    return SendTWMess(newScreenTex, text);
}

bool DataSender::SendTWMess(bool newScreenTex, const std::string& txt) {
    engine::Texture2D* picture = GetScreenshot(newScreenTex);
    // The hand-over is used up here, whether or not the save below succeeds.
    lastPreMakeRenderTex = nullptr;
    const std::string path = ScreenShotName();
    // A picture that did not reach the disk must not be offered: the sheet would share an old one.
    if (!picture || !picture->SavePNG(path)) {
        SmartLogger::LogError("DataSender: could not write the picture to " + path);
        return false;
    }
    return engine::ShareSheet::Share(path, txt);
}

// The returned picture is owned by screenShot, so the pointer holds only until MakeScreenShot
// replaces it.
engine::Texture2D* DataSender::GetScreenshot(bool newScreenTex) {
    if (lastPreMakeRenderTex) renderTexure = lastPreMakeRenderTex;
    // ReadPixels copies from the active target, so it is set before the read and released after
    // it.
    engine::RenderTexture::SetActive(renderTexure);
    const bool resized =
        screenShot && renderTexure &&
        (screenShot->width() != renderTexure->width() || screenShot->height() != renderTexure->height());
    if (newScreenTex || !screenShot || resized) MakeScreenShot();
    const int w = screenShot->width(), h = screenShot->height();
    screenShot->ReadPixels(engine::Rect(0, 0, static_cast<float>(w), static_cast<float>(h)), 0, 0);
    screenShot->Apply();
    if (engine::Camera* main = engine::Camera::main()) main->targetTexture = nullptr;
    engine::RenderTexture::SetActive(nullptr);
    if (!watermark || watermark->empty()) return screenShot.get();

    const Placement p = WatermarkPlacement(w, h, watermark->width(), watermark->height());
    // Truncation can shrink a very flat mark to nothing: 1000 x 2 on a 1000 x 500 picture gets a
    // height of 2 / 3.5, which becomes 0. The picture then goes out without a mark.
    if (p.width <= 0 || p.height <= 0) return screenShot.get();
    const engine::Texture2D mark = watermark->ScaledCopy(p.width, p.height);
    BlendWatermark(*screenShot, mark, p.x, p.y);
    screenShot->Apply();
    return screenShot.get();
}

// Fits the mark to the screen, then divides by 3.5 in landscape or 2.75 otherwise. For 1920 x 1080
// and a 400 x 200 mark the scale is 4.8, giving 548 x 274. x is the larger of 1015 and 1372, and y
// the smaller of 868 and 806, so the mark sits in the corner at 1372, 806.
DataSender::Placement DataSender::WatermarkPlacement(int screenWidth, int screenHeight, int markWidth, int markHeight) {
    Placement p;
    // A size of zero or less gives an all-zero placement, which GetScreenshot takes as nothing to
    // draw.
    if (markWidth <= 0 || markHeight <= 0 || screenWidth <= 0 || screenHeight <= 0) return p;
    const float W = static_cast<float>(screenWidth), H = static_cast<float>(screenHeight);
    const float ww = static_cast<float>(markWidth), wh = static_cast<float>(markHeight);
    const float s = std::min(W / ww, H / wh);
    const float e = screenWidth > screenHeight ? 3.5f : 2.75f;
    p.width = engine::TruncToInt(s * ww / e);
    p.height = engine::TruncToInt(s * wh / e);
    p.x = engine::TruncToInt(std::max(W / 2.0f + 55.0f, W - static_cast<float>(p.width)));
    p.y = engine::TruncToInt(std::min(0.55f * H + static_cast<float>(p.height), H - static_cast<float>(p.height)));
    return p;
}

void DataSender::BlendWatermark(engine::Texture2D& picture, const engine::Texture2D& mark, int x0, int y0) {
    // On a narrow screen the mark runs past the right edge; only the part inside is drawn.
    const int iFrom = std::max(0, -x0), iTo = std::min(mark.width(), picture.width() - x0);
    // Clips the rows as the columns above: with y0 at -10 the loop starts at row 10 of the mark,
    // so no pixel outside the picture is touched.
    const int jFrom = std::max(0, -y0), jTo = std::min(mark.height(), picture.height() - y0);
    for (int j = jFrom; j < jTo; ++j)
        for (int i = iFrom; i < iTo; ++i) {
            const engine::Color m = mark.GetPixel(i, j);
            if (m.a == 0.0f) continue;
            // Even an opaque mark lets 15 percent of the picture through: a channel of 1.0 over
            // 0.2 gives 0.85 + 0.03 = 0.88.
            const float a = 0.85f * m.a;
            const engine::Color c = picture.GetPixel(x0 + i, y0 + j);
            picture.SetPixel(x0 + i, y0 + j,
                             engine::Color(m.r * a + c.r * (1.0f - a), m.g * a + c.g * (1.0f - a),
                                           m.b * a + c.b * (1.0f - a), 1.0f));
        }
}

std::string DataSender::ScreenShotName() {
    // The name is fixed, so each successful save replaces the picture of the share before.
    return (std::filesystem::path(engine::Application::persistentDataPath()) / "screen.png").string();
}
