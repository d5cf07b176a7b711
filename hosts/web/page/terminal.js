// The page's terminal: the programs' text output (standard output and error), shown under the
// screen as a terminal would show it. Console text in text mode reaches the page with its
// colours as ANSI sequences, which become coloured text here; cursor moves and clears are
// dropped.
'use strict';

const FacesTerminal = (() => {
  const ansiColours = [
    '#000', '#a00', '#0a0', '#a50', '#00a', '#a0a', '#0aa', '#aaa', '#555', '#f55', '#5f5', '#ff5',
    '#55f', '#f5f', '#5ff', '#fff'
  ];
  let textColour = null;

  // One line of output, in the colours its sequences set.
  function print(line) {
    const out = document.getElementById('text');
    const parts = (line + '\n').split(/(\x1b\[[0-9;]*[A-Za-z])/);
    for (const part of parts) {
      if (!part) continue;
      const sgr = /^\x1b\[([0-9;]*)m$/.exec(part);
      if (sgr) {
        for (const n of sgr[1].split(';').map(Number)) {
          if (n === 0)
            textColour = null;
          else if (n >= 30 && n <= 37)
            textColour = ansiColours[n - 30];
          else if (n >= 90 && n <= 97)
            textColour = ansiColours[n - 90 + 8];
        }
        continue;
      }
      if (part[0] === '\x1b') continue;
      const span = document.createElement('span');
      span.textContent = part.replace(/\r/g, '');
      if (textColour) span.style.color = textColour;
      out.appendChild(span);
    }
    out.hidden = false;
    out.scrollTop = out.scrollHeight;
  }

  return { print };
})();
