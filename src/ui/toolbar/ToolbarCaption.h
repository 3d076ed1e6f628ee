// The caption box of a toolbar entry: a dark box, lighter when selected or hovered, with its text.
#pragma once

#include <SDL_rect.h>

#include <memory>
#include <string>

class TextLabel;

// Draws the box at rect and the text "> caption  »" (">" when selected, "»" when the entry has
// sub-choices). The label is made in the slot on first use and rendered again only when its text
// or place changes.
void DrawToolbarCaption(std::unique_ptr<TextLabel>& slot, const SDL_Rect& rect, bool selected, bool hovered,
                        const std::string& caption, bool hasChildren);
