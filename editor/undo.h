// Undo and redo: every change to a slot (painting, the transformations, erase, paste, Load, the
// width and height commands) can be undone step by step with Ctrl+Z (key 26) and redone with
// Ctrl+Y (key 25) until the next change, per slot, 256 steps deep.
//
// State: for each slot a ring of 257 states (sizes, view and the whole plane) and the position
// of the slot's present state in it. Nothing here touches a file.
#pragma once

// Empties every slot's history.
void UndoStartup();

// Around everything a key pass does: BeginPass notes the current slot as it stands, EndPass
// makes a step of whatever the pass changed in that slot's sizes or plane (not of an undo or
// redo) and hands the slot's face to the unsaved-work keeper. Called by each key pass, first and
// last.
void HistoryBeginPass();
void HistoryEndPass();

// Ctrl+Z and Ctrl+Y: the current slot one step back or forward; the cursor stays where it is,
// the pen colour too. The slot is redrawn (only the status lines when only its sizes changed,
// as after the width and height commands). Nothing happens at either end of the history.
void UndoChange();
void RedoChange();
