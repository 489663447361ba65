#include "UIFixture.h"

#include "engine/render/Camera.h"
#include "engine/ui/Font.h"
#include "engine/ui/RichText.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextMesh.h"
#include "engine/ui/Utf8.h"

#include <SDL2/SDL_ttf.h>

using namespace engine;

namespace {

Text* MakeText(Transform* parent, const std::string& s, Vector2 size, int fontSize = 32) {
    auto* rt = UIFixture::Node("Text", parent, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, size);
    auto* t = rt->gameObject()->AddComponent<Text>();
    t->SetText(s);
    t->fontSize = fontSize;
    return t;
}

int SumOfAdvances(Font& f, std::string_view s, int size, FontStyle style, bool* full = nullptr) {
    f.RequestCharactersInTexture(s, size, style);
    int sum = 0;
    if (full) *full = true;
    for (char32_t ch : Utf8::Decode(s)) {
        CharacterInfo info;
        if (f.GetCharacterInfo(ch, info, size, style))
            sum += info.advance;
        else if (full)
            *full = false;
    }
    return sum;
}

} // namespace

// Per-character advances add up to the width the layout measures, which is also SDL2_ttf's own
// measure of the string; a character the font lacks counts nothing and is reported missing.
TEST_F(UIFixture, AdvancesSumToMeasuredWidthAndMissingGlyphsAreReported) {
    std::shared_ptr<Font> font = Font::Default();
    ASSERT_TRUE(font->valid()) << "DejaVu Sans from fonts-dejavu-core";
    Text* t = MakeText(nullptr, "Play Online!", {1000, 100}, 32);
    t->horizontalOverflow = HorizontalWrapMode::Overflow;

    for (FontStyle style : {FontStyle::Normal, FontStyle::Bold}) {
        SCOPED_TRACE(static_cast<int>(style));
        t->fontStyle = style;
        bool full = false;
        const int sum = SumOfAdvances(*font, "Play Online!", 32, style, &full);
        EXPECT_TRUE(full);
        EXPECT_GT(sum, 100);
        EXPECT_FLOAT_EQ(t->preferredWidth(), static_cast<float>(sum));
        EXPECT_FLOAT_EQ(t->cachedTextGenerator().textWidth(), static_cast<float>(sum));
    }
    // SDL2_ttf agrees for the regular face.
    TTF_Font* ttf = TTF_OpenFont(font->path().c_str(), 32);
    ASSERT_NE(ttf, nullptr);
    TTF_SetFontKerning(ttf, 0);
    int w = 0, h = 0;
    TTF_SizeUTF8(ttf, "Play Online!", &w, &h);
    TTF_CloseFont(ttf);
    EXPECT_EQ(SumOfAdvances(*font, "Play Online!", 32, FontStyle::Normal), w);

    // Bold is wider than regular: its own face is used.
    EXPECT_GT(SumOfAdvances(*font, "Play Online!", 32, FontStyle::Bold), w);

    // U+4E2D is not in DejaVu Sans.
    CharacterInfo info;
    EXPECT_FALSE(font->GetCharacterInfo(U'\u4E2D', info, 32));
    EXPECT_EQ(info.advance, 0);
    bool full = true;
    const int withMissing = SumOfAdvances(*font, "Play \u4E2D", 32, FontStyle::Normal, &full);
    EXPECT_FALSE(full);
    EXPECT_EQ(withMissing, SumOfAdvances(*font, "Play ", 32, FontStyle::Normal));
    // Sizes scale the advances.
    EXPECT_GT(SumOfAdvances(*font, "Play", 64, FontStyle::Normal),
              2 * SumOfAdvances(*font, "Play", 32, FontStyle::Normal) - 4);
}

