// The wheel's steps: one notch of a mouse wheel is one step in every browser, whatever unit and
// distance the browser gives it (Chromium 100 pixels, WebKit about 80, Firefox some lines, all
// of them scaled by the system's settings), and a trackpad's small deltas add up to steps.
// Shift with the wheel scrolls sideways.
//
// State: for each delta mode (pixels, lines, pages) the smallest notch seen, and for each
// direction the part of a step that small deltas have added so far.
'use strict';

const FacesWheel = (() => {
  // The least delta of a notch, in each mode's unit: below it a delta is a trackpad's (or a
  // smooth-scrolling wheel's) part of a step, and such parts make a step at this much.
  const kNotch = [40, 1, 1];
  const notch = [0, 0, 0]; // the smallest notch seen in each mode; 0: none yet
  let rest = [0, 0];       // down, right, in restMode's unit
  let restMode = 0;

  // FIDELITY 74: the whole steps of a delta along one direction (0 down, 1 right) in mode's
  // unit.
  function along(direction, delta, mode) {
    const size = Math.abs(delta);
    if (size === 0) return 0;
    if (size >= kNotch[mode]) {
      // A notch (or a few the browser put in one event): the first notch seen sets the size.
      if (!notch[mode] || size < notch[mode]) notch[mode] = size;
      return Math.sign(delta) * Math.max(1, Math.round(size / notch[mode]));
    }
    // A part of a step; a turn the other way starts again.
    if (Math.sign(rest[direction]) === -Math.sign(delta)) rest[direction] = 0;
    if (restMode !== mode) rest = [0, 0];
    restMode = mode;
    rest[direction] += delta;
    const whole = Math.trunc(rest[direction] / kNotch[mode]);
    rest[direction] -= whole * kNotch[mode];
    return whole;
  }

  // The steps of a wheel event: {down, right}, positive down and right.
  function steps(event) {
    const mode = event.deltaMode === 1 || event.deltaMode === 2 ? event.deltaMode : 0;
    let down = event.deltaY, right = event.deltaX;
    if (event.shiftKey && down && !right) {
      right = down;
      down = 0;
    }
    return { down: along(0, down, mode), right: along(1, right, mode) };
  }

  return { steps };
})();
