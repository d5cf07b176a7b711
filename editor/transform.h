// Image transformations: one-key commands on the current slot's plane (commands.h). The upper-case
// ones work on the whole image, the lower-case ones on the window (the 36 x 36 block of plane
// cells that the grid shows). ScratchPlane is the clipboard of copy and paste and the temporary
// storage of the other commands, which overwrite exactly the cells each comment names. Every
// command but CopyWindow ends with RedrawSlot. Called by the key pass, at most one per pass.
#pragma once

void MirrorImage();  // H: left to right; S[r][c] for the image
void MirrorWindow(); // h: about the window's middle; S at the window's own plane position
void FlipImage();    // V: top to bottom; S[r][c] for the image
void FlipWindow();   // v: about the window's middle; S at the window's own plane position
void RotateRight();  // ]: every image row one pixel right; S[r][0]
void RotateLeft();   // [: every image row one pixel left; S[r][0]
void RotateDown();   // .: whole plane rows one down, the last image row to row 0; S row 0
void RotateUp();     // ,: whole plane rows one up, row 0 to the last image row; S row 0
void EraseImage();   // E: image to 0
void EraseWindow();  // e: window to 0
void CopyWindow();   // c: window into S[0..35][0..35]; no redraw
void PasteWindow();  // p: S[0..35][0..35] into the window