// Size and colour tags change the characters they enclose; what is not a known tag stays text.
TEST_F(UIFixture, RichTextTagsChangeSizeAndColour) {
    std::vector<RichChar> chars;
    RichText::Parse(Utf8::Decode("a<size=40>b<color=#FF0000>c</color></size><color=#00FF0080>d</color>e"), true, 20,
                    FontStyle::Normal, Color::white, chars);
    ASSERT_EQ(chars.size(), 5u);
    EXPECT_EQ(chars[0].size, 20);
    EXPECT_EQ(chars[1].size, 40);
    EXPECT_EQ(chars[2].size, 40);
    EXPECT_EQ(chars[2].color, Color::red);
    EXPECT_EQ(chars[3].size, 20);
    EXPECT_NEAR(chars[3].color.g, 1.0f, 1e-6f);
    EXPECT_NEAR(chars[3].color.a, 128.0f / 255.0f, 1e-3f);
    EXPECT_EQ(chars[4].color, Color::white);

    struct Literal {
        const char* text;
        const char* shown;
    };
    for (Literal l : {Literal{"<foo>x", "<foo>x"}, Literal{"x</b>", "x</b>"}, Literal{"<size=big>x", "<size=big>x"},
                      Literal{"<color=#12>x", "<color=#12>x"}, Literal{"<b>bold</b> <i>it</i>", "bold it"},
                      Literal{"1 < 2 > 0", "1 < 2 > 0"}}) {
        EXPECT_EQ(RichText::StripTags(l.text), l.shown) << l.text;
    }
    // Without rich text the tags are shown.
    RichText::Parse(Utf8::Decode("<b>x</b>"), false, 20, FontStyle::Normal, Color::white, chars);
    EXPECT_EQ(chars.size(), 8u);

    // Drawn: the tagged word comes out red and larger.
    Canvas* canvas = OverlayCanvas();
    Panel("Back", canvas->transform(), {800, 600}, {}, Color::black);
    Text* t = MakeText(canvas->transform(), "ab <size=64><color=#FF0000>XX</color></size>", {700, 200}, 24);
    t->alignment = TextAnchor::MiddleLeft;
    const TextGenerator& gen = t->cachedTextGenerator();
    ASSERT_EQ(gen.glyphs().size(), 5u);
    EXPECT_EQ(gen.glyphs()[3].size, 64);
    Font& f = *t->fontAsset();
    EXPECT_EQ(gen.lines()[0].height, static_cast<float>(f.LineHeight(64))) << "the line takes its tallest size";
    Texture2D shot = Shot();
    int red = 0, white = 0;
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 800; ++x) {
            Color32 p = shot.GetPixel32(x, y);
            if (p.r > 200 && p.g < 60 && p.b < 60) ++red;
            if (p.r > 200 && p.g > 200 && p.b > 200) ++white;
        }
    EXPECT_GT(red, 3 * white) << "the two big red letters outweigh the two small white ones";
    EXPECT_GT(white, 50);
}

// Wrapping keeps lines within the width, breaks at spaces (inside a word only when it must),
// aligns each line, drops lines below the rectangle, and best fit takes the largest size that fits.
TEST_F(UIFixture, WrappingAlignmentTruncationAndBestFit) {
    Text* t = MakeText(nullptr, "one two three four five six", {160, 400}, 24);
    t->alignment = TextAnchor::UpperCenter;
    const TextGenerator& gen = t->cachedTextGenerator();
    ASSERT_GE(gen.lines().size(), 2u);
    for (const TextLine& line : gen.lines()) {
        EXPECT_LE(line.width, 160.0f);
        const PlacedGlyph& first = gen.glyphs()[line.firstGlyph];
        EXPECT_NEAR(first.x, -80.0f + (160.0f - line.width) * 0.5f, 1e-3f) << "centred";
        EXPECT_NE(first.ch, U' ') << "lines start with a word";
    }
    EXPECT_NEAR(gen.lines()[0].top, 200.0f, 1e-3f) << "the first line starts at the top";

    // A word longer than the line breaks inside it.
    t->SetText("Supercalifragilistic");
    t->cachedTextGenerator();
    EXPECT_GE(gen.lines().size(), 2u);

    // Truncation: only whole lines that fit; overflow keeps them all.
    Font& f = *t->fontAsset();
    t->SetText("a\nb\nc\nd");
    t->rectTransform()->SetSizeDelta({160, static_cast<float>(f.LineHeight(24)) * 2.5f});
    EXPECT_EQ(t->cachedTextGenerator().lines().size(), 2u);
    t->verticalOverflow = VerticalWrapMode::Overflow;
    EXPECT_EQ(t->cachedTextGenerator().lines().size(), 4u);
    EXPECT_NEAR(t->preferredHeight(), static_cast<float>(f.LineHeight(24)) * 4, 1e-3f);

    // Line spacing stretches the distance between baselines.
    t->lineSpacing = 1.5f;
    const auto& lines = t->cachedTextGenerator().lines();
    EXPECT_NEAR(lines[0].baseline - lines[1].baseline, 1.5f * f.LineHeight(24), 1e-3f);

    // Best fit: the largest size at which the text fits.
    t->lineSpacing = 1.0f;
    t->SetText("Collect the reward");
    t->rectTransform()->SetSizeDelta({200, 60});
    t->resizeTextForBestFit = true;
    t->resizeTextMinSize = 8;
    t->resizeTextMaxSize = 80;
    const int size = t->cachedTextGenerator().fontSizeUsed();
    EXPECT_GT(size, 8);
    EXPECT_LT(size, 80);
    TextGenerationSettings s = t->GetGenerationSettings();
    s.resizeTextForBestFit = false;
    s.fontSize = size;
    TextGenerator fits;
    fits.Populate("Collect the reward", s, t->rectTransform()->rect());
    EXPECT_LE(fits.textHeight(), 60.0f);
    s.fontSize = size + 1;
    TextGenerator tooBig;
    tooBig.Populate("Collect the reward", s, t->rectTransform()->rect());
    const bool tooWide = tooBig.textWidth() > 200.0f, tooTall = tooBig.textHeight() > 60.0f;
    EXPECT_TRUE(tooWide || tooTall || tooBig.lines().size() > fits.lines().size());
}

