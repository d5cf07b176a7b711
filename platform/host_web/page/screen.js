// The page's screen: the 320 x 200 canvas in the DAC's colours, (level x 255 + 31) / 63, scaled
// by whole numbers, 4:3 or square, full screen on request; screenshots of the screen as the
// program has it (never the help over it). The web host draws on it through FacesPage.
'use strict';

const FacesScreen = (() => {
  let canvas = null;
  let stage = null;
  let squarePixels = false;
  let fixedScale = 0;
  let firstFrame = null;
  let frames = 0;
  const lastPixels = new Uint8Array(64000);
  const lastDac = new Uint8Array(768);
  let lastGraphics = false;
  let imageData = null;
  let context = null;
  const palette32 = new Uint32Array(256);

  function open(theCanvas, theStage, square, scale) {
    canvas = theCanvas;
    stage = theStage;
    squarePixels = square;
    fixedScale = scale;
    context = canvas.getContext('2d', { alpha: false });
    imageData = context.createImageData(320, 200);
    present(new Uint8Array(64000), new Uint8Array(768), false);
    fitCanvas();
    window.addEventListener('resize', fitCanvas);
    document.addEventListener('fullscreenchange', fitCanvas);
  }

  function present(pixels, dac, graphics) {
    if (!context) return;
    lastGraphics = graphics;
    lastPixels.set(pixels);
    lastDac.set(dac);
    const words = new Uint32Array(imageData.data.buffer);
    if (graphics) {
      for (let i = 0; i < 256; i++) {
        const r = ((dac[3 * i] & 63) * 255 + 31) / 63 | 0;
        const g = ((dac[3 * i + 1] & 63) * 255 + 31) / 63 | 0;
        const b = ((dac[3 * i + 2] & 63) * 255 + 31) / 63 | 0;
        palette32[i] = 0xff000000 | (b << 16) | (g << 8) | r;
      }
      for (let i = 0; i < 64000; i++) words[i] = palette32[pixels[i]];
      if (firstFrame === null) {
        firstFrame = performance.now();
        window.facesFirstFrame = firstFrame;
        performance.mark('faces-first-frame');
      }
    } else {
      words.fill(0xff000000);
    }
    context.putImageData(imageData, 0, 0);
    window.facesFrames = ++frames;
    window.facesPresentedAt = performance.now();
  }

  // The screen with the help over it (0xAARRGGBB pixels, which the page does not keep: its
  // screenshots and share link show the screen alone).
  function presentOver(picture, pixels, dac) {
    if (!context) return;
    lastPixels.set(pixels);
    lastDac.set(dac);
    const words = new Uint32Array(imageData.data.buffer);
    for (let i = 0; i < 64000; i++) {
      const p = picture[i];
      words[i] = (p & 0xff00ff00) | ((p >> 16) & 0xff) | ((p & 0xff) << 16);
    }
    context.putImageData(imageData, 0, 0);
    window.facesFrames = ++frames;
    window.facesPresentedAt = performance.now();
  }

  function showPointer(shown) {
    canvas.style.cursor = shown ? 'default' : 'none';
  }

  // The screen as the program has it, for screenshots: video memory in the DAC's colours.
  function screenCanvas() {
    const canvas = document.createElement('canvas');
    canvas.width = 320;
    canvas.height = 200;
    const c = canvas.getContext('2d');
    const image = c.createImageData(320, 200);
    const words = new Uint32Array(image.data.buffer);
    const graphics = lastGraphics;
    for (let i = 0; i < 256; i++) {
      const r = ((lastDac[3 * i] & 63) * 255 + 31) / 63 | 0;
      const g = ((lastDac[3 * i + 1] & 63) * 255 + 31) / 63 | 0;
      const b = ((lastDac[3 * i + 2] & 63) * 255 + 31) / 63 | 0;
      palette32[i] = 0xff000000 | (b << 16) | (g << 8) | r;
    }
    for (let i = 0; i < 64000; i++) words[i] = graphics ? palette32[lastPixels[i]] : 0xff000000;
    c.putImageData(image, 0, 0);
    return canvas;
  }

  // Whole-number scaling where it fits, 4:3 (each pixel 1.2 times as tall) or square.
  function fitCanvas() {
    const full = document.fullscreenElement === stage;
    const height = squarePixels ? 200 : 240;
    const roomX = full ? window.innerWidth : Math.min(window.innerWidth - 32, 1280);
    const roomY = full ? window.innerHeight : Math.max(window.innerHeight - 260, height);
    let scale = fixedScale || Math.max(1, Math.floor(Math.min(roomX / 320, roomY / height)));
    canvas.style.width = 320 * scale + 'px';
    canvas.style.height = height * scale + 'px';
  }

  function toggleFullScreen() {
    if (document.fullscreenElement) document.exitFullscreen();
    else stage.requestFullscreen().catch(() => {});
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
    open, present, presentOver, showPointer, toggleFullScreen, downloadScreenshot,
    lastPixels: () => lastPixels, lastDac: () => lastDac,
  };
})();
