// The program's prompts with a phone's keyboard: while the program waits for a typed line (the
// editor's file names and sizes) and the on-screen keys are shown, the page offers a real text
// field, which brings up the phone's own keyboard (digits for a number). Its Enter types the line
// into the program as the keys would: each character with the scan code of its key, then Enter,
// at the end of whatever the line holds already. The host says when a line is read and what for.
//
// State: the line's question as the host last said it.
'use strict';

const FacesPrompt = (() => {
  const kLongestLine = 126; // the console's line input keeps at most this many characters

  let to = null; // what the host takes: character(c), wanted() (the field may be shown), home()
  let form = null, field = null, label = null;
  let reading = false;

  // Only what the programs' files and numbers can hold: printable ASCII, as the keys type.
  const typeable = (text) => text.replace(/[^\x20-\x7e]/g, '');

  function update() {
    if (!form) return;
    const on = reading && to.wanted();
    const was = !form.hidden;
    form.hidden = !on;
    if (on && !was) {
      field.value = '';
      field.focus({ preventScroll: true });
      form.scrollIntoView({ block: 'nearest' });
    } else if (!on && was && document.activeElement === field) {
      to.home();
    }
  }

  function submit(event) {
    event.preventDefault();
    for (const c of typeable(field.value)) to.character(c.charCodeAt(0));
    to.character(13); // Enter
    field.value = '';
  }

  // Builds the field after place (an element of the page).
  function attach(place, host) {
    to = host;
    form = document.createElement('form');
    form.id = 'lineform';
    form.hidden = true;
    label = document.createElement('label');
    label.htmlFor = 'line';
    field = document.createElement('input');
    field.id = 'line';
    field.maxLength = kLongestLine;
    field.autocomplete = 'off';
    field.spellcheck = false;
    field.setAttribute('autocapitalize', 'none');
    field.setAttribute('autocorrect', 'off');
    field.setAttribute('enterkeyhint', 'enter');
    field.addEventListener('input', () => {
      const clean = typeable(field.value);
      if (clean !== field.value) field.value = clean;
    });
    const enter = document.createElement('button');
    enter.type = 'submit';
    enter.textContent = 'Enter';
    form.append(label, field, enter);
    form.addEventListener('submit', submit);
    place.after(form);
  }

  // The host's word: whether a line is read, whether it is a number, what the program asks.
  function follow(isReading, isNumber, ask) {
    if (!form) return;
    reading = isReading;
    if (isReading) {
      field.inputMode = isNumber ? 'numeric' : 'text';
      label.textContent = ask || (isNumber ? 'Number:' : 'Line:');
    }
    update();
  }

  return {
    attach,
    follow,
    update,
    isShown: () => form && !form.hidden,
    focus: () => field.focus()
  };
})();