// A font name that cannot be read falls back to the default font with one logged error; fonts are
// looked up by name in the content folder and beside the default font.
TEST_F(UIFixture, FontsByName) {
    Log::SetEcho(false);
    std::shared_ptr<Font> missing = Font::Get("NoSuchFont");
    EXPECT_TRUE(missing->valid());
    EXPECT_EQ(missing->path(), Font::Default()->path());
    EXPECT_TRUE(Log::Contains("NoSuchFont"));
    std::shared_ptr<Font> mono = Font::Get("DejaVuSansMono");
    ASSERT_TRUE(mono->valid());
    EXPECT_NE(mono->path(), Font::Default()->path());
    CharacterInfo i, m;
    ASSERT_TRUE(mono->GetCharacterInfo(U'i', i, 20));
    ASSERT_TRUE(mono->GetCharacterInfo(U'm', m, 20));
    EXPECT_EQ(i.advance, m.advance) << "a monospaced face";
    Log::SetEcho(true);
}

// A text mesh stands in the world: its anchor point at the object, sized by the character size.
TEST_F(UIFixture, TextMeshInTheWorld) {
    auto* camGo = GameObject::Create("Camera");
    camGo->transform()->SetPosition({0, 0, -10});
    auto* cam = camGo->AddComponent<Camera>();
    cam->orthographic = true;
    cam->orthographicSize = 3.0f; // 100 pixels per unit
    cam->clearFlags = CameraClearFlags::SolidColor;
    cam->backgroundColor = Color::black;

    auto* label = GameObject::Create("Name")->AddComponent<TextMesh>();
    label->text = "RUNNER";
    label->fontSize = 40;
    label->characterSize = 0.25f; // 40 px x 0.025 = 1 unit high glyph size
    label->anchor = TextAnchor::LowerLeft;
    label->transform()->SetPosition({1, 1, 0});
    const Rect r = label->localRect();
    EXPECT_NEAR(r.xMin(), 0.0f, 1e-4f);
    EXPECT_NEAR(r.yMin(), 0.0f, 1e-4f);
    const float width = TextGenerator::PreferredWidth("RUNNER", TextGenerationSettings{Font::Default(), 40}) * 0.025f;
    EXPECT_NEAR(r.width, width, 1e-3f);

    Texture2D shot = ScreenCapture::CaptureScreenshotAsTexture();
    int lit = 0, litElsewhere = 0;
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 800; ++x) {
            const bool inside = x >= 500 && x < 500 + width * 100 && y >= 400 && y < 400 + r.height * 100;
            if (shot.GetPixel32(x, y).r > 128) (inside ? lit : litElsewhere)++;
        }
    EXPECT_GT(lit, 500);
    EXPECT_EQ(litElsewhere, 0);
}
