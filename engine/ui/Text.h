#pragma once

#include "engine/ui/Font.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/TextGenerator.h"

#include <memory>
#include <string>

namespace engine {

// A text in its rectangle: font (by name, see Font), size, style, colour, alignment, line spacing,
// wrapping, truncation, best fit, and rich-text tags (<size=N>, <color=#RRGGBB[AA]>, <b>, <i>).
//
// `text()` / `SetText()` are what game code reads and writes; a subclass may override them (a translated
// text stores the key and shows its translation through SetShownText). Glyphs are drawn from the font
// at the resolution the text has on screen, so texts stay sharp at any canvas scale.
class Text : public Graphic, public ILayoutElement {
    ENGINE_CLASS(Text, Graphic)

public:
    int fontSize = 14;
    FontStyle fontStyle = FontStyle::Normal;
    float lineSpacing = 1.0f;
    bool supportRichText = true;
    TextAnchor alignment = TextAnchor::UpperLeft;
    HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
    VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
    bool resizeTextForBestFit = false;
    int resizeTextMinSize = 10;
    int resizeTextMaxSize = 40;

    virtual std::string text();
    virtual void SetText(std::string value);
    // What is shown now, tags included.
    const std::string& shownText() const { return shownText_; }

    const std::string& font() const { return fontName_; }
    void SetFont(std::string name);
    // The font the name stands for (the default font when the name is empty).
    Font* fontAsset() const;

    TextGenerationSettings GetGenerationSettings() const;
    // The layout of the shown text in the current rectangle.
    const TextGenerator& cachedTextGenerator();

    float preferredWidth() const override;
    float preferredHeight() const override;

    bool colorInMesh() const override { return true; }
    void PopulateMesh(UIMesh& mesh, const MeshContext& ctx) override;

    // Glyph quads of a laid-out text, their pictures drawn at `pixelsPerUnit` screen pixels per unit.
    static void AddGlyphs(UIMesh& mesh, const TextGenerator& gen, Font& font, float pixelsPerUnit);

    static void Reflect(ClassBuilder<Component>& b);

protected:
    // Changes what is shown without going through SetText (for subclasses that translate).
    void SetShownText(std::string value) { shownText_ = std::move(value); }

private:
    std::string shownText_;
    std::string fontName_;
    mutable std::shared_ptr<Font> font_;
    mutable std::string resolvedName_;
    mutable bool resolved_ = false;
    TextGenerator generator_;
};

} // namespace engine
