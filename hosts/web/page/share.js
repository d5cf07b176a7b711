// Share a face by link: the editor's current slot and palette travel in the URL's fragment,
// compressed (deflate) and base64url-encoded; opening such a link adds them to the folder under
// names of their own and puts the face first in faces.dat. No server and no peer keeps them.
// FIDELITY 46: an addition.
'use strict';

const FacesShare = (() => {
  const $ = (id) => document.getElementById(id);
  const kMagic = [0x46, 0x31]; // "F1": the layout below, version 1
  const kMaxSide = 80;         // the editor's largest face
  const kMaxFragment = 24000;  // characters; a full 80 x 80 face of noise takes about 11,000
  const kMaxBytes = 2 + 768 + 2 + kMaxSide * kMaxSide;

  async function transform(bytes, stream) {
    const out = new Blob([bytes]).stream().pipeThrough(stream);
    return new Uint8Array(await new Response(out).arrayBuffer());
  }

  function toBase64Url(bytes) {
    let text = '';
    for (let i = 0; i < bytes.length; i += 0x8000)
      text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
    return btoa(text).replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '');
  }

  function fromBase64Url(text) {
    if (!/^[A-Za-z0-9_-]*$/.test(text))
      throw new Error('the link holds characters that are not base64url');
    const binary =
      atob(text.replace(/-/g, '+').replace(/_/g, '/') + '==='.slice((text.length + 3) % 4));
    const bytes = new Uint8Array(binary.length);
    for (let i = 0; i < binary.length; i++) bytes[i] = binary.charCodeAt(i);
    return bytes;
  }

  // The payload: "F1", the palette's 768 levels (0..63), the face's width and height, its
  // pixels row by row.
  async function encode(palette, width, height, pixels) {
    const bytes = new Uint8Array(2 + 768 + 2 + width * height);
    bytes.set(kMagic, 0);
    bytes.set(palette, 2);
    bytes[770] = width;
    bytes[771] = height;
    bytes.set(pixels, 772);
    return 'face=' + toBase64Url(await transform(bytes, new CompressionStream('deflate')));
  }

  // Reads a fragment; throws with a reason for anything malformed or oversized.
  async function decode(fragment) {
    if (!fragment.startsWith('face=')) throw new Error('it does not carry a face');
    const text = fragment.slice(5);
    if (text.length > kMaxFragment) throw new Error('it is longer than any face the editor makes');
    let bytes;
    try {
      bytes = await readLimited(fromBase64Url(text));
    } catch (e) {
      throw new Error(e.message.startsWith('the ') ? e.message
                                                   : 'it is damaged: it does not unpack');
    }
    if (bytes.length < 772 || bytes[0] !== kMagic[0] || bytes[1] !== kMagic[1])
      throw new Error('it is damaged: no face in it');
    const width = bytes[770], height = bytes[771];
    if (width < 1 || height < 1 || width > kMaxSide || height > kMaxSide)
      throw new Error('its face is ' + width + ' x ' + height + ', not 1 to 80 pixels each way');
    if (bytes.length !== 772 + width * height)
      throw new Error('it is damaged: its face is cut or too long');
    const palette = bytes.slice(2, 770);
    if (palette.some((v) => v > 63))
      throw new Error('it is damaged: its palette has levels above 63');
    return { palette, face: bytes.slice(770) };
  }

  // Unpacks at most kMaxBytes + 1 bytes, so that a small link cannot unpack into a huge one.
  async function readLimited(compressed) {
    const reader =
      new Blob([compressed]).stream().pipeThrough(new DecompressionStream('deflate')).getReader();
    const parts = [];
    let total = 0;
    for (;;) {
      const { done, value } = await reader.read();
      if (done) break;
      total += value.length;
      if (total > kMaxBytes) {
        reader.cancel();
        throw new Error('the face in it is larger than 80 x 80');
      }
      parts.push(value);
    }
    const bytes = new Uint8Array(total);
    let at = 0;
    for (const p of parts) {
      bytes.set(p, at);
      at += p.length;
    }
    return bytes;
  }

  function hash(bytes) {
    let h = 0x811c9dc5;
    for (const b of bytes) h = Math.imul(h ^ b, 0x01000193) >>> 0;
    return h;
  }

  function same(a, b) { return a.length === b.length && a.every((v, i) => v === b[i]); }

  // A name of its own (8.3, so the show's 12-character names hold it): the same bytes keep
  // the same name, other bytes never replace a file. {name, write}: write when it is new.
  function nameFor(bytes, extension) {
    for (let h = hash(bytes);; h = (h + 1) >>> 0) {
      const name = 'sh' + (h & 0xffffff).toString(16).padStart(6, '0') + extension;
      if (!FacesFiles.exists(name)) return { name, write: true };
      if (same(FacesFiles.read(name), bytes)) return { name, write: false };
    }
  }

  // Adds the shared face and palette to the folder, kept by the browser's storage before the
  // program starts, and puts the face first in faces.dat; resolves to their names, or throws
  // with the reason they could not be kept.
  async function apply(shared) {
    const Kept = FacesStore.Kept;
    for (let attempt = 0;; attempt++) {
      const face = nameFor(shared.face, '.fac');
      const palette = nameFor(shared.palette, '.col');
      const ops = [];
      if (face.write) ops.push({ name: face.name, bytes: shared.face, createNew: true });
      if (palette.write) ops.push({ name: palette.name, bytes: shared.palette, createNew: true });
      // A name another tab took meanwhile is read in, and the names are chosen again.
      const result = await FacesFiles.commit(ops, { skipTaken: true });
      if (result.kept !== Kept.kept) throw new Error('the browser\'s storage did not keep it');
      if (result.taken.length && attempt < 8) continue;
      const listed = await FacesFiles.putFirst(face.name);
      if (listed.kept !== Kept.kept) throw new Error('faces.dat could not be changed');
      return { face: face.name, palette: palette.name };
    }
  }

  // The editor opens a shared face as the user would: Load into the first slot, then Palette
  // Load, typed by a key script before the page's own keys.
  function editorScript(names) {
    return 'type L\ntype ' + names.face + '\nkey Enter\ntype `\ntype ' + names.palette +
           '\nkey Enter\n';
  }

  // The text at a cell row of the screen, read back through the font (white text, colour 15).
  function screenText(pixels, font, column, row, length) {
    let text = '';
    for (let c = column; c < column + length; c++) {
      const x0 = 8 * (c - 1), y0 = 8 * (row - 1);
      let found = '?';
      for (let code = 32; code < 127 && found === '?'; code++) {
        let match = true;
        for (let y = 0; y < 8 && match; y++)
          for (let x = 0; x < 8 && match; x++)
            match = ((font[code * 8 + y] >> (7 - x)) & 1) ===
                    (pixels[(y0 + y) * 320 + x0 + x] === 15 ? 1 : 0);
        if (match) found = String.fromCharCode(code);
      }
      text += found;
    }
    return text;
  }

  // The editor's current slot as its screen shows it: the size on the status lines SX= and
  // SY= (cells 35,5 and 35,6), the pixels in the 1:1 preview at x 185, y 0.
  function currentFace(pixels, font) {
    if (!font) return null;
    const sx = /^SX=([0-9]+) /.exec(screenText(pixels, font, 35, 5, 6));
    const sy = /^SY=([0-9]+) /.exec(screenText(pixels, font, 35, 6, 6));
    if (!sx || !sy) return null;
    const width = +sx[1], height = +sy[1];
    if (width < 1 || height < 1 || width > kMaxSide || height > kMaxSide) return null;
    const face = new Uint8Array(width * height);
    for (let r = 0; r < height; r++)
      for (let c = 0; c < width; c++) face[r * width + c] = pixels[r * 320 + 185 + c];
    return { width, height, face };
  }

  async function makeLink(pixels, dac, font) {
    const box = $('sharebox');
    const current = currentFace(pixels, font);
    if (!current) {
      box.hidden = false;
      $('sharenote').textContent =
        'Nothing to share now: the editor\'s screen shows no slot (finish the prompt first).';
      $('showlink').value = $('editlink').value = '';
      return;
    }
    const fragment = await encode(dac, current.width, current.height, current.face);
    const base = location.origin + location.pathname;
    $('showlink').value = base + '?program=tumblemob#' + fragment;
    $('editlink').value = base + '?program=mobedit#' + fragment;
    $('sharenote').textContent = 'The ' + current.width + ' x ' + current.height +
                                 ' face of the current slot and the palette, in ' +
                                 fragment.length + ' characters:';
    box.hidden = false;
  }

  return { encode, decode, apply, editorScript, makeLink, currentFace, screenText };
})();
