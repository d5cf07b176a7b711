// Undo and redo: every change to a slot (painting, the transformations, erase, paste, Load, the
// width and height commands) can be undone step by step with Ctrl+Z (key 26) and redone with
// Ctrl+Y (key 25) until the next change, per slot, 256 steps deep. A key is one step; a mouse
// stroke from press to release is one step.
//
// State: for each slot a ring of 257 states (sizes, view and the whole plane) and the position
// of the slot's present state in it; whether a stroke's step is open. Nothing here touches a
// file.
#pragma once

// Empties every slot's history.
void UndoStartup();

// Around everything a key pass does: BeginPass notes the current slot as it stands, EndPass
// makes a step of whatever the pass changed in that slot's sizes or plane (not of an undo or
// redo) and hands the slot's face to the unsaved-work keeper. Called by each key pass, first and
// last. A pass that leaves a mouse stroke going on (strokeGoesOn) keeps its step open: the
// passes up to the one that ends the stroke make one step together, and BeginPass then keeps
// the slot as it was before the stroke. HistoryEndStroke makes the open step, if any, at once
// (and notes the slot for the pass anew), for a key that comes during a stroke, before the key
// is handled.
void HistoryBeginPass();
void HistoryEndPass(bool strokeGoesOn);
void HistoryEndStroke();

// Ctrl+Z and Ctrl+Y: the current slot one step back or forward; the cursor stays where it is,
// the pen colour too. The slot is redrawn (only the status lines when only its sizes changed,
// as after the width and height commands). Nothing happens at either end of the history.
void UndoChange();
void RedoChange();
