// Editor mouse: the editor with a mouse, as the keys it stands for. A left click or drag on the
// grid moves the cursor to each cell under the pointer and paints it (the cursor keys and
// Space), a drag painting every cell on the line between two reported positions; a right click
// on the grid moves the cursor there and picks up its colour (U); a click on the swatch panel
// chooses the pen colour (palette mode); the wheel scrolls the view (view mode), stopping at its
// ends.
//
// Where the pointer is: grid cell (x div 5, y div 5) for x and y 0..179, so a grid line between
// two cells belongs to the cell right of it or below it; the grid's right and bottom edge lines
// (180) belong to the last cells. A cell beyond the image that the cursor keys cannot reach
// (column above the width, row above the height) is left alone. Swatch of colour
// 16 (x - 210) div 5 + (y - 100) div 5 for x 210..289, y 100..179.
//
// State: the left button's stroke: whether one is under way and the cell it reached last.
#pragma once

// Resets the mouse driver and shows the pointer; the stroke is ended.
void StartEditorMouse();

// Whether a stroke of the left button is under way (pressed on the grid, not yet let go): its
// passes are one step of the slot's history.
bool StrokeUnderWay();

// Handles what the mouse did since the last call, then draws the swatch marker as every pass
// does. True when it did what a key would (a button pressed, a stroke going on, the wheel
// turned), false for a pointer that only moved. For a pass whose wait ended with a mouse change
// instead of a key; the pass is one step of the slot's history, as a key's, unless a stroke
// goes on (StrokeUnderWay).
bool HandleMouseChange();
