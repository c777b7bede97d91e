/*
 * Holds a GUI skin: a fixed set of built-in styles plus custom ones added by name. The constructor
 * and Reset share one path, so a new skin equals a reset one. Find and Add compare names without
 * regard to case.
 */
#include "platform/gui/GUIStyle.h"
#include "platform/gui/detail/AsciiCase.h"

#include <algorithm>

namespace Engine {

namespace {
GUIStyle Named(std::string name) {
    GUIStyle s;
    s.name = std::move(name);
    return s;
}
}  // namespace

GUISkin::GUISkin() { Reset(); }

// Each style is rebuilt from GUIStyle's defaults, so earlier edits vanish. Clearing m_Custom also
// ends the life of custom styles that callers may still point to.
void GUISkin::Reset() {
    label = Named("label");
    button = Named("button");
    button.richText = false;
    textField = Named("textfield");
    textField.richText = false;
    textArea = Named("textarea");
    textArea.richText = false;
    box = Named("box");
    box.frame = true;
    horizontalScrollbar = Named("horizontalscrollbar");
    horizontalScrollbar.fixedHeight = 14.f;
    horizontalScrollbarThumb = Named("horizontalscrollbarthumb");
    horizontalScrollbarThumb.fixedWidth = 28.f;
    horizontalScrollbarThumb.fixedHeight = 14.f;
    verticalScrollbar = Named("verticalscrollbar");
    verticalScrollbar.fixedWidth = 14.f;
    verticalScrollbarThumb = Named("verticalscrollbarthumb");
    verticalScrollbarThumb.fixedWidth = 14.f;
    verticalScrollbarThumb.fixedHeight = 28.f;
    defaultFontSize = 16;
    m_Custom.clear();
}

// Built-in styles are searched first, so they win over a custom style of the same name; an unknown
// name gives nullptr.
GUIStyle* GUISkin::Find(std::string_view name) {
    for (GUIStyle* s : {&label, &button, &textField, &textArea, &box, &horizontalScrollbar,
                        &horizontalScrollbarThumb, &verticalScrollbar, &verticalScrollbarThumb})
        if (detail::EqualsIgnoreCase(s->name, name)) return s;
    for (GUIStyle& s : m_Custom)
        if (detail::EqualsIgnoreCase(s.name, name)) return &s;
    return nullptr;
}

GUIStyle& GUISkin::Add(std::string name, const GUIStyle& like) {
    GUIStyle copy = like;
    copy.name = name;
    for (GUIStyle& s : m_Custom)
        if (detail::EqualsIgnoreCase(s.name, name)) return s = std::move(copy);
    return m_Custom.emplace_back(std::move(copy));
}

}  // namespace Engine
