// The canvas's pointer: the mouse, a finger and a pen through one path of Pointer Events, fed to
// the PC's mouse driver as the window feeds it from its pointer.
//
// - The mouse: each button as it is pressed and let go, the pointer as it moves.
// - A finger (or a pen, which works as one): a touch that moves is a left drag (the editor paints
//   every cell along its path); one that is let go before it moves or is held is a left click; one
//   held still for a moment is a right click (the editor picks up the colour there). Two fingers
//   drag the view: their moves become wheel steps, one for each 5 screen pixels (an editor cell),
//   the picture following the fingers.
// - A program that never reset the mouse driver (the show) takes a touch as a key press instead.
// - A button is let go when the pointer leaves the canvas, when the browser cancels the pointer
//   and when the canvas loses its capture, so that no later touch finds it still down.
// - Full screen on a phone turns to landscape where the browser allows it.
//
// State: the program's use of the mouse, the buttons it was told are down, the touches in play.
'use strict';

const FacesTouch = (() => {
  const kHoldMs = 500;   // a touch held this long without moving is a right click
  const kSlop = 8;       // CSS pixels a touch may wander and still count as held still
  const kStepPixels = 5; // screen pixels of a two-finger move for one wheel step
  const left = 0, right = 1;

  let canvas = null;
  let to = null; // what the host takes: move(x, y), down(button), up(button), wheel(n),
                 // sideways(n), character(c)
  let mouseInUse = false;
  const down = new Set(); // the PC buttons the program was told are down
  let last = null;        // the last point inside the canvas, {x, y} in client pixels

  // Touches: pointerId -> {start: {x, y}, at: {x, y}}; what they do together.
  const touches = new Map();
  let gesture = 'none'; // 'pending', 'paint', 'held', 'view', 'done'
  let holdTimer = 0;
  let viewAt = null; // the two fingers' midpoint at the last step
  let viewRest = [0, 0];

  function box() { return canvas.getBoundingClientRect(); }

  function inside(b, p) { return p.x >= b.left && p.x < b.right && p.y >= b.top && p.y < b.bottom; }

  // A point in client pixels as a screen pixel, taken to the nearest edge outside the canvas.
  function moveTo(p) {
    const b = box();
    const x = Math.min(319, Math.max(0, Math.floor((p.x - b.left) * 320 / b.width)));
    const y = Math.min(199, Math.max(0, Math.floor((p.y - b.top) * 200 / b.height)));
    to.move(x, y);
  }

  // Where the line from a point inside the canvas to one outside it crosses the canvas's edge.
  function edgePoint(b, from, p) {
    const dx = p.x - from.x, dy = p.y - from.y;
    let t = 1;
    if (p.x < b.left) t = Math.min(t, (b.left - from.x) / dx);
    if (p.x >= b.right) t = Math.min(t, (b.right - 0.01 - from.x) / dx);
    if (p.y < b.top) t = Math.min(t, (b.top - from.y) / dy);
    if (p.y >= b.bottom) t = Math.min(t, (b.bottom - 0.01 - from.y) / dy);
    t = Math.max(0, t);
    return { x: from.x + t * dx, y: from.y + t * dy };
  }

  function press(button, p) {
    moveTo(p);
    if (down.has(button)) return;
    down.add(button);
    to.down(button);
  }

  function releaseAll(p) {
    if (!down.size) return;
    if (p) moveTo(p);
    for (const button of down) to.up(button);
    down.clear();
  }

  const point = (event) => ({ x: event.clientX, y: event.clientY });
  const isMouse = (event) => event.pointerType !== 'touch' && event.pointerType !== 'pen';

  // ---- the mouse ---------------------------------------------------------------------------

  const pcButton = (event) => (event.button === 0 ? left : event.button === 2 ? right : -1);

  function mouseDown(event) {
    const button = pcButton(event);
    if (button < 0) return;
    last = point(event);
    press(button, last);
  }

  function mouseMove(event) {
    const p = point(event);
    const b = box();
    if (inside(b, p)) {
      last = p;
      moveTo(p);
    } else if (down.size && last) {
      releaseAll(edgePoint(b, last, p)); // leaving the canvas lets the buttons go
    } else {
      moveTo(p);
    }
  }

  function mouseUp(event) {
    const button = pcButton(event);
    if (button < 0 || !down.has(button)) return;
    const p = point(event);
    moveTo(inside(box(), p) || !last ? p : last);
    down.delete(button);
    to.up(button);
  }

  // ---- fingers and pens --------------------------------------------------------------------

  function stopHold() {
    clearTimeout(holdTimer);
    holdTimer = 0;
  }

  function midpoint() {
    const [a, b] = [...touches.values()];
    return { x: (a.at.x + b.at.x) / 2, y: (a.at.y + b.at.y) / 2 };
  }

  function touchDown(event) {
    const p = point(event);
    if (!mouseInUse) {
      // A program without the mouse gets a touch as a key press (the show ends on one).
      if (touches.size === 0) to.character(32);
      touches.set(event.pointerId, { start: p, at: p });
      gesture = 'done';
      return;
    }
    if (touches.size >= 2) return; // a third finger changes nothing
    touches.set(event.pointerId, { start: p, at: p });
    if (touches.size === 1) {
      gesture = 'pending';
      stopHold();
      holdTimer = setTimeout(() => {
        holdTimer = 0;
        if (gesture !== 'pending') return;
        gesture = 'held';
        const [touch] = touches.values();
        press(right, touch.start);
        releaseAll(touch.start);
      }, kHoldMs);
      return;
    }
    // A second finger: the two drag the view; a stroke begun with the first ends.
    stopHold();
    if (gesture === 'paint') releaseAll(last);
    gesture = 'view';
    viewAt = midpoint();
    viewRest = [0, 0];
  }

  function touchMove(event) {
    const touch = touches.get(event.pointerId);
    if (!touch) return;
    const p = point(event);
    const from = touch.at;
    touch.at = p;
    if (gesture === 'pending') {
      if (Math.hypot(p.x - touch.start.x, p.y - touch.start.y) < kSlop) return;
      stopHold();
      gesture = 'paint';
      last = touch.start;
      press(left, touch.start);
    }
    if (gesture === 'paint') {
      const b = box();
      if (inside(b, p)) {
        last = p;
        moveTo(p);
      } else {
        releaseAll(edgePoint(b, inside(b, from) ? from : last, p));
        gesture = 'done';
      }
      return;
    }
    if (gesture === 'view' && touches.size === 2) {
      const now = midpoint();
      const b = box();
      // The picture follows the fingers: moving them up scrolls the view down, as the wheel does.
      viewRest[0] -= (now.y - viewAt.y) * 200 / b.height / kStepPixels;
      viewRest[1] -= (now.x - viewAt.x) * 320 / b.width / kStepPixels;
      viewAt = now;
      const steps = viewRest.map((v) => Math.trunc(v));
      viewRest = viewRest.map((v, i) => v - steps[i]);
      if (steps[0]) to.wheel(steps[0]);
      if (steps[1]) to.sideways(steps[1]);
    }
  }

  // A touch let go (ended) or taken away by the browser (cancelled).
  function touchUp(event, ended) {
    const touch = touches.get(event.pointerId);
    if (!touch) return;
    touches.delete(event.pointerId);
    if (gesture === 'pending') {
      stopHold();
      if (ended) {
        press(left, touch.start); // a tap: a click where the finger came down
        releaseAll(touch.start);
      }
    } else if (gesture === 'paint') {
      const p = point(event);
      releaseAll(ended && inside(box(), p) ? p : last);
    }
    if (gesture !== 'none') gesture = touches.size ? 'done' : 'none';
  }

  // ---- the canvas's events -----------------------------------------------------------------

  function onDown(event) {
    if (isMouse(event) && pcButton(event) < 0) return;
    event.preventDefault();
    canvas.focus();
    try {
      canvas.setPointerCapture(event.pointerId);
    } catch (e) { /* already gone */
    }
    if (isMouse(event))
      mouseDown(event);
    else
      touchDown(event);
  }

  function onMove(event) {
    if (isMouse(event))
      mouseMove(event);
    else
      touchMove(event);
  }

  function onUp(event) {
    if (isMouse(event))
      mouseUp(event);
    else
      touchUp(event, true);
  }

  // Cancelled by the browser, or the capture lost: whatever was down is let go.
  function onCancel(event) {
    if (isMouse(event))
      releaseAll(last);
    else
      touchUp(event, false);
  }

  // Full screen on a phone or tablet turns the screen to landscape where the browser can.
  function onFullScreenChange() {
    const orientation = screen.orientation;
    if (!orientation || !orientation.lock) return;
    if (document.fullscreenElement)
      orientation.lock('landscape').catch(() => {});
    else if (orientation.unlock)
      orientation.unlock();
  }

  function attach(theCanvas, host) {
    canvas = theCanvas;
    to = host;
    canvas.addEventListener('pointerdown', onDown);
    canvas.addEventListener('pointermove', onMove);
    canvas.addEventListener('pointerup', onUp);
    canvas.addEventListener('pointercancel', onCancel);
    canvas.addEventListener('lostpointercapture', onCancel);
    document.addEventListener('fullscreenchange', onFullScreenChange);
    // A browser that cannot show the page full screen (a phone's Safari) gets no such button.
    const button = document.getElementById('fullscreen');
    if (button && !document.fullscreenEnabled) button.hidden = true;
  }

  // Whether the program uses the mouse (it reset the driver), as the host says.
  function setMouseInUse(used) { mouseInUse = used; }

  return { attach, setMouseInUse };
})();
