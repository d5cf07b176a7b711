// The page's screen: the 320 x 200 picture in the DAC's colours, (level x 255 + 31) / 63, drawn
// at the browser's animation frames onto the page's canvas, whose own pixels are the device's:
// scaled by the largest whole number of device pixels per screen pixel that the window leaves
// room for, 4:3 or square, full screen on request, with the file panel beside the screen where
// there is room for it and below where there is not; screenshots of the screen as the program
// has it (never the help over it). The web host draws on it through FacesPage.
'use strict';

const FacesScreen = (() => {
  const $ = (id) => document.getElementById(id);
  const kPanelWidth = 300; // CSS pixels the file panel needs beside the screen
  const kGap = 16;
  let canvas = null;
  let stage = null;
  let squarePixels = false;
  let fixedScale = 0;
  let firstFrame = null;
  let presented = 0;
  let drawn = 0;
  const lastPixels = new Uint8Array(64000);
  const lastDac = new Uint8Array(768);
  const lastOver = new Uint32Array(64000); // the picture with the help over it, while shown
  let over = false;
  let lastGraphics = false;
  let imageData = null;
  let picture = null; // the 320 x 200 picture, drawn scaled onto the canvas
  let pictureContext = null;
  let context = null;
  let frameAsked = false;
  const palette32 = new Uint32Array(256);
  const drawnListeners = []; // called with the 320 x 200 picture after each frame drawn

  function open(theCanvas, theStage, square, scale) {
    canvas = theCanvas;
    stage = theStage;
    squarePixels = square;
    fixedScale = scale;
    context = canvas.getContext('2d', { alpha: false });
    picture = document.createElement('canvas');
    picture.width = 320;
    picture.height = 200;
    pictureContext = picture.getContext('2d', { alpha: false });
    imageData = pictureContext.createImageData(320, 200);
    present(new Uint8Array(64000), new Uint8Array(768), false);
    fit();
    window.addEventListener('resize', fit);
    document.addEventListener('fullscreenchange', fit);
    // What shares the window's height with the screen may change its own (a message, the bar's
    // buttons): the screen follows. The scale is chosen from the window alone, so this settles.
    if (typeof ResizeObserver === 'function') {
      let asked = false;
      const observer = new ResizeObserver(() => {
        if (asked) return;
        asked = true;
        requestAnimationFrame(() => {
          asked = false;
          fit();
        });
      });
      for (const e of document.querySelectorAll('header, #message, #screencolumn > .under'))
        observer.observe(e);
    }
    // A move to a screen of another pixel density changes the device pixel ratio alone.
    const watchDensity = () => {
      const query = matchMedia('(resolution: ' + window.devicePixelRatio + 'dppx)');
      query.addEventListener('change', () => {
        fit();
        watchDensity();
      }, { once: true });
    };
    watchDensity();
  }

  // The host's frames are kept and drawn at the browser's next animation frame (the program
  // keeps the PC's pace; the canvas takes the display's).
  function ask() {
    window.facesFrames = ++presented;
    if (frameAsked) return;
    frameAsked = true;
    requestAnimationFrame(draw);
  }

  function present(pixels, dac, graphics) {
    lastGraphics = graphics;
    lastPixels.set(pixels);
    lastDac.set(dac);
    over = false;
    if (context) ask();
  }

  // The screen with the help over it (0xAARRGGBB pixels, which the page does not keep for its
  // screenshots and share link: they show the screen alone).
  function presentOver(picture, pixels, dac) {
    lastPixels.set(pixels);
    lastDac.set(dac);
    lastOver.set(picture);
    over = true;
    if (context) ask();
  }

  function colours(dac) {
    for (let i = 0; i < 256; i++) {
      const r = ((dac[3 * i] & 63) * 255 + 31) / 63 | 0;
      const g = ((dac[3 * i + 1] & 63) * 255 + 31) / 63 | 0;
      const b = ((dac[3 * i + 2] & 63) * 255 + 31) / 63 | 0;
      palette32[i] = 0xff000000 | (b << 16) | (g << 8) | r;
    }
  }

  // One screen as RGBA words: video memory in the DAC's colours, black in text mode.
  function fill(words, pixels, dac, graphics) {
    if (!graphics) {
      words.fill(0xff000000);
      return;
    }
    colours(dac);
    for (let i = 0; i < 64000; i++) words[i] = palette32[pixels[i]];
  }

  // The picture over the canvas's every pixel: whole device pixels for each screen pixel, the
  // same number across each row, and down each column one more in some rows than in others
  // (4:3).
  function scaleUp() {
    context.imageSmoothingEnabled = false;
    context.drawImage(picture, 0, 0, canvas.width, canvas.height);
  }

  function draw() {
    frameAsked = false;
    const words = new Uint32Array(imageData.data.buffer);
    if (over) {
      for (let i = 0; i < 64000; i++) {
        const p = lastOver[i];
        words[i] = (p & 0xff00ff00) | ((p >> 16) & 0xff) | ((p & 0xff) << 16);
      }
    } else {
      fill(words, lastPixels, lastDac, lastGraphics);
    }
    pictureContext.putImageData(imageData, 0, 0);
    scaleUp();
    window.facesDrawn = ++drawn;
    if (lastGraphics && firstFrame === null) {
      firstFrame = performance.now();
      window.facesFirstFrame = firstFrame;
      performance.mark('faces-first-frame');
    }
    for (const f of drawnListeners) f(picture);
    if (window.facesOnDraw) window.facesOnDraw(lastPixels);
  }

  function showPointer(shown) { canvas.style.cursor = shown ? 'default' : 'none'; }

  // The screen as the program has it, for screenshots: video memory in the DAC's colours.
  function screenCanvas() {
    const c = document.createElement('canvas');
    c.width = 320;
    c.height = 200;
    const context2d = c.getContext('2d');
    const image = context2d.createImageData(320, 200);
    fill(new Uint32Array(image.data.buffer), lastPixels, lastDac, lastGraphics);
    context2d.putImageData(image, 0, 0);
    return c;
  }

  // The largest whole number of device pixels per screen pixel across (rows * scale / 200 down:
  // 1.2 times as many for 4:3, so that rows take whole device pixels, some one more than
  // others) that fits width x height CSS pixels.
  function scaleFor(width, height, rows) {
    const ratio = window.devicePixelRatio || 1;
    if (fixedScale) return Math.max(1, Math.round(fixedScale * ratio));
    return Math.max(1, Math.floor(Math.min(width * ratio / 320, height * ratio / rows)));
  }

  // FIDELITY 59: the screen takes whole device pixels, with the page's controls in a bar under
  // it and the file panel beside it where the window leaves room for both.
  function fit() {
    if (!canvas) return;
    const ratio = window.devicePixelRatio || 1;
    const rows = squarePixels ? 200 : 240;
    const workspace = $('workspace');
    let scale;
    if (document.fullscreenElement === stage) {
      scale = scaleFor(window.innerWidth, window.innerHeight, rows);
    } else {
      // The room below the stage's top, less what must be seen with the screen under it (the
      // elements of class "under": the bar and the line of keys), measured as they would be laid
      // out for the choice at hand, so that the scale depends on the window alone: never on the
      // layout the last scale left (a bar laid out narrow by a small scale stays tall).
      const top = stage.getBoundingClientRect().top + window.scrollY;
      const under = (besidePanel, columnWidth) => {
        workspace.classList.toggle('beside', besidePanel);
        $('screencolumn').style.width = columnWidth;
        return [...document.querySelectorAll('#screencolumn > .under')].reduce((sum, e) => {
          const style = getComputedStyle(e);
          return sum + e.offsetHeight + parseFloat(style.marginTop) +
                 parseFloat(style.marginBottom);
        }, 0);
      };
      // A window too short to show them under a useful picture (a phone held sideways): the
      // screen takes the window's height, and the bar and the keys follow a scroll away.
      const room = (underHeight) => {
        const height = window.innerHeight - top - underHeight - 8;
        return height < window.innerHeight / 2 ? window.innerHeight - top - 8 : height;
      };
      const width = workspace.clientWidth;
      const below = scaleFor(width, room(under(false, '')), rows);
      // Beside the panel the bar takes the screen's width, so its height depends on the scale:
      // the largest scale that leaves room for the bar laid out at that scale's width.
      // (A fixed scale is that scale or nothing.)
      let beside = 0;
      const most = scaleFor(width - kPanelWidth - kGap, room(0), rows);
      for (let s = most; s >= (fixedScale ? most : 1) && !beside; s--) {
        const across = 320 * s / ratio;
        if (across + kPanelWidth + kGap > width) continue;
        if (scaleFor(width - kPanelWidth - kGap, room(under(true, across + 'px')), rows) >= s)
          beside = s;
      }
      const panelBeside = beside > 0 && beside >= below;
      workspace.classList.toggle('beside', panelBeside);
      scale = panelBeside ? beside : below;
    }
    // The canvas has a pixel for each device pixel it covers.
    const length = (device) => device / ratio + 'px';
    if (canvas.width !== 320 * scale || canvas.height !== rows * scale) {
      canvas.width = 320 * scale;
      canvas.height = rows * scale;
      scaleUp();
    }
    canvas.style.width = length(320 * scale);
    canvas.style.height = length(rows * scale);
    // Beside the panel, the bar under the screen takes the screen's width.
    $('screencolumn').style.width =
      workspace.classList.contains('beside') ? canvas.style.width : '';
    // The screen's corner on a device pixel, or its first row and column would blend.
    canvas.style.left = canvas.style.top = '0px';
    const corner = canvas.getBoundingClientRect();
    // The page lays out in 64ths of a CSS pixel: the nudge is the least such step that puts the
    // corner on a whole device pixel.
    const nudge = (at) => {
      for (let k = 0; k < 1024; k++) {
        const device = (at + k / 64) * ratio;
        if (Math.abs(device - Math.round(device)) < 1e-6) return k / 64;
      }
      return 0;
    };
    canvas.style.left = nudge(corner.left) + 'px';
    canvas.style.top = nudge(corner.top + window.scrollY) + 'px';
    window.facesScale = scale;
  }

  function toggleFullScreen() {
    if (document.fullscreenElement)
      document.exitFullscreen().catch(() => {});
    else
      stage.requestFullscreen().catch(() => {});
  }

  function screenshotBlob() {
    return new Promise((resolve) => screenCanvas().toBlob(resolve, 'image/png'));
  }

  // FIDELITY 47: F12 and the button download the screen as the browser makes a PNG of it.
  let screenshotNumber = 0;
  async function downloadScreenshot(program) {
    const blob = await screenshotBlob();
    if (!blob) return;
    const name = program + '-' + String(++screenshotNumber).padStart(4, '0') + '.png';
    FacesFiles.download(name, blob);
  }

  return {
    open,
    fit,
    present,
    presentOver,
    showPointer,
    toggleFullScreen,
    downloadScreenshot,
    lastPixels: () => lastPixels,
    lastDac: () => lastDac,
    showsGraphics: () => lastGraphics,
    picture: () => picture,
    onDraw: (f) => drawnListeners.push(f),
  };
})();
