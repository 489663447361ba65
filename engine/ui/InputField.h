#pragma once

#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIEvent.h"

#include <string>

namespace engine {

class Image;

// A one-line (or multi-line) text the player types into. A press focuses it; typed text (the window's
// text events) goes in at the end, Backspace takes the last character off, Return ends the edit (as
// does pressing elsewhere). `characterLimit` (characters, 0 = none) and `contentType` decide what is
// accepted, also for texts set by code; onValueChanged follows every change, onEndEdit fires when the
// edit ends. The shown text goes to `textComponent` (asterisks for passwords and pins); `placeholder`
// shows while the field is empty.
class InputField : public Selectable, public IPointerClickHandler {
    ENGINE_CLASS(InputField, Selectable)

public:
    enum class ContentType {
        Standard,
        Autocorrected,
        IntegerNumber,
        DecimalNumber,
        Alphanumeric,
        Name,
        EmailAddress,
        Password,
        Pin
    };
    enum class LineType { SingleLine, MultiLineSubmit, MultiLineNewline };

    Ref<Text> textComponent;
    Ref<Graphic> placeholder;
    int characterLimit = 0;
    ContentType contentType = ContentType::Standard;
    LineType lineType = LineType::SingleLine;
    bool readOnly = false;
    Color caretColor{0.15f, 0.15f, 0.2f, 1.0f};
    float caretBlinkRate = 0.85f;
    float caretWidth = 2.0f;
    UIEvent<std::string> onValueChanged;
    UIEvent<std::string> onEndEdit;

    const std::string& text() const { return text_; }
    // Takes what the limit and content type allow.
    void SetText(std::string value);
    void SetTextWithoutNotify(std::string value);
    bool isFocused() const { return focused_; }

    void ActivateInputField();
    void DeactivateInputField();
    // Typing, as the keyboard does it while focused.
    void Type(std::string_view utf8);
    void Backspace();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void OnSelect(BaseEventData& e) override;
    void OnDeselect(BaseEventData& e) override;
    void OnPointerClick(PointerEventData& e) override;

    static void Reflect(ClassBuilder<Component>& b);

private:
    // The character as the content type takes it at that place, or 0 when refused.
    char32_t Validate(const std::u32string& text, size_t pos, char32_t ch) const;
    std::string Filter(std::string_view value) const;
    void Apply(std::string value, bool notify);
    void UpdateLabel();
    void UpdateCaret();

    std::string text_;
    bool focused_ = false;
    float blinkStart_ = 0.0f;
    Ref<Image> caret_;
};

} // namespace engine

ENGINE_ENUM_NAMES(engine::InputField::ContentType, {engine::InputField::ContentType::Standard, "Standard"},
                  {engine::InputField::ContentType::Autocorrected, "Autocorrected"},
                  {engine::InputField::ContentType::IntegerNumber, "IntegerNumber"},
                  {engine::InputField::ContentType::DecimalNumber, "DecimalNumber"},
                  {engine::InputField::ContentType::Alphanumeric, "Alphanumeric"},
                  {engine::InputField::ContentType::Name, "Name"},
                  {engine::InputField::ContentType::EmailAddress, "EmailAddress"},
                  {engine::InputField::ContentType::Password, "Password"},
                  {engine::InputField::ContentType::Pin, "Pin"});
ENGINE_ENUM_NAMES(engine::InputField::LineType, {engine::InputField::LineType::SingleLine, "SingleLine"},
                  {engine::InputField::LineType::MultiLineSubmit, "MultiLineSubmit"},
                  {engine::InputField::LineType::MultiLineNewline, "MultiLineNewline"});
