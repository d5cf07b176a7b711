// Targets a finger can hit, for the editor on a phone: the editor's grid and its swatch panel
// are 5 screen pixels a cell, a few CSS pixels on a phone, so where the main pointer is a finger
// the page shows both again under the screen, each cell 44 CSS pixels square (WCAG's target
// size), in boxes that scroll. A tap on a cell there is a click of the PC's mouse at that cell's
// centre on the screen: it paints the grid's cell, or chooses the swatch's colour, exactly as a
// click on the screen does.
//
// State: the two zoomed views and whether they are shown.
'use strict';

const FacesFingers = (() => {
  const kTarget = 44; // CSS pixels a cell
  const kCell = 5;    // screen pixels a cell of the grid and of the swatch panel
  // [id, label, left, top, cells across and down] of the screen's regions shown.
  const kRegions = [
    ['fingercolours', 'The colours, large: tap one to choose it', 210, 100, 16],
    ['fingergrid', 'The grid, large: tap a cell to paint it', 0, 0, 36],
  ];
  let to = null; // what the host takes: move(x, y), down(button), up(button)
  let box = null;
  const views = [];

  const coarse = () => window.matchMedia && matchMedia('(pointer: coarse)').matches;

  // FIDELITY 73: a tap on a large view is a click of the PC's mouse at the middle pixel of the
  // cell under it.
  function tapped(view, event) {
    const b = view.canvas.getBoundingClientRect();
    const column = Math.floor((event.clientX - b.left) / kTarget);
    const row = Math.floor((event.clientY - b.top) / kTarget);
    if (column < 0 || row < 0 || column >= view.cells || row >= view.cells) return;
    to.move(view.left + column * kCell + 2, view.top + row * kCell + 2);
    to.down(0);
    to.up(0);
  }

  // Builds the views after place (an element of the page), shown with a finger for a pointer.
  function attach(place, host) {
    to = host;
    box = document.createElement('section');
    box.id = 'fingers';
    box.setAttribute('aria-label', 'The grid and the colours, large, for a finger');
    for (const [id, label, left, top, cells] of kRegions) {
      // A box that scrolls takes the focus, so that the keyboard scrolls it too.
      const scroller = document.createElement('div');
      scroller.className = 'lens';
      scroller.tabIndex = 0;
      scroller.setAttribute('role', 'group');
      scroller.setAttribute('aria-label', label);
      const canvas = document.createElement('canvas');
      canvas.id = id;
      canvas.setAttribute('aria-label', label);
      canvas.width = canvas.height = cells * kTarget;
      canvas.style.width = canvas.style.height = cells * kTarget + 'px';
      const view = { canvas, left, top, cells, context: canvas.getContext('2d', { alpha: false }) };
      canvas.addEventListener('click', (event) => tapped(view, event));
      scroller.appendChild(canvas);
      box.appendChild(scroller);
      views.push(view);
    }
    box.hidden = !coarse();
    if (window.matchMedia)
      matchMedia('(pointer: coarse)').addEventListener('change', () => { box.hidden = !coarse(); });
    place.after(box);
  }

  // Draws the views from the screen's picture (320 x 200), after each frame of the screen.
  function draw(picture) {
    if (!box || box.hidden) return;
    for (const v of views) {
      v.context.imageSmoothingEnabled = false;
      v.context.drawImage(picture, v.left, v.top, v.cells * kCell, v.cells * kCell, 0, 0,
                          v.canvas.width, v.canvas.height);
      // The cells' edges, so that a finger sees where one ends.
      v.context.strokeStyle = 'rgba(128, 128, 128, 0.5)';
      v.context.beginPath();
      for (let i = 1; i < v.cells; i++) {
        v.context.moveTo(i * kTarget + 0.5, 0);
        v.context.lineTo(i * kTarget + 0.5, v.canvas.height);
        v.context.moveTo(0, i * kTarget + 0.5);
        v.context.lineTo(v.canvas.width, i * kTarget + 0.5);
      }
      v.context.stroke();
    }
  }

  function ended() {
    if (box) box.hidden = true;
  }

  return { attach, draw, ended };
})();
