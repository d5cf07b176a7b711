// The help and the question in words: while the host shows the program's F1 help or its
// question before the quit key over the picture (canvas pixels only), a live region says what
// it is, and says so again when it goes. Where the main pointer is a finger the help is also
// page text under the screen, readable and scrollable, with the touch gestures, and a button
// that hides it as a key would.
//
// State: what is shown (nothing, the help or the question).
'use strict';

const FacesHelp = (() => {
  const kGestures =
    'With a finger: drag to paint, hold still to pick up a colour, drag two ' +
    'fingers to scroll the view; the keys under the screen type the editor\'s keys.';
  let said = null, box = null, body = null;
  let shown = 'none'; // 'none', 'help', 'question'
  let hide = null;    // what hides the help: a key for the host

  const coarse = () => window.matchMedia && matchMedia('(pointer: coarse)').matches;
  const words = (text) => text.replace(/\s*\n\s*/g, ' ').trim();

  // Builds the live region and the help's page text after place (an element of the page);
  // hideHelp() sends the host a key, which hides the help and goes no further.
  function attach(place, hideHelp) {
    hide = hideHelp;
    said = document.createElement('p');
    said.id = 'said';
    said.className = 'unseen';
    said.setAttribute('role', 'status');
    said.setAttribute('aria-live', 'assertive');
    box = document.createElement('section');
    box.id = 'helpbox';
    box.hidden = true;
    box.setAttribute('aria-label', 'The program\'s help');
    body = document.createElement('pre');
    const gestures = document.createElement('p');
    gestures.textContent = kGestures;
    const close = document.createElement('button');
    close.type = 'button';
    close.textContent = 'Hide the help';
    close.addEventListener('click', () => hide && hide());
    box.append(body, gestures, close);
    place.after(said, box);
  }

  // The host's word: the text over the picture (empty: none), and whether it is the question.
  function show(text, question) {
    if (!said) return;
    const was = shown;
    shown = !text ? 'none' : question ? 'question' : 'help';
    if (shown === 'question')
      said.textContent = 'The program asks: ' + words(text);
    else if (shown === 'help')
      said.textContent = 'The help is over the screen' + (coarse() ? ' and under it as text' : '') +
                         ': ' + words(text) + ' Any key or a click hides it.';
    else if (was === 'question')
      said.textContent = 'The question is gone; the program goes on.';
    else if (was === 'help')
      said.textContent = 'The help is hidden.';
    box.hidden = shown !== 'help' || !coarse();
    if (!box.hidden) {
      body.textContent = text;
      box.scrollIntoView({ block: 'nearest' });
    }
  }

  // The program has ended: nothing is over its screen.
  function ended() {
    if (shown !== 'none') show('', false);
  }

  return { attach, show, ended, shown: () => shown };
})();
