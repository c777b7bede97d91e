// A drop-down list: shows the chosen option in its caption; a click opens the list of options
// over everything else on the canvas (a click outside closes it), and choosing one sets value.
// The list is made when it opens and removed when it closes; its look follows the settings below.
#pragma once

#include "platform/core/Delegate.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/Text.h"

#include <memory>
#include <string>
#include <vector>

namespace Engine {

class Dropdown : public Selectable, public IPointerClickHandler {
public:
    struct OptionData {
        explicit OptionData(std::string text_ = {}, std::shared_ptr<Sprite> image_ = nullptr)
            : text(std::move(text_)), image(std::move(image_)) {}
        std::string text;
        std::shared_ptr<Sprite> image;
    };

    Dropdown() = default;
    ~Dropdown() override;

    // --- Options ---------------------------------------------------------------------------
    const std::vector<OptionData>& options() const { return m_Options; }
    void SetOptions(std::vector<OptionData> options);
    void AddOptions(const std::vector<std::string>& texts);
    void AddOptionData(const std::vector<OptionData>& options);
    void ClearOptions();                       // and value back to 0

    // --- Value -----------------------------------------------------------------------------
    int value() const { return m_Value; }
    void SetValue(int value);                  // clamped to the options; onValueChanged if it changed
    void SetValueWithoutNotify(int value);
    Event<int> onValueChanged;

    // --- Caption ---------------------------------------------------------------------------
    Text* captionText() const { return m_CaptionText.Get(); }
    void SetCaptionText(Text* text);
    void RefreshShownValue();                  // the caption shows the current option

    // --- The list --------------------------------------------------------------------------
    float itemHeight = 0.f;                    // 0: the drop-down's own height
    int maxVisibleItems = 5;                   // more scroll
    Color listColor{1.f, 1.f, 1.f, 1.f};
    Color itemHighlightColor{0.85f, 0.92f, 1.f, 1.f};
    Color itemTextColor{0.15f, 0.15f, 0.2f, 1.f};
    bool isExpanded() const { return static_cast<bool>(m_List); }
    void Show();
    void Hide();
    RectTransform* list() const { return m_List.Get(); }   // while shown

    void OnPointerClick(PointerEventData& e) override;

protected:
    void OnDisable() override;
    void OnDestroy() override;

private:
    void Select(int index);

    std::vector<OptionData> m_Options;
    int m_Value = 0;
    Ref<Text> m_CaptionText;
    Ref<RectTransform> m_List;
    Ref<RectTransform> m_Blocker;
};

}  // namespace Engine
